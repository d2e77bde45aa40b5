#include "analytics/SqliteEventStore.h"

#include "analytics/EventWriter.h"
#include "analytics/FanOutAnalyticsService.h"
#include "analytics/JsonLinesEventSink.h"
#include "analytics/SqliteHandles.h"
#include "analytics/UtcTimestamp.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/time/DateTime.h"
#include "support/TestBundle.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

// The quote, comma and non-ASCII letter in LABEL have to survive being stored and read back
// unchanged.
const std::vector<AnalyticsParameter> kTouch = {
    P("TABLET_ID", std::int64_t{5001}),
    P("APP_ID", std::int64_t{12}),
    P("SECTION_ID", std::int64_t{3}),
    P("LABEL", "Text_\"cat\", ü"),
    P("TIME_OF_TOUCH", "12/23/2026 3:46:20 PM"),
};
// Number edge cases: 1 << 53 is 9007199254740992, the end of the range in which a double holds
// every integer, and 1e-300 needs its exponent kept. 12.5 is exact in binary, so it can be
// compared with ==.
const std::vector<AnalyticsParameter> kSection = {
    P("TABLET_ID", std::int64_t{5001}),      P("APP_ID", std::int64_t{0}),
    P("TIME_ENTER", "1/1/0001 12:00:00 AM"), P("TIME_SPENT", 12.5),
    P("BIG", std::int64_t{1} << 53),         P("TINY", 1e-300),
};

// The first store is closed at the end of its block, so the events compared below come from the
// file. Ids grow in the order of logging.
TEST(SqliteEventStore, KeepsEventsInOrderWithTheirKinds) {
    TempFolder folder;
    {
        SqliteEventStore store(folder / "analytics.db");
        ASSERT_TRUE(store.isOpen());
        store.LogEvent("IN_APP_TOUCH", kTouch);
        store.LogEvent("IN_APP_SECTION", kSection);
        store.LogEvent("IN_APP_RESPONSE", {});
    }
    // A new connection, as the next run of the app (or the uploader) opens it.
    SqliteEventStore store(folder / "analytics.db");
    auto events = store.ReadEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "IN_APP_TOUCH");
    EXPECT_EQ(events[0].parameters, kTouch);
    EXPECT_EQ(events[1].name, "IN_APP_SECTION");
    EXPECT_EQ(events[1].parameters, kSection);
    EXPECT_EQ(events[1].parameters[3].kind(), AnalyticsParameter::Kind::Double);
    EXPECT_TRUE(events[2].parameters.empty());
    EXPECT_LT(events[0].id, events[1].id);
    for (const auto& event : events) {
        EXPECT_FALSE(event.sent);
        EXPECT_EQ(event.storedAt.size(), std::string("2026-12-23T15:46:20.123Z").size()) << event.storedAt;
    }
}

// Marks N = 0 and 1 of four events. The next unsent one is then N = 2, while all four rows stay in
// the store.
TEST(SqliteEventStore, MarksEventsSentForTheUploader) {
    TempFolder folder;
    SqliteEventStore store(folder / "analytics.db");
    for (int i = 0; i < 4; ++i)
        store.LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{i})});
    auto firstTwo = store.ReadUnsentEvents(2);
    ASSERT_EQ(firstTwo.size(), 2u);
    EXPECT_TRUE(store.MarkSent({firstTwo[0].id, firstTwo[1].id}));
    auto unsent = store.ReadUnsentEvents();
    ASSERT_EQ(unsent.size(), 2u);
    EXPECT_EQ(unsent[0].parameters, (std::vector<AnalyticsParameter>{P("N", std::int64_t{2})}));
    EXPECT_EQ(store.ReadEvents().size(), 4u);
    EXPECT_TRUE(store.ReadEvents()[0].sent);
}

