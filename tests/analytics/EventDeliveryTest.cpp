// Events on their way to a collector: the writer and uploader threads against a local collector
// that answers as it is told, and a process killed while it reports and uploads.
#include "analytics/CollectorEndpoint.h"
#include "analytics/CurlTransport.h"
#include "analytics/DeviceAnalytics.h"
#include "analytics/EventUploader.h"
#include "analytics/EventWriter.h"
#include "analytics/JsonLinesEventSink.h"
#include "analytics/LocalCollector.h"
#include "analytics/SqliteEventStore.h"
#include "analytics/SqliteHandles.h"
#include "analytics/TrackingBatch.h"
#include "analytics/UtcTimestamp.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Answer = LocalCollector::Answer;
using P = AnalyticsParameter;
using testsupport::TempFolder;

// Waits, at most `limit`, until `done` holds; says whether it did.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    // The steady clock is not moved by changes to the system time, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it is tried at least once even with a limit
    // of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

CollectorEndpoint EndpointOf(const LocalCollector& collector) {
    auto endpoint = CollectorEndpoint::FromUrl(collector.url());
    EXPECT_TRUE(endpoint) << endpoint.error();
    return *endpoint;
}

// Quick retries and a short time-out, so that a test of failures takes a moment.
EventUploader::Options QuickOptions(const LocalCollector& collector) {
    // A request that gets no answer is given up after 400 ms and tried again within at most 80 ms,
    // so several failures fit in a second or so.
    return {.endpoint = EndpointOf(collector),
            .writeKey = "secret-write-key",
            .batchSize = 25,
            .requestTimeout = 400ms,
            .firstRetry = 10ms,
            .longestRetry = 80ms,
            .idleCheck = 50ms};
}

AnalyticsSettings SettingsFor(const LocalCollector& collector) {
    AnalyticsSettings settings;
    if (auto endpoint = CollectorEndpoint::FromUrl(collector.url())) settings.collector = *endpoint;
    settings.writeKey = "secret-write-key";
    return settings;
}

// The caller holds the uploader in a scope of its own, so that it is gone before results that it
// could still change are checked.
std::unique_ptr<EventUploader> UploaderFor(std::shared_ptr<SqliteEventStore> store,
                                           const LocalCollector& collector) {
    return std::make_unique<EventUploader>(std::move(store), std::make_unique<CurlTransport>(),
                                           QuickOptions(collector));
}

// A multiset, so that an id stored twice would still show as two entries.
std::multiset<std::string> StoredIds(const SqliteEventStore& store) {
    std::multiset<std::string> ids;
    for (const auto& event : store.ReadEvents())
        ids.insert(event.messageId);
    return ids;
}

// Looks only for presence, not for equal counts: wanting {a, b} from {a, a} gives {b}. A batch may
// rightly reach the collector twice, so extra copies are no error.
std::vector<std::string> Missing(const std::multiset<std::string>& wanted,
                                 const std::multiset<std::string>& in) {
    std::vector<std::string> missing;
    for (const auto& id : wanted)
        if (!in.count(id)) missing.push_back(id);
    return missing;
}

