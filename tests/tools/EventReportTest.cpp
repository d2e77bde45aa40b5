// picturebook-events report, on what the reader itself stores: scripted sessions on two tablets,
// run headless with a clock, then the report's tables against what the scripts make of them.
#include "analytics/SqliteEventStore.h"
#include "analytics/TrackingBatch.h"
#include "engine/storage/AtomicFile.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"
#include "tools/CsvTable.h"
#include "tools/picturebook-events/CollectedEvents.h"
#include "tools/picturebook-events/EventExport.h"
#include "tools/picturebook-events/EventsTool.h"
#include "tools/picturebook-events/ReadingReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <variant>

namespace {

using testsupport::CsvRows;
using testsupport::ReadCsv;
using testsupport::TempFolder;

// One frame of a headless run.
constexpr double kFrame = 1.0 / 60;

struct Session {
    const char* name;
    std::int64_t tablet;
    std::optional<std::string> book; // none: from the shelf
    const char* clock;
    std::vector<std::string> script;
};

std::vector<std::string> PageTurns(int count, const char* wait) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("tap Button_Page_Right_Arrow");
        lines.push_back(std::string("wait ") + wait);
    }
    return lines;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// The shelf opens the chosen book 3.5 s after its Load button (0.5 s, then 3 s of loading).
const Session kSessions[] = {
    {"shelf, book, a word and a picture, Home",
     7001,
     std::nullopt,
     "2026-03-04T09:00:00",
     {"wait 1", "tap Level1", "wait 0.5", "tap LoadButton", "wait 5", "tap Button_Page_Right_Arrow",
      "wait 1.5", "tap Text_ball.", "wait 0.5", "tap cat", "wait 1", "tap Button_Home", "wait 2", "quit"}},
    {"to the end page, Read again, to the end page, Home", 7001, "kiki_en", "2026-03-05T10:00:00",
     Joined({{"wait 1"},
             PageTurns(7, "1"),
             {"tap ReadAgain", "wait 2"},
             PageTurns(7, "0.5"),
             {"tap Home", "wait 2", "quit"}})},
    {"the back key on page 0",
     7002,
     "kiki_en",
     "2026-03-06T08:00:00",
     {"wait 1.5", "key back", "wait 1", "quit"}},
    {"the other edition of the book, from the shelf in Swahili",
     7002,
     std::nullopt,
     "2026-03-06T09:00:00",
     {"wait 1", "tap Language_sw", "wait 1", "tap Level1", "wait 0.5", "tap LoadButton", "wait 5",
      "tap Text_mpira", "wait 0.5", "tap Button_Page_Right_Arrow", "wait 2", "tap Text_Mpira", "wait 0.5",
      "tap Text_mpira.", "wait 1", "tap Button_Home", "wait 1", "quit"}},
};

// Runs a command; its exit status, with what it printed in `output`.
int Shell(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    return WEXITSTATUS(pclose(pipe));
}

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

// An expected cell: a text as it is, or seconds of some stays, each within a frame of its script's
// waits (the CSV has hundredths).
struct Stays {
    double seconds;
    int stays = 1;
};
using Cell = std::variant<std::string, Stays>;
using Expected = std::vector<std::vector<Cell>>;

// A stay lasts its page's waits, and a frame for each tap that does not leave the page.
double Waits(double seconds, int taps = 0) {
    return seconds + taps * kFrame;
}

void ExpectTable(const CsvRows& rows, const Expected& expected) {
    ASSERT_EQ(rows.size(), expected.size() + 1) << "the header and a row each";
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        ASSERT_EQ(rows[r + 1].size(), expected[r].size());
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            if (const auto* text = std::get_if<std::string>(&expected[r][c])) {
                EXPECT_EQ(rows[r + 1][c], *text) << "column " << rows[0][c];
                continue;
            }
            const Stays& stays = std::get<Stays>(expected[r][c]);
            EXPECT_NEAR(std::stod(rows[r + 1][c]), stays.seconds, stays.stays * kFrame + 0.0051)
                << "column " << rows[0][c];
        }
    }
}