// A child process logs events and sends each number down a pipe after LogEvent returns, so a
// number in the pipe is a promise that its event is stored. The parent kills it in mid-run and
// compares the store with the last number it received.
TEST(SqliteEventStore, KeepsEveryLoggedEventWhenTheProcessIsKilled) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and kill(): a WebAssembly program is one process";
#endif
    TempFolder folder;
    const auto file = folder / "analytics.db";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child logs until it is killed and reports each event once LogEvent has returned.
        close(pipeEnds[0]);
        SqliteEventStore store(file, SqliteEventStore::Durability::SurvivesProcessKill);
        for (std::int64_t i = 0; i < 1'000'000; ++i) {
            store.LogEvent("IN_APP_TOUCH", {P("N", i), P("LABEL", "Text_" + std::to_string(i))});
            if (write(pipeEnds[1], &i, sizeof i) != sizeof i) break;
        }
        // _exit leaves without running the test program's exit handlers a second time in the
        // child.
        _exit(0);
    }
    // The parent must drop its own write end; while it is open, the draining loop below would
    // never see the end of the pipe and would block.
    close(pipeEnds[1]);
    std::int64_t reported = -1;
    while (reported < 200)
        ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), ssize_t(sizeof reported));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that had ended by itself would prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Events reported before the kill are still in the pipe.
    std::int64_t value = 0;
    while (read(pipeEnds[0], &value, sizeof value) == ssize_t(sizeof value))
        reported = value;
    close(pipeEnds[0]);

    SqliteEventStore store(file);
    ASSERT_TRUE(store.isOpen());
    auto events = store.ReadEvents();
    // Every reported event, and at most the one the kill interrupted after it was stored.
    ASSERT_GE(events.size(), std::size_t(reported + 1));
    ASSERT_LE(events.size(), std::size_t(reported + 2));
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto n = std::int64_t(i);
        ASSERT_EQ(events[i].parameters,
                  (std::vector<AnalyticsParameter>{P("N", n), P("LABEL", "Text_" + std::to_string(n))}));
    }
    // The store goes on after the crash.
    store.LogEvent("IN_APP_SECTION", {});
    EXPECT_EQ(store.ReadEvents().back().name, "IN_APP_SECTION");
}

// A damaged file is no longer one of these: DamagedEventStoreTest.cpp.
TEST(SqliteEventStore, OneWarningWhenItCannotBeOpened) {
    TempFolder folder;
    ASSERT_TRUE(engine::WriteFileAtomically(folder / "not-a-folder", "x"));
    for (const auto& file : {folder / "not-a-folder" / "analytics.db"}) {
        engine::LogCapture log;
        SqliteEventStore store(file);
        store.LogEvent("IN_APP_TOUCH", kTouch);
        store.LogEvent("IN_APP_TOUCH", kTouch);
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(store.ReadEvents().empty());
        ASSERT_EQ(log.lines.size(), 1u) << file;
        EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(
            log.lines[0].text.rfind("Analytics event store \"" + file.string() + "\" cannot be opened", 0),
            0u)
            << log.lines[0].text;
    }
}

// An event that meets a locked database is dropped, not queued: of three logged events the first
// and third are in the store at the end. The warning is given once, and writing works again when
// the lock is gone.
TEST(SqliteEventStore, OneWarningWhenItCannotBeWritten) {
    TempFolder folder;
    const auto file = folder / "analytics.db";
    SqliteEventStore store(file, SqliteEventStore::Durability::SurvivesProcessKill);
    store.LogEvent("IN_APP_TOUCH", kTouch);

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(file.c_str(), &opened);
    SqlitePtr<sqlite3> other(opened);
    ASSERT_EQ(result, SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing a row.
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    store.LogEvent("IN_APP_TOUCH", kTouch);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.rfind("Analytics event store \"" + file.string() + "\" cannot be written", 0),
              0u)
        << log.lines[0].text;
    sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    other.reset();

    store.LogEvent("IN_APP_SECTION", kSection);
    EXPECT_EQ(log.lines.size(), 1u);
    auto events = store.ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "IN_APP_SECTION");
}