TEST(EventDelivery, EveryAnswerButA2xxKeepsTheRowsForALaterTry) {
    struct Case {
        Answer answer;
        engine::LogLevel level; // of the one line the failures give
    };
    // A bad request is expected as an error and the other failures as warnings, yet the rows are
    // kept and retried in all five cases.
    const Case cases[] = {
        {Answer::TooMany, engine::LogLevel::Warning},  {Answer::ServerError, engine::LogLevel::Warning},
        {Answer::NoAnswer, engine::LogLevel::Warning}, {Answer::ClosedMidway, engine::LogLevel::Warning},
        {Answer::BadRequest, engine::LogLevel::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        TempFolder folder;
        auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
        // With batches of 25, the 30 rows need two requests once the collector accepts them.
        for (int i = 0; i < 30; ++i)
            store->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{i})});
        LocalCollector collector([&c](int) { return c.answer; });
        collector.Start();
        engine::LogCapture log;
        {
            auto uploader = UploaderFor(store, collector);
            // Three requests mean that the uploader has come back at least twice after a failure.
            ASSERT_TRUE(collector.WaitUntil([](const LocalCollector& l) { return l.requests() >= 3; }));
            EXPECT_EQ(store->ReadUnsentEvents().size(), 30u) << "no row is marked without a 2xx";
            // An empty script makes the collector accept, so the same uploader must recover
            // without being restarted.
            collector.SetScript({});
            ASSERT_TRUE(WaitFor([&] { return store->ReadUnsentEvents().empty(); }));
        }
        EXPECT_TRUE(Missing(StoredIds(*store), collector.acceptedIds()).empty());
        // The uploader has been destroyed by now, so no thread can add another line.
        ASSERT_EQ(log.lines.size(), 1u) << "one line for a run of failures";
        EXPECT_EQ(log.lines[0].level, c.level);
        EXPECT_EQ(log.lines[0].text.find("secret-write-key"), std::string::npos);
        const auto status = store->ReadStatus();
        ASSERT_TRUE(status.lastDelivery);
        // The stored status must tell of the final success and not of the failures before it.
        EXPECT_TRUE(status.lastDelivery->delivered);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(status.lastDelivery->outcome.rfind("delivered ", 0), 0u) << status.lastDelivery->outcome;
    }
}

TEST(EventDelivery, ABatchIsTheTrackingFormatWithTheWriteKeyAsBasicUser) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    store->LogEvent("IN_APP_SECTION", {P("TABLET_ID", std::int64_t{5002}), P("APP_ID", std::int64_t{12}),
                                       P("TIME_ENTER", "12/23/2026 3:46:20 PM"), P("TIME_SPENT", 2.5)});
    // From inside a book: its edition travels in the context, the properties are as they were.
    store->LogEventWithContext("IN_APP_TOUCH", {P("TABLET_ID", std::int64_t{5002}), P("LABEL", "Text_Kiki")},
                               {.book = "kiki_sw", .language = "Swahili"});
    LocalCollector collector;
    collector.Start();
    {
        auto uploader = UploaderFor(store, collector);
        ASSERT_TRUE(WaitFor([&] { return store->ReadUnsentEvents().empty(); }));
    }
    // "secret-write-key:" in base 64.
    EXPECT_EQ(collector.authorizations().at(0), "Basic c2VjcmV0LXdyaXRlLWtleTo=");
    const auto stored = store->ReadEvents().at(0);
    const auto inBook = store->ReadEvents().at(1);
    auto expected = nlohmann::json::parse(
        R"({"batch":[{"type":"track","event":"IN_APP_SECTION","messageId":"id","anonymousId":"5002",)"
        R"("timestamp":"t","context":{"library":{"name":"picturebook","version":"v"}},)"
        R"("properties":{"TABLET_ID":5002,"APP_ID":12,"TIME_ENTER":"12/23/2026 3:46:20 PM",)"
        R"("TIME_SPENT":2.5}},)"
        R"({"type":"track","event":"IN_APP_TOUCH","messageId":"id","anonymousId":"5002","timestamp":"t",)"
        R"("context":{"library":{"name":"picturebook","version":"v"},"book":"kiki_sw","language":"Swahili"},)"
        R"("properties":{"TABLET_ID":5002,"LABEL":"Text_Kiki"}}]})");
    for (int i : {0, 1}) {
        const auto& event = i == 0 ? stored : inBook;
        expected["batch"][i]["messageId"] = event.messageId;
        expected["batch"][i]["timestamp"] = event.storedAt;
        expected["batch"][i]["context"]["library"]["version"] = TrackingBatch::LibraryVersion();
    }
    EXPECT_STRNE(TrackingBatch::LibraryVersion(), "0.0.0") << "the build names the version";
    auto sent = nlohmann::json::parse(collector.bodies().at(0));
    ASSERT_TRUE(sent.contains("sentAt"));
    EXPECT_TRUE(UtcTimestamp::Parse(sent["sentAt"].get<std::string>()));
    sent.erase("sentAt");
    EXPECT_EQ(sent, expected);
    EXPECT_GE(stored.sentAt, stored.storedAt);
}