class EventReportTest : public ::testing::Test {
protected:
    // The sessions run once for all the tests: each tablet's data folder, and the reader's output.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        for (const Session& session : kSessions) {
            const auto data = Data(session.tablet);
            const auto script = folder->path() / (std::to_string(&session - kSessions) + ".txt");
            std::string text;
            for (const auto& line : session.script)
                text += line + "\n";
            ASSERT_TRUE(engine::WriteFileAtomically(script, text));
            std::string command = (testsupport::BinaryDir() / "app/picturebook").string() +
                                  " --headless --data " + data.string() + " --tablet-id " +
                                  std::to_string(session.tablet) + " --clock " + session.clock +
                                  " --script " + script.string();
            if (session.book) command += " --book " + *session.book;
            std::string output;
            ASSERT_EQ(Shell(command, output), 0) << session.name << ":\n" << output;
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static std::filesystem::path Data(std::int64_t tablet) { return folder->path() / std::to_string(tablet); }

    // The report's CSV tables from these arguments, by name.
    std::map<std::string, CsvRows> Tables(std::vector<std::string> arguments, std::string* said = nullptr) {
        const auto out = folder->path() / ("csv-" + std::to_string(++reports));
        arguments.insert(arguments.begin(), "report");
        arguments.insert(arguments.end(), {"--format", "csv", "--out", out.string()});
        auto run = Tool(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (said) *said = run.out;
        std::map<std::string, CsvRows> tables;
        for (const char* name :
             {"summary", "sessions_by_day", "page_time", "readings", "words", "pictures"}) {
            auto text = engine::ReadWholeFile(out / (std::string(name) + ".csv"));
            EXPECT_TRUE(text) << name;
            tables[name] = ReadCsv(text.value_or(""));
        }
        return tables;
    }

    static inline TempFolder* folder = nullptr;
    int reports = 0;
};

TEST_F(EventReportTest, TheTablesCountWhatTheScriptedSessionsDid) {
    auto tables = Tables({"--data", Data(7001).string(), "--data", Data(7002).string()});
    const std::string en = "kiki_en", sw = "kiki_sw", English = "English", Swahili = "Swahili";

    SCOPED_TRACE("page_time");
    // Read again: the end page once, the book's opening twice left out. Home: the stay rebuilt.
    ExpectTable(tables["page_time"], {
                                         {"7001", en, English, "0", "3", Stays{1.5 + 1.0 + 2.0, 3}},
                                         {"7001", en, English, "1", "3", Stays{Waits(3.0, 2) + 1.0 + 0.5, 3}},
                                         {"7001", en, English, "2", "2", Stays{1.5, 2}},
                                         {"7001", en, English, "3", "2", Stays{1.5, 2}},
                                         {"7001", en, English, "4", "2", Stays{1.5, 2}},
                                         {"7001", en, English, "5", "2", Stays{1.5, 2}},
                                         {"7001", en, English, "6", "2", Stays{1.5, 2}},
                                         {"7001", en, English, "7", "2", Stays{1.0 + 0.5, 2}},
                                         {"7002", en, English, "0", "1", Stays{1.5}},
                                         {"7002", sw, Swahili, "0", "1", Stays{Waits(2.0, 1)}},
                                         {"7002", sw, Swahili, "1", "1", Stays{Waits(3.5, 2)}},
                                     });
    SCOPED_TRACE("readings");
    ExpectTable(
        tables["readings"],
        {
            {"7001", en, English, "2026-03-04 09:00:05", "2", "2", "no", "home", Stays{Waits(4.5, 2), 2}},
            {"7001", en, English, "2026-03-05 10:00:00", "8", "8", "yes", "read-again", Stays{8.0, 8}},
            {"7001", en, English, "2026-03-05 10:00:08", "8", "8", "yes", "end-home", Stays{5.5, 8}},
            {"7002", en, English, "2026-03-06 08:00:00", "1", "1", "no", "home", Stays{1.5}},
            {"7002", sw, Swahili, "2026-03-06 09:00:06", "2", "2", "no", "home", Stays{Waits(5.5, 3), 2}},
        });
    SCOPED_TRACE("sessions_by_day");
    ExpectTable(tables["sessions_by_day"],
                {
                    {"7001", en, English, "2026-03-04", "1", Stays{Waits(4.5, 2), 2}},
                    {"7001", en, English, "2026-03-05", "2", Stays{13.5, 16}},
                    {"7002", en, English, "2026-03-06", "1", Stays{1.5}},
                    {"7002", sw, Swahili, "2026-03-06", "1", Stays{Waits(5.5, 3), 2}},
                });
    SCOPED_TRACE("words");
    // "mpira", "Mpira" and "mpira." are one word.
    ExpectTable(tables["words"], {{"7001", en, English, "ball", "1"}, {"7002", sw, Swahili, "mpira", "3"}});
    SCOPED_TRACE("pictures");
    ExpectTable(tables["pictures"], {{"7001", en, English, "1", "cat", "1"}});
    SCOPED_TRACE("summary");
    ExpectTable(tables["summary"],
                {
                    {"7001", "1", "3", Stays{Waits(18.0, 2), 18}, "18", "1", "1", "2026-03-04", "2026-03-05"},
                    {"7002", "2", "2", Stays{Waits(7.0, 3), 3}, "3", "3", "0", "2026-03-06", "2026-03-06"},
                });
}

// What a collector stored of a tablet's events: a batch body a line, the second batch twice, as
// when its answer was lost and the tablet sent it again.
std::filesystem::path CollectorFile(const std::filesystem::path& data, const std::filesystem::path& file) {
    const auto events = SqliteEventStore(data / SqliteEventStore::kFileName).ReadEvents();
    std::string lines;
    for (std::size_t at = 0, batch = 0; at < events.size(); at += 4, ++batch) {
        const std::vector<SqliteEventStore::StoredEvent> part(
            events.begin() + static_cast<std::ptrdiff_t>(at),
            events.begin() + static_cast<std::ptrdiff_t>(std::min(at + 4, events.size())));
        const std::string body = TrackingBatch::Body(part, "2026-03-06T10:00:00.000Z");
        lines += body + "\n";
        if (batch == 1) lines += body + "\n";
    }
    EXPECT_TRUE(engine::WriteFileAtomically(file, lines));
    return file;
}

TEST_F(EventReportTest, ACollectorsFileWithARepeatedDeliveryCountsAsTheTablet) {
    const auto fromTablets = Tables({"--data", Data(7001).string(), "--data", Data(7002).string()});
    const auto collected = CollectorFile(Data(7002), folder->path() / "collector.jsonl");
    std::string said;
    EXPECT_EQ(Tables({"--data", Data(7001).string(), "--batches", collected.string()}, &said), fromTablets);
    EXPECT_NE(said.find("(4 repeats dropped)"), std::string::npos) << said;
    // The same events from the tablet and from the collector count once.
    EXPECT_EQ(Tables({"--data", Data(7001).string(), "--data", Data(7002).string(), "--batches",
                      collected.string()}),
              fromTablets);
}

TEST_F(EventReportTest, TwoTabletsExportsConcatenateIntoOneTable) {
    const auto first = Tool({"export", "--data", Data(7001).string(), "--format", "csv"});
    const auto second = Tool({"export", "--data", Data(7002).string(), "--format", "csv", "--no-header"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const CsvRows rows = ReadCsv(first.out + second.out);
    std::vector<std::string> columns = EventExport::RecordColumns();
    const auto& catalogue = EventExport::CatalogueParameters();
    columns.insert(columns.end(), catalogue.begin(), catalogue.end());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], columns);
    const auto count = [](std::int64_t tablet) {
        return SqliteEventStore(Data(tablet) / SqliteEventStore::kFileName).ReadEvents().size();
    };
    ASSERT_EQ(rows.size(), 1 + count(7001) + count(7002));
    std::set<std::string> editions;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), columns.size()) << "row " << r;
        EXPECT_EQ(rows[r][1], rows[r][8]) << "tablet_id and TABLET_ID, row " << r;
        editions.insert(rows[r][1] + " " + rows[r][6] + " " + rows[r][7]);
    }
    // The shelf's events have no edition.
    EXPECT_EQ(editions, (std::set<std::string>{"7001  ", "7001 kiki_en English", "7002  ",
                                               "7002 kiki_en English", "7002 kiki_sw Swahili"}));
}