// A store as the first schema left it, with two events.
void WriteFirstSchemaStore(const std::filesystem::path& file) {
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
    SqlitePtr<sqlite3> db(opened);
    // user_version 1 marks the old schema, whose table has no column for message ids or tablets.
    // The fixed times and the one missing TABLET_ID are what the migration test compares later.
    ASSERT_EQ(sqlite3_exec(db.get(), R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE events (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      TEXT    NOT NULL,
    params    TEXT    NOT NULL,
    stored_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    sent      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX events_unsent ON events (sent, id);
PRAGMA user_version = 1;
INSERT INTO events (name, params, stored_at) VALUES
  ('IN_APP_TOUCH', '[{"name":"TABLET_ID","type":"int","value":5003},{"name":"LABEL","type":"string","value":"Text_a"}]',
   '2025-01-02T03:04:05.678Z'),
  ('IN_APP_SECTION', '[{"name":"TIME_SPENT","type":"double","value":1.5}]', '2025-01-02T03:04:06.000Z');
)sql",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

std::int64_t Pragma(const std::filesystem::path& file, const char* sql) {
    sqlite3* opened = nullptr;
    sqlite3_open(file.c_str(), &opened);
    SqlitePtr<sqlite3> db(opened);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr);
    SqlitePtr<sqlite3_stmt> owned(statement);
    return sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
}

std::int64_t UserVersion(const std::filesystem::path& file) {
    return Pragma(file, "PRAGMA user_version");
}

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening is on the start path: a store that is already what it should be is not written to (every
// write there waits for the disk), and a new one still gets incremental vacuum.
TEST(SqliteEventStore, OpeningAKeptStoreWritesNothing) {
    TempFolder folder;
    const auto file = folder / "analytics.db";
    {
        SqliteEventStore store(file);
        store.LogEvent("IN_APP_TOUCH", kTouch);
    }
    EXPECT_EQ(Pragma(file, "PRAGMA auto_vacuum"), 2) << "incremental";
    const std::string before = FileBytes(file);
    {
        SqliteEventStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(folder / "analytics.db-journal"));
        EXPECT_EQ(std::filesystem::file_size(folder / "analytics.db-wal"), 0u);
        ASSERT_EQ(store.ReadEvents().size(), 1u);
        EXPECT_EQ(store.ReadEvents()[0].parameters, kTouch);
    }
    EXPECT_EQ(Pragma(file, "PRAGMA auto_vacuum"), 2);
}

// Opening the store upgrades it: the two old rows keep their name, parameters and time, and get a
// message id and a tablet. Row one takes its tablet, 5003, from its own TABLET_ID; row two has
// none and gets 5001.
TEST(SqliteEventStore, AStoreOfTheFirstSchemaKeepsItsRowsAndGetsMessageIds) {
    TempFolder folder;
    const auto file = folder / "analytics.db";
    WriteFirstSchemaStore(file);
    std::vector<SqliteEventStore::StoredEvent> before;
    {
        SqliteEventStore store(file);
        ASSERT_TRUE(store.isOpen());
        store.LogEvent("IN_APP_RESPONSE", {});
        before = store.ReadEvents();
    }
    EXPECT_EQ(UserVersion(file), SqliteEventStore::kSchemaVersion);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].name, "IN_APP_TOUCH");
    EXPECT_EQ(before[0].parameters,
              (std::vector<AnalyticsParameter>{P("TABLET_ID", std::int64_t{5003}), P("LABEL", "Text_a")}));
    EXPECT_EQ(before[0].storedAt, "2025-01-02T03:04:05.678Z");
    EXPECT_EQ(before[0].tabletId, 5003) << "the tablet the old row reported";
    EXPECT_EQ(before[1].tabletId, 5001) << "no TABLET_ID: the device's";
    std::set<std::string> ids;
    for (const auto& event : before) {
        EXPECT_EQ(event.messageId.size(), 36u) << event.messageId;
        ids.insert(event.messageId);
        EXPECT_FALSE(event.sent);
    }
    EXPECT_EQ(ids.size(), 3u);
    // Opened again, nothing changes.
    EXPECT_EQ(SqliteEventStore(file).ReadEvents(), before);
}