TEST(EventDelivery, AThousandEventsArriveWhileTheCollectorFailsAThirdOfTheTime) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    // A fixed seed gives the same sequence of answers, request by request, on each run.
    std::mt19937 random(18);
    const Answer failures[] = {Answer::TooMany, Answer::ServerError, Answer::BadRequest, Answer::NoAnswer,
                               Answer::ClosedMidway};
    // Called under the collector's lock, one request at a time.
    LocalCollector collector([&](int) {
        // Two values in three accept; the rest pick one of the five failures.
        if (random() % 3 != 0) return Answer::Ok;
        return failures[random() % std::size(failures)];
    });
    collector.Start();
    engine::LogCapture log;
    auto uploader =
        std::make_shared<EventUploader>(store, std::make_unique<CurlTransport>(), QuickOptions(collector));
    {
        // The callback refers to the uploader variable, which is declared before the writer and so
        // outlives it.
        EventWriter writer(store, {.groupWindow = 5ms, .committed = [&uploader] { uploader->Wake(); }});
        for (std::int64_t i = 0; i < 1000; ++i) {
            writer.LogEvent("IN_APP_TOUCH", {P("N", i), P("LABEL", "Text_" + std::to_string(i))});
            // Twenty short pauses, at 0, 50, 100 and so on, spread the events over several commits
            // while uploads are running.
            if (i % 50 == 0) std::this_thread::sleep_for(2ms);
        }
    }
    // The writer's scope has closed, which commits its queue. Checked earlier, an empty list could
    // mean only that events were not stored yet.
    ASSERT_TRUE(WaitFor([&] { return store->ReadUnsentEvents().empty(); }));
    // Stopped before the results are read, so that the store, the collector's list and the
    // counters no longer move.
    uploader->Stop();

    const auto stored = store->ReadEvents();
    ASSERT_EQ(stored.size(), 1000u);
    const auto accepted = collector.acceptedIds();
    std::set<std::string> unique;
    for (const auto& event : stored) {
        unique.insert(event.messageId);
        EXPECT_TRUE(event.sent);
        EXPECT_TRUE(accepted.count(event.messageId)) << "marked sent without a 2xx: " << event.messageId;
    }
    EXPECT_EQ(unique.size(), 1000u) << "every event has its own id";
    // 1000 events in batches of 25 need at least 40 requests, so any beyond that show failed or
    // partly filled batches.
    EXPECT_GT(collector.requests(), 1000 / 25) << "some batches failed and were sent again";
    // Batches sent again do not add to the count; each event counts once.
    EXPECT_EQ(uploader->delivered(), 1000);
    for (const auto& line : log.lines)
        EXPECT_EQ(line.text.find("secret-write-key"), std::string::npos) << line.text;
}