TEST(EventExportColumns, AreTheEventCatalogueOfTheDocsInItsOrder) {
    auto docs = engine::ReadWholeFile(testsupport::SourceDir() / "docs/analytics.md");
    ASSERT_TRUE(docs);
    // The rows of the table of parameters: "| `TABLET_ID` | integer | ..."
    const auto start = docs->find("| parameter | kind |");
    ASSERT_NE(start, std::string::npos);
    std::istringstream lines(docs->substr(start));
    std::vector<std::string> names;
    const std::regex name("`([A-Z_]+)`");
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("| `", 0) == 0) {
        const std::string first = line.substr(0, line.find(" | ", 2));
        for (auto it = std::sregex_iterator(first.begin(), first.end(), name); it != std::sregex_iterator();
             ++it)
            names.push_back((*it)[1]);
    }
    EXPECT_EQ(names, EventExport::CatalogueParameters());
}

TEST(ReadingReportWords, CountWithoutPunctuationOrCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"Text_ball.", "ball"},  {"Text_Ball", "ball"},          {"Text_“Kiki,”", "kiki"},
        {"Text_don't", "don't"}, {"Text_mwekundu!", "mwekundu"}, {"Text_...", ""},
    };
    for (const auto& [label, word] : cases)
        EXPECT_EQ(ReadingReport::WordOf(label), word) << label;
}