// A store as the second schema left it: one delivered event and one not, and the last delivery.
void WriteSecondSchemaStore(const std::filesystem::path& file) {
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
    SqlitePtr<sqlite3> db(opened);
    ASSERT_EQ(sqlite3_exec(db.get(), R"sql(
PRAGMA auto_vacuum = INCREMENTAL;
PRAGMA journal_mode = WAL;
CREATE TABLE events (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      TEXT    NOT NULL,
    params    TEXT    NOT NULL,
    stored_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    sent      INTEGER NOT NULL DEFAULT 0,
    message_id TEXT,
    tablet_id INTEGER,
    sent_at   TEXT
);
CREATE INDEX events_unsent ON events (sent, id);
CREATE UNIQUE INDEX events_message_id ON events (message_id);
CREATE TABLE delivery (
    id                INTEGER PRIMARY KEY CHECK (id = 1),
    attempted_at      TEXT    NOT NULL,
    outcome           TEXT    NOT NULL,
    delivered         INTEGER NOT NULL,
    last_delivered_at TEXT
);
INSERT INTO events (name, params, stored_at, sent, message_id, tablet_id, sent_at) VALUES
  ('IN_APP_TOUCH', '[{"name":"TABLET_ID","type":"int","value":7001},{"name":"LABEL","type":"string","value":"Text_a"}]',
   '2026-03-04T08:05:00.823Z', 1, 'e37a8048-b899-4966-a548-7c9330bd508f', 7001, '2026-03-04T08:05:01.004Z'),
  ('IN_APP_SECTION', '[{"name":"TIME_SPENT","type":"double","value":1.5}]', '2026-03-04T08:05:02.000Z', 0,
   '5b0e9f4c-2d55-4c4f-9b1e-0d1c1d7e2a11', 7001, NULL);
INSERT INTO delivery VALUES (1, '2026-03-04T08:05:01.004Z', 'delivered 1 event (HTTP 200)', 1,
                             '2026-03-04T08:05:01.004Z');
PRAGMA user_version = 2;
)sql",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

TEST(SqliteEventStore, AStoreOfTheSecondSchemaKeepsItsRowsAndGainsTheEditionColumns) {
    TempFolder folder;
    const auto file = folder / "analytics.db";
    WriteSecondSchemaStore(file);
    {
        SqliteEventStore store(file);
        ASSERT_TRUE(store.isOpen());
        store.LogEventWithContext("IN_APP_TOUCH", {P("LABEL", "Text_b")},
                                  {.book = "kiki_sw", .language = "Swahili"});
    }
    EXPECT_EQ(UserVersion(file), SqliteEventStore::kSchemaVersion);
    SqliteEventStore store(file);
    const auto events = store.ReadEvents();
    ASSERT_EQ(events.size(), 3u);
    const SqliteEventStore::StoredEvent first = {
        .id = 1,
        .messageId = "e37a8048-b899-4966-a548-7c9330bd508f",
        .name = "IN_APP_TOUCH",
        .parameters = {P("TABLET_ID", std::int64_t{7001}), P("LABEL", "Text_a")},
        .tabletId = 7001,
        .storedAt = "2026-03-04T08:05:00.823Z",
        .sent = true,
        .sentAt = "2026-03-04T08:05:01.004Z",
        .context = {},
    };
    EXPECT_EQ(events[0], first) << "a row from before keeps everything and has no edition";
    EXPECT_EQ(events[1].messageId, "5b0e9f4c-2d55-4c4f-9b1e-0d1c1d7e2a11");
    EXPECT_FALSE(events[1].sent);
    EXPECT_EQ(events[2].context, (EventContext{.book = "kiki_sw", .language = "Swahili"}));
    const auto status = store.ReadStatus();
    ASSERT_TRUE(status.lastDelivery);
    EXPECT_EQ(status.lastDelivery->outcome, "delivered 1 event (HTTP 200)");
    EXPECT_EQ(status.unsent, 2);
}

TEST(SqliteEventStore, TheEditionTravelsThroughTheWriterBesideTheParameters) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    {
        EventWriter writer(store, {});
        writer.LogEventWithContext("IN_APP_TOUCH", kTouch, {.book = "kiki_en", .language = "English"});
        writer.LogEvent("IN_APP_SECTION", kSection);
    }
    const auto events = store->ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].parameters, kTouch) << "the parameters stay as they were";
    EXPECT_EQ(events[0].context, (EventContext{.book = "kiki_en", .language = "English"}));
    EXPECT_EQ(events[1].context, EventContext{});
}

// Restores the device's clock at the end of a test.
class SetClock {
public:
    explicit SetClock(engine::DateTime::Clock clock)
        : m_previous(engine::DateTime::SetClock(std::move(clock))) {}
    ~SetClock() { engine::DateTime::SetClock(std::move(m_previous)); }
    SetClock(const SetClock&) = delete;
    SetClock& operator=(const SetClock&) = delete;

private:
    engine::DateTime::Clock m_previous;
};