TEST(EventDelivery, AKilledProcessLeavesAStoreWhoseCommittedEventsAreDelivered) {
    TempFolder folder;
    const auto file = folder / "analytics.db";
    // Bound before the fork, so that the child can reach it; it answers once started.
    LocalCollector collector([](int request) { return request % 4 == 3 ? Answer::ServerError : Answer::Ok; });
    // The child reports its progress through this pipe, the last flushed event number at a time.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Only the calling thread survives in a forked child, and an SQLite connection must not be
    // carried across a fork, so the child makes its own store, uploader and writer.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Reports and uploads until it is killed; after each flush it says how far it got.
        close(pipeEnds[0]);
        auto store = std::make_shared<SqliteEventStore>(file);
        auto uploader = std::make_shared<EventUploader>(store, std::make_unique<CurlTransport>(),
                                                        QuickOptions(collector));
        EventWriter writer(store, {.groupWindow = 5ms, .committed = [&uploader] { uploader->Wake(); }});
        for (std::int64_t i = 0; i < 10'000'000; ++i) {
            writer.LogEvent("IN_APP_TOUCH", {P("N", i)});
            // Flushes after every 20 events, first at number 19.
            if (i % 20 != 19) continue;
            writer.Flush();
            // Sent only after the flush has returned, so a number that the parent reads stands for
            // events already committed.
            if (write(pipeEnds[1], &i, sizeof i) != sizeof i) break;
        }
        // Leaves without running the exit handlers and buffered output that the child copied from
        // the test process.
        _exit(0);
    }
    // While this process held the write end, the draining loop after the kill would never see the
    // end of the pipe and would block.
    close(pipeEnds[1]);
    collector.Start();
    std::int64_t flushed = -1;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // Goes on until both hold: event 400 or later is flushed, in practice 419, and 100 ids are
    // accepted. The time limit is checked between reads.
    while ((flushed < 400 || collector.acceptedIds().size() < 100) &&
           std::chrono::steady_clock::now() < giveUp)
        ASSERT_EQ(read(pipeEnds[0], &flushed, sizeof flushed), ssize_t(sizeof flushed));
    EXPECT_GE(collector.acceptedIds().size(), 100u) << "the child was uploading when it was killed";
    // SIGKILL cannot be caught, so the child gets no chance to flush, to stop its threads or to
    // close the database.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the signal ended the child and that it had not left its loop by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Numbers may still wait in the pipe after the child's death; the last one read is the highest
    // that it promised.
    for (std::int64_t value = 0; read(pipeEnds[0], &value, sizeof value) == ssize_t(sizeof value);)
        flushed = value;
    close(pipeEnds[0]);

    // The store opens whole, with every flushed event in order.
    {
        sqlite3* opened = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
        // Takes over the connection and closes it at the end of the scope, before the store opens
        // the same file.
        SqlitePtr<sqlite3> db(opened);
        std::string result;
        // SQLite answers an intact database with the single row "ok", which the callback copies
        // out.
        sqlite3_exec(
            db.get(), "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0];
                // Any other value would make sqlite3_exec stop with an abort.
                return 0;
            },
            &result, nullptr);
        EXPECT_EQ(result, "ok");
    }
    auto store = std::make_shared<SqliteEventStore>(file);
    ASSERT_TRUE(store->isOpen());
    const auto committed = store->ReadEvents();
    // Event numbers start at 0, so a last flushed number of 419 promises 420 events.
    ASSERT_GE(committed.size(), std::size_t(flushed + 1));
    // More may have been committed than was reported, but the numbers must run 0, 1, 2 with no
    // gap.
    for (std::size_t i = 0; i < committed.size(); ++i)
        ASSERT_EQ(committed[i].parameters, (std::vector<AnalyticsParameter>{P("N", std::int64_t(i))}));

    // Restarted, the uploader delivers whatever the kill left unsent.
    collector.SetScript({});
    {
        auto uploader = UploaderFor(store, collector);
        ASSERT_TRUE(WaitFor([&] { return store->ReadUnsentEvents().empty(); }));
    }
    // An event accepted just before the kill, but not yet marked as sent, arrives a second time;
    // only a missing id is a failure.
    EXPECT_EQ(Missing(StoredIds(*store), collector.acceptedIds()), std::vector<std::string>());
}

TEST(DeviceAnalytics, TheEndDeliversWhatIsUnsent) {
    TempFolder folder;
    LocalCollector collector;
    collector.Start();
    {
        DeviceAnalytics analytics(SettingsFor(collector), folder.path());
        analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    }
    // A new store on the file shows what is on disk after the analytics object is gone.
    const auto events = SqliteEventStore(folder / SqliteEventStore::kFileName).ReadEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].sent);
    // Comparing with a one-element multiset also proves that the event was accepted exactly once.
    EXPECT_EQ(collector.acceptedIds(), std::multiset<std::string>{events[0].messageId});
}

