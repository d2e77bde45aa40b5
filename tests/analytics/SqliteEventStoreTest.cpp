#include "analytics/SqliteEventStore.h"

#include "analytics/FanOutAnalyticsService.h"
#include "analytics/JsonLinesEventSink.h"
#include "analytics/SqliteHandles.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

const std::vector<AnalyticsParameter> kTouch = {
    P("TABLET_ID", std::int64_t{5001}),
    P("APP_ID", std::int64_t{12}),
    P("SECTION_ID", std::int64_t{3}),
    P("LABEL", "Text_\"cat\", ü"),
    P("TIME_OF_TOUCH", "12/23/2026 3:46:20 PM"),
};
const std::vector<AnalyticsParameter> kSection = {
    P("TABLET_ID", std::int64_t{5001}),      P("APP_ID", std::int64_t{0}),
    P("TIME_ENTER", "1/1/0001 12:00:00 AM"), P("TIME_SPENT", 12.5),
    P("BIG", std::int64_t{1} << 53),         P("TINY", 1e-300),
};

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
        _exit(0);
    }
    close(pipeEnds[1]);
    std::int64_t reported = -1;
    while (reported < 200)
        ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), ssize_t(sizeof reported));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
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

TEST(SqliteEventStore, OneWarningWhenItCannotBeOpened) {
    TempFolder folder;
    ASSERT_TRUE(engine::WriteFileAtomically(folder / "not-a-folder", "x"));
    ASSERT_TRUE(engine::WriteFileAtomically(folder / "analytics.db", std::string(4096, 'x')));
    for (const auto& file : {folder / "not-a-folder" / "analytics.db", folder / "analytics.db"}) {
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