TEST(SqliteEventStore, StoredTimesFollowTheLocalClockAsAHeadlessRunSetsIt) {
    TempFolder folder;
    // Noon local time: the UTC date is the same in every time zone but the farthest ones.
    engine::DateTime now = engine::DateTime::FromParts(2031, 5, 6, 12, 0, 0);
    SetClock clock([&now] { return now; });
    SqliteEventStore store(folder / "analytics.db");
    store.LogEvent("IN_APP_TOUCH", kTouch);
    now = now + engine::TimeSpan::FromSeconds(90.25);
    store.LogEvent("IN_APP_TOUCH", kTouch);
    const auto events = store.ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].storedAt.substr(0, 10), "2031-05-06") << events[0].storedAt;
    const auto first = UtcTimestamp::Parse(events[0].storedAt);
    const auto second = UtcTimestamp::Parse(events[1].storedAt);
    ASSERT_TRUE(first && second);
    // Milliseconds apart as the clock is, give or take the rounding of each to a millisecond.
    const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(*second - *first).count();
    EXPECT_NEAR(static_cast<double>(apart), 90250.0, 1.0);
}

// Retention is 30 days and Trim's `now` is moved by hand: at 29 days nothing goes, at 31 the three
// sent events go, and even 3650 days leave the three unsent ones.
TEST(SqliteEventStore, SentEventsGoAfterTheirRetentionUnsentOnesNever) {
    TempFolder folder;
    SqliteEventStore store(folder / "analytics.db");
    for (int i = 0; i < 6; ++i)
        store.LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{i})});
    auto events = store.ReadEvents();
    ASSERT_TRUE(store.MarkSent({events[0].id, events[1].id, events[2].id}));
    const SqliteEventStore::Limits limits{.retention = std::chrono::hours(24 * 30)};
    const auto now = std::chrono::system_clock::now();

    auto kept = store.Trim(limits, now + std::chrono::hours(24 * 29));
    EXPECT_EQ(kept.expired, 0);
    EXPECT_EQ(store.ReadEvents().size(), 6u);

    engine::LogCapture log;
    auto trimmed = store.Trim(limits, now + std::chrono::hours(24 * 31));
    EXPECT_EQ(trimmed.expired, 3);
    EXPECT_FALSE(trimmed.unsentOverBudget);
    auto left = store.ReadEvents();
    ASSERT_EQ(left.size(), 3u);
    for (const auto& event : left)
        EXPECT_FALSE(event.sent);
    // Years later, unsent events are all still there.
    store.Trim(limits, now + std::chrono::hours(24 * 3650));
    EXPECT_EQ(store.ReadEvents().size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

// 2000 events, the older half marked sent, are trimmed to three quarters and then to one quarter
// of their size. Unsent events alone need about half, so the second budget cannot be met and all
// 1000 of them stay.
TEST(SqliteEventStore, OverItsBudgetSentEventsGoFirstAndUnsentOnesAreKeptWithAWarning) {
    TempFolder folder;
    SqliteEventStore store(folder / "analytics.db");
    const std::string label(400, 'x');
    std::vector<AnalyticsEvent> events;
    for (std::int64_t i = 0; i < 2000; ++i)
        events.push_back(AnalyticsEvent::Reported("IN_APP_TOUCH", {P("N", i), P("LABEL", label)}));
    ASSERT_TRUE(store.Append(events));
    std::vector<std::int64_t> firstHalf;
    for (const auto& event : store.ReadEvents(1000))
        firstHalf.push_back(event.id);
    ASSERT_TRUE(store.MarkSent(firstHalf));
    const std::int64_t full = store.ReadStatus().sizeBytes;
    const auto now = std::chrono::system_clock::now();

    // Room for about three quarters: old sent events go, oldest first, newer ones stay.
    engine::LogCapture log;
    auto trimmed = store.Trim({.budgetBytes = full * 3 / 4}, now);
    EXPECT_GT(trimmed.overBudget, 0);
    EXPECT_LT(trimmed.overBudget, 1000);
    EXPECT_FALSE(trimmed.unsentOverBudget);
    EXPECT_LE(store.ReadStatus().sizeBytes, full * 3 / 4);
    auto left = store.ReadEvents();
    EXPECT_EQ(left.size(), std::size_t(2000 - trimmed.overBudget));
    // N counts from 0, so if 500 events went, the first one left is N = 500. This holds only if
    // the oldest went first, without gaps.
    EXPECT_EQ(std::get<std::int64_t>(left.front().parameters[0].value), trimmed.overBudget);
    EXPECT_TRUE(log.lines.empty());

    // Room for less than the unsent events: every sent one goes, every unsent one stays, one warning.
    trimmed = store.Trim({.budgetBytes = full / 4}, now);
    EXPECT_TRUE(trimmed.unsentOverBudget);
    EXPECT_EQ(store.ReadStatus().stored, 1000);
    EXPECT_EQ(store.ReadStatus().unsent, 1000);
    store.Trim({.budgetBytes = full / 4}, now);
    ASSERT_EQ(log.lines.size(), 1u) << "one warning while it stays over";
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines[0].text.find("holds 1000 unsent events"), std::string::npos) << log.lines[0].text;
    // The file gives the pages back.
    EXPECT_LT(std::filesystem::file_size(folder / "analytics.db"), static_cast<std::uintmax_t>(full));
}