TEST(DeviceAnalytics, ADataFolderWithADamagedStoreGetsANewOneThatKeepsAndUploadsEvents) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    ASSERT_TRUE(engine::WriteFileAtomically(file, std::string(8192, '\xa5')));
    const std::string earlier = JsonLinesEventSink::Line("IN_APP_TOUCH", {P("N", std::int64_t{0})}) + "\n";
    ASSERT_TRUE(engine::WriteFileAtomically(folder / JsonLinesEventSink::kFileName, earlier));
    LocalCollector collector;
    collector.Start();
    engine::LogCapture log;
    {
        DeviceAnalytics analytics(SettingsFor(collector), folder.path());
        analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.rfind("Analytics event store \"" + file.string() + "\" is damaged (", 0), 0u)
        << log.lines[0].text;
    const auto aside = SqliteEventStore::KeptAsideIn(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::ReadWholeFile(aside[0]), std::string(8192, '\xa5'));
    const auto events = SqliteEventStore(file).ReadEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].sent);
    EXPECT_EQ(collector.acceptedIds(), std::multiset<std::string>{events[0].messageId});
    // The JSON lines held before are all still there.
    EXPECT_EQ(engine::ReadWholeFile(folder / JsonLinesEventSink::kFileName),
              earlier + JsonLinesEventSink::Line("IN_APP_TOUCH", {P("N", std::int64_t{1})}) + "\n");
}

TEST(DeviceAnalytics, TheEndDoesNotWaitForACollectorThatDoesNotAnswer) {
    TempFolder folder;
    // The request arrives but gets no reply, so the final delivery can end only by giving up.
    LocalCollector collector([](int) { return LocalCollector::Answer::NoAnswer; });
    collector.Start();
    engine::LogCapture log;
    {
        DeviceAnalytics analytics(SettingsFor(collector), folder.path());
        analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    }
    // The last attempt gave up: the event stays for the next run.
    EXPECT_EQ(SqliteEventStore(folder / SqliteEventStore::kFileName).ReadUnsentEvents().size(), 1u);
    for (const auto& line : log.lines)
        EXPECT_EQ(line.text.find("secret-write-key"), std::string::npos) << line.text;
}

// The end does not wait past its last attempt for a request already under way, whether the
// collector never answers or answers a byte a second; what became of it is stored.
TEST(DeviceAnalytics, TheEndCutsOffARequestLeftUnansweredAndStoresItsOutcome) {
    for (const Answer answer : {Answer::Silent, Answer::Trickle}) {
        SCOPED_TRACE(static_cast<int>(answer));
        TempFolder folder;
        LocalCollector collector([answer](int) { return answer; });
        collector.Start();
        engine::LogCapture log;
        {
            DeviceAnalytics analytics(SettingsFor(collector), folder.path());
            analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
            ASSERT_TRUE(collector.WaitUntil([](const LocalCollector& l) { return l.requests() >= 1; }));
        }
        const SqliteEventStore store(folder / SqliteEventStore::kFileName);
        EXPECT_EQ(store.ReadUnsentEvents().size(), 1u) << "kept for the next run";
        const auto status = store.ReadStatus();
        ASSERT_TRUE(status.lastDelivery) << "the attempt that was cut off is stored";
        EXPECT_FALSE(status.lastDelivery->delivered);
        EXPECT_EQ(status.lastDelivery->outcome.rfind("cut off at the end of the run (given up after ", 0), 0u)
            << status.lastDelivery->outcome;
        EXPECT_NE(status.lastDelivery->outcome.find(", 1 event kept for a later try"), std::string::npos)
            << status.lastDelivery->outcome;
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.lines[0].text.find("Analytics collector " + collector.url() + "/: cut off at the end"),
                  std::string::npos)
            << log.lines[0].text;
    }
}

} // namespace
