/*
 * Checks that events handed to an EventWriter reach the SQLite store in order and none are lost,
 * whether the writer has its own thread or is pumped by its caller. LogEvent queues an event, and
 * a commit follows when the group's time window passes, on a flush, on a full queue or at
 * destruction. The tests mostly set a window too long to pass, so that just one of these causes
 * can be at work, and then read the file through a second store, which sees only committed rows.
 */
#include "analytics/EventWriter.h"

#include "analytics/SqliteEventStore.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using P = AnalyticsParameter;
using testsupport::TempFolder;

// What another process sees in the store now.
std::vector<std::int64_t> CommittedNumbers(const std::filesystem::path& file) {
    std::vector<std::int64_t> numbers;
    // Opens the file anew on each call, so events still queued in the writer do not show.
    for (const auto& event : SqliteEventStore(file).ReadEvents())
        numbers.push_back(std::get<std::int64_t>(event.parameters.at(0).value));
    return numbers;
}

// The numbers from 0 up to but not including the count: Upto(3) is 0, 1, 2.
std::vector<std::int64_t> Upto(std::int64_t count) {
    std::vector<std::int64_t> numbers;
    for (std::int64_t i = 0; i < count; ++i)
        numbers.push_back(i);
    return numbers;
}

// A window longer than any test: only a flush, a full queue or the end commits.
EventWriter::Options LongWindow(BackgroundWork work) {
    return {.groupWindow = std::chrono::minutes(10), .work = work};
}

// Every case holds for a writer on its own thread and for one the frame loop pumps (a browser's).
class EventWriterTest : public testing::TestWithParam<BackgroundWork> {};

TEST_P(EventWriterTest, EventsReportedTogetherAreCommittedInOneTransactionWhenFlushed) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    EventWriter writer(store, LongWindow(GetParam()));
    for (std::int64_t i = 0; i < 100; ++i)
        writer.LogEvent("IN_APP_TOUCH", {P("N", i)});
    // Pumping before the window has passed must not commit; for a writer with its own thread the
    // result must be the same.
    writer.Pump();
    EXPECT_TRUE(CommittedNumbers(folder / "analytics.db").empty()) << "the group is still open";
    writer.Flush();
    EXPECT_EQ(CommittedNumbers(folder / "analytics.db"), Upto(100));
    // A single commit for 100 events shows that they shared one transaction, and none was made on
    // the calling side.
    EXPECT_EQ(writer.commits(), 1);
    EXPECT_EQ(writer.callerCommits(), 0);
}

TEST_P(EventWriterTest, TheEndCommitsWhatIsQueued) {
    TempFolder folder;
    {
        EventWriter writer(std::make_shared<SqliteEventStore>(folder / "analytics.db"),
                           LongWindow(GetParam()));
        for (std::int64_t i = 0; i < 3; ++i)
            writer.LogEvent("IN_APP_TOUCH", {P("N", i)});
    }
    EXPECT_EQ(CommittedNumbers(folder / "analytics.db"), Upto(3));
}

TEST_P(EventWriterTest, AFullQueueMakesTheCallerWriteInOrderRatherThanDrop) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    EventWriter::Options options = LongWindow(GetParam());
    // Ten events cannot fit in a queue of four, and the long window keeps time from emptying it.
    options.capacity = 4;
    EventWriter writer(store, options);
    for (std::int64_t i = 0; i < 10; ++i)
        writer.LogEvent("IN_APP_TOUCH", {P("N", i)});
    writer.Flush();
    // Only a lower bound, since the number of times the caller has to step in is not part of the
    // promise.
    EXPECT_GE(writer.callerCommits(), 1);
    EXPECT_EQ(CommittedNumbers(folder / "analytics.db"), Upto(10));
}

TEST_P(EventWriterTest, EventsReachTheDiskWithoutAFlush) {
    TempFolder folder;
    // A short window, unlike in the other tests, because here its passing is what must cause the
    // commit.
    EventWriter writer(std::make_shared<SqliteEventStore>(folder / "analytics.db"),
                       {.groupWindow = 20ms, .work = GetParam()});
    writer.LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{0})});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Pumped, the frame loop commits once the group's window has passed.
    while (CommittedNumbers(folder / "analytics.db").empty() && std::chrono::steady_clock::now() < deadline) {
        // Called for both kinds of writer; the pumped one depends on it to notice that its window
        // is over.
        writer.Pump();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(CommittedNumbers(folder / "analytics.db"), Upto(1));
}

#ifdef __EMSCRIPTEN__
// A browser build has no threads: its writer is always pumped.
INSTANTIATE_TEST_SUITE_P(Work, EventWriterTest, testing::Values(BackgroundWork::Pumped));
#else
// Runs each parameterized test twice, once for each way of working.
INSTANTIATE_TEST_SUITE_P(Work, EventWriterTest,
                         testing::Values(BackgroundWork::OwnThread, BackgroundWork::Pumped));

TEST(EventWriter, FlushFromAnotherThreadWaitsForEveryEventReportedBefore) {
    TempFolder folder;
    EventWriter writer(std::make_shared<SqliteEventStore>(folder / "analytics.db"),
                       LongWindow(BackgroundWork::OwnThread));
    // Five events stay queued, as the window is ten minutes, so only the flush can bring them to
    // the file.
    for (std::int64_t i = 0; i < 5; ++i)
        writer.LogEvent("IN_APP_TOUCH", {P("N", i)});
    // As a tablet's background notice may arrive.
    std::thread([&writer] { writer.Flush(); }).join();
    // The join returns after the flush has finished, so all five must already be committed, with
    // no waiting here.
    EXPECT_EQ(CommittedNumbers(folder / "analytics.db"), Upto(5));
}
#endif

} // namespace
