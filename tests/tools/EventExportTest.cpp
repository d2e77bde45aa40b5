#include "analytics/SqliteEventStore.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"
#include "tools/CsvTable.h"
#include "tools/picturebook-events/EventsTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

using Rows = testsupport::CsvRows;
using testsupport::ReadCsv;

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run Tool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = EventsTool::Run(arguments, out, err);
    return {status, out.str(), err.str()};
}

class EventExportTest : public ::testing::Test {
protected:
    // The store is local to this method and is destroyed before a test runs the tool on the same
    // file.
    void SetUp() override {
        SqliteEventStore store(folder / SqliteEventStore::kFileName);
        // All three kinds, texts that need quoting, and an event without some parameters.
        store.LogEvent("IN_APP_TOUCH",
                       {P("TABLET_ID", std::int64_t{5002}), P("APP_ID", std::int64_t{12}),
                        P("LABEL", "Text_\"cat\", ü\nnext"), P("TIME_OF_TOUCH", "1/2/2026 3:04:05 PM")});
        store.LogEvent("IN_APP_SECTION", {P("TABLET_ID", std::int64_t{5002}), P("APP_ID", std::int64_t{0}),
                                          P("TIME_ENTER", "1/2/2026 3:04:00 PM"), P("TIME_SPENT", 0.1)});
        events = store.ReadEvents();
        store.MarkSent({events[0].id});
        // Read a second time because marking fills in the sent state; the first read was needed
        // for the id.
        events = store.ReadEvents();
    }

    TempFolder folder;
    std::vector<SqliteEventStore::StoredEvent> events;
};

TEST_F(EventExportTest, CsvHasOneRowPerEventAndOneColumnPerParameter) {
    auto run = Tool({"export", "--data", folder.path().string(), "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Rows rows = ReadCsv(run.out);
    // The columns are fixed: the record's, then the catalogue's parameters, whatever the events hold.
    const Rows expected = {
        {"event", "tablet_id", "message_id", "stored_at", "sent", "sent_at", "book", "language", "TABLET_ID",
         "APP_ID", "SECTION_ID", "TIME_ENTER", "TIME_SPENT", "LABEL", "TIME_OF_TOUCH", "SELECTION",
         "CORRECT_ANSWER", "FOIL", "TIME_OF_RESPONSE"},
        {"IN_APP_TOUCH", "5002", events[0].messageId, events[0].storedAt, "true", events[0].sentAt, "", "",
         "5002", "12", "", "", "", "Text_\"cat\", ü\nnext", "1/2/2026 3:04:05 PM", "", "", "", ""},
        {"IN_APP_SECTION", "5002", events[1].messageId, events[1].storedAt, "false", "", "", "", "5002", "0",
         "", "1/2/2026 3:04:00 PM", "0.1", "", "", "", "", "", ""},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(EventExportTest, JsonLinesKeepTheKindsOfTheValues) {
    auto run = Tool({"export", "--data", folder.path().string(), "--format", "jsonl"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> rows;
    // The label contains a line break. It has to be escaped in the output, or getline would cut
    // the record in two and the parse would throw.
    for (std::string line; std::getline(lines, line);)
        rows.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["message_id"], events[0].messageId);
    EXPECT_EQ(rows[0]["sent"], true);
    EXPECT_EQ(rows[0]["APP_ID"], 12);
    EXPECT_EQ(rows[0]["LABEL"], "Text_\"cat\", ü\nnext");
    EXPECT_EQ(rows[1]["TIME_SPENT"], 0.1);
    EXPECT_TRUE(rows[1]["TIME_SPENT"].is_number_float());
    EXPECT_TRUE(rows[1]["sent_at"].is_null());
    EXPECT_EQ(rows[1]["tablet_id"], 5002);
    EXPECT_EQ(rows[1]["stored_at"], events[1].storedAt);
}

TEST_F(EventExportTest, UnsentAndSinceChooseTheRows) {
    auto unsent = Tool({"export", "--data", folder.path().string(), "--format", "jsonl", "--unsent"});
    ASSERT_EQ(unsent.status, 0) << unsent.err;
    // Parsing the whole output as one JSON value also proves that there is a single row, since a
    // second line would make the parser throw.
    EXPECT_EQ(nlohmann::json::parse(unsent.out)["event"], "IN_APP_SECTION");
    auto future =
        Tool({"export", "--data", folder.path().string(), "--format", "jsonl", "--since", "2200-01-01"});
    EXPECT_EQ(future.out, "");
    auto past = Tool(
        {"export", "--data", folder.path().string(), "--format", "jsonl", "--since", "2000-01-01T00:00:00"});
    EXPECT_EQ(std::count(past.out.begin(), past.out.end(), '\n'), 2);
}

TEST_F(EventExportTest, StatusCountsStoredAndUnsent) {
    // The temporary store is gone at the end of this statement, before the tool opens the file.
    SqliteEventStore(folder / SqliteEventStore::kFileName)
        .RecordDelivery("delivered 1 event (HTTP 200)", true);
    auto run = Tool({"status", "--data", folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("stored: 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unsent: 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("oldest unsent: " + events[1].storedAt + "\n"), std::string::npos) << run.out;
    // The leading comma means that something precedes the message on its line; what that is stays
    // unchecked here.
    EXPECT_NE(run.out.find(", delivered 1 event (HTTP 200)\n"), std::string::npos) << run.out;
}

TEST(EventsTool, StatusSaysWhenTheStoreIsDamagedAndWhenOneWasKeptAside) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    ASSERT_TRUE(engine::WriteFileAtomically(file, std::string(4096, 'x')));
    // Before the reader has started again: the tool leaves the file as it is.
    auto damaged = Tool({"status", "--data", folder.path().string()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err, "picturebook-events: the event store " + file.string() +
                               " is damaged (file is not a database); the reader keeps it aside and starts a "
                               "new store the next time it starts\n");
    EXPECT_EQ(engine::ReadWholeFile(file), std::string(4096, 'x'));

    // The reader has kept it aside and stored an event in a new store.
    SqliteEventStore(file).LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    auto after = Tool({"status", "--data", folder.path().string()});
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_NE(after.out.find("stored: 1\n"), std::string::npos) << after.out;
    const auto aside = SqliteEventStore::KeptAsideIn(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(after.out.find("kept aside: " + aside[0].filename().string() +
                             ", 4096 bytes: a store found damaged and replaced by a new one; nothing in it "
                             "is uploaded\n"),
              std::string::npos)
        << after.out;
}

TEST(EventsTool, BadArgumentsAndAMissingStoreGiveOneLine) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // The first four cases are wrong arguments and give 2. The last is a proper command in a
    // folder without a store and gives 1. The export cases use that same folder, so their 2 shows
    // that arguments are judged before the store is missed.
    const Case cases[] = {
        {{}, 2},
        {{"export", "--data", folder.path().string()}, 2},
        {{"export", "--data", folder.path().string(), "--format", "xml"}, 2},
        {{"export", "--data", folder.path().string(), "--format", "csv", "--since", "yesterday"}, 2},
        {{"status", "--data", folder.path().string()}, 1},
    };
    for (const auto& c : cases) {
        auto run = Tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / SqliteEventStore::kFileName)) << "status creates no store";
}

} // namespace