TEST(CollectedEvents, LinesThatAreNoBatchAreLeftOutAndSaid) {
    TempFolder folder;
    const auto file = folder / "collector.jsonl";
    const std::string track =
        R"({"type":"track","event":"IN_APP_TOUCH","messageId":"m1","anonymousId":"7003",)"
        R"("timestamp":"2026-03-04T08:05:00.823Z","context":{"book":"sky_en"},)"
        R"("properties":{"TABLET_ID":7003,"APP_ID":103,"LABEL":"Text_sky","TIME_SPENT":1.5}})";
    ASSERT_TRUE(engine::WriteFileAtomically(file, "not json\n" + track + "\n\n{\"batch\":[]}\n[1,2]\n" +
                                                      std::string(CollectedEvents::kLongestLine + 1, ' ') +
                                                      "x\n{\"batch\":[" + track + "]}"));
    CollectedEvents collected;
    std::vector<std::string> problems;
    ASSERT_TRUE(collected.AddBatches(file, problems));
    ASSERT_EQ(collected.count(), 1u);
    EXPECT_EQ(collected.repeats(), 1u);
    const auto& event = collected.events()[0];
    EXPECT_EQ(event.tabletId, 7003);
    EXPECT_EQ(event.context.book, "sky_en");
    EXPECT_EQ(event.Integer("APP_ID"), 103);
    EXPECT_EQ(event.Number("TIME_SPENT"), 1.5);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            file.string() + ":1: not JSON; left out",
                            file.string() + ":5: neither a batch nor a track event; left out",
                            file.string() + ":6: longer than 8388608 bytes, the longest line read; left out",
                        }));
}

TEST(EventsTool, AReportWithoutItsSourcesSaysWhy) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "data");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"report", "--out", (folder / "r.html").string()}, 2, "at least one --data DIR or --batches FILE"},
        {{"report", "--data", (folder / "data").string()}, 2, "--out"},
        {{"report", "--data", (folder / "data").string(), "--out", (folder / "r.html").string()},
         1,
         "there is no event store"},
        {{"report", "--batches", folder.path().string(), "--out", (folder / "r.html").string()},
         1,
         "cannot be read: it is a folder"},
        {{"report", "--data", (folder / "data").string(), "--format", "pdf", "--out", "r"}, 2, "--format"},
    };
    for (const Case& c : cases) {
        auto run = Tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "r.html"));
    }
}

} // namespace