// The later failure replaces the outcome but not the time of the last success. Event 0 is marked
// sent, so the oldest unsent time is that of event 1.
TEST(SqliteEventStore, StatusCountsAndTheLastDelivery) {
    TempFolder folder;
    SqliteEventStore store(folder / "analytics.db");
    EXPECT_FALSE(store.ReadStatus().lastDelivery);
    for (int i = 0; i < 3; ++i)
        store.LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{i})});
    auto events = store.ReadEvents();
    store.MarkSent({events[0].id});
    store.RecordDelivery("delivered 1 event (HTTP 200)", true);
    store.RecordDelivery("HTTP 503, 2 events kept for a later try", false);
    auto status = store.ReadStatus();
    EXPECT_EQ(status.stored, 3);
    EXPECT_EQ(status.unsent, 2);
    EXPECT_EQ(status.oldestUnsent, events[1].storedAt);
    ASSERT_TRUE(status.lastDelivery);
    EXPECT_EQ(status.lastDelivery->outcome, "HTTP 503, 2 events kept for a later try");
    EXPECT_FALSE(status.lastDelivery->delivered);
    EXPECT_FALSE(status.lastDelivery->lastDeliveredAt.empty()) << "the last success is kept";
}

// The second sink opens the same file and must add to it, not start it anew. The exact text also
// fixes the order of the keys.
TEST(JsonLinesEventSink, WritesOneJsonLinePerEvent) {
    TempFolder folder;
    {
        JsonLinesEventSink sink(folder / "events.jsonl");
        sink.LogEvent("IN_APP_TOUCH", {P("TABLET_ID", std::int64_t{5001}), P("LABEL", "Text_a")});
        sink.LogEvent("IN_APP_SECTION", {P("TIME_SPENT", 12.5)});
    }
    JsonLinesEventSink(folder / "events.jsonl").LogEvent("IN_APP_RESPONSE", {});
    EXPECT_EQ(
        engine::ReadWholeFile(folder / "events.jsonl"),
        "{\"event\":\"IN_APP_TOUCH\",\"params\":[{\"name\":\"TABLET_ID\",\"type\":\"int\",\"value\":5001},"
        "{\"name\":\"LABEL\",\"type\":\"string\",\"value\":\"Text_a\"}]}\n"
        "{\"event\":\"IN_APP_SECTION\",\"params\":[{\"name\":\"TIME_SPENT\",\"type\":\"double\",\"value\":12."
        "5}]}\n"
        "{\"event\":\"IN_APP_RESPONSE\",\"params\":[]}\n");
}

TEST(JsonLinesEventSink, OneWarningWhenItCannotBeOpened) {
    TempFolder folder;
    engine::LogCapture log;
    JsonLinesEventSink sink(folder.path()); // a folder, not a file
    sink.LogEvent("IN_APP_TOUCH", kTouch);
    sink.LogEvent("IN_APP_TOUCH", kTouch);
    EXPECT_EQ(log.Of(engine::LogLevel::Warning).size(), 1u);
}

// The service is destroyed before the files are read, and one event must show up in both. Line
// returns the text without its line end, which is why it is added here.
TEST(FanOutAnalyticsService, SendsEachEventToTheStoreAndTheFile) {
    TempFolder folder;
    {
        auto service = FanOutAnalyticsService::ForDataFolder(folder.path());
        service->LogEvent("IN_APP_TOUCH", kTouch);
    }
    EXPECT_EQ(SqliteEventStore(folder / "analytics.db").ReadEvents().at(0).parameters, kTouch);
    auto lines = engine::ReadWholeFile(folder / JsonLinesEventSink::kFileName);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, JsonLinesEventSink::Line("IN_APP_TOUCH", kTouch) + "\n");
}

} // namespace
