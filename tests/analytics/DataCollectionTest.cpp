#include "analytics/DataCollection.h"

#include "analytics/FileSizeChecker.h"
#include "analytics/FileSizeLimit.h"
#include "analytics/IOHelper.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/ReaderState.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The spaces matter: the tree is written back without them, so finding this exact text in the file
// shows that nothing has rewritten it since the first start.
constexpr const char* kInitialText = R"({"tabletID": {} })";

// A failed read gives a marker instead of an empty string, so a missing file cannot pass for an
// empty one in a comparison.
std::string ReadText(const fs::path& file) {
    return engine::ReadWholeFile(file).value_or("<unreadable>");
}

// The stream closes when the function returns, so the text is in the file before a following Start
// loads it.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorted, "JSONData.json" comes before any longer name
    // that starts with it.
    std::sort(names.begin(), names.end());
    return names;
}

class DataCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root = fs::temp_directory_path() / ("pb-usagelog-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        fs::create_directories(root);
        folder = root / "data";
        fs::create_directories(folder);
    }
    void TearDown() override {
        driver.reset();
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }

    // An engine whose scene holds a DataCollection, which loads the log as it is created.
    DataCollection& Start() {
        engine::Paths paths;
        // The folder is read at the time of the call, so a test can point it elsewhere before
        // starting.
        paths.persistentData = folder;
        driver.reset(); // one engine at a time, so the static operations find this one
        driver = std::make_unique<engine::HeadlessDriver>(paths);
        driver->engine.RegisterScene("page", [](engine::Scene& scene) {
            scene.CreateGameObject("UsageLog").AddComponent<DataCollection>();
        });
        driver->engine.LoadSceneNow("page");
        return *driver->engine.FindObjectOfType<DataCollection>();
    }

    fs::path LogFile() const { return folder / "JSONData.json"; }
    std::string LogText() const { return ReadText(LogFile()); }
    // Returns a copy, which later calls cannot change, or a JSON null when there is no data node.
    static ordered_json Tree() {
        const ordered_json* node = DataCollection::GetDataNode();
        return node ? *node : ordered_json();
    }

    // The usage log's book, section and document are the session's: a new one for every test.
    testsupport::ScopedReaderState session;
    fs::path root;
    fs::path folder;
    std::unique_ptr<engine::HeadlessDriver> driver;
};

} // namespace

TEST_F(DataCollectionTest, FirstStartWritesTheInitialLogEvenIntoAMissingFolder) {
    // Neither "not" nor "yet" exists, so the start has to create both levels before it can write.
    folder = root / "not" / "yet";
    LogCapture log;
    Start();
    EXPECT_EQ(LogText(), kInitialText);
    EXPECT_EQ(Tree(), ordered_json::parse(R"({"tabletID": {}})"));
    EXPECT_EQ(DataCollection::GetPath(), folder.string() + "/JSONData.json");
    // Counts bytes, spaces included: {"tabletID": {} } is 17 characters, where the compact form
    // would be 15.
    EXPECT_EQ(DataCollection::CheckSize(), 17);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DataCollectionTest, SameBookTwiceLeavesOneMemberAndWritesNothing) {
    WriteText(LogFile(), R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"t","label":"x"}]}}}})");
    DataCollection& log = Start();
    const std::string before = LogText();
    log.AddNewBook("A");
    log.AddNewBook("A");
    log.AddNewBook("B");
    EXPECT_EQ(DataCollection::appID(), "B");
    EXPECT_EQ(Tree().dump(),
              R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"t","label":"x"}]}},"A":{}}})");
    EXPECT_EQ(LogText(), before);
}

TEST_F(DataCollectionTest, SectionForAnUnknownBookCreatesBookAndSection) {
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("C", "S");
    log.AddNewSection("C", "S");
    EXPECT_EQ(DataCollection::appID(), "B") << "the current book is not changed by a section";
    EXPECT_EQ(DataCollection::secID(), "S");
    EXPECT_EQ(Tree().dump(), R"({"tabletID":{"B":{},"C":{"S":{}}}})");
    EXPECT_EQ(LogText(), kInitialText);
}

TEST_F(DataCollectionTest, TouchRecordIsWrittenWithTimeBeforeLabel) {
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    DataCollection::AddInTouchData("Button_Home", "3/5/2024 10:15:00 AM");
    // The comparison is on raw text, so the order of the members counts as well as their values.
    EXPECT_EQ(
        LogText(),
        R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"3/5/2024 10:15:00 AM","label":"Button_Home"}]}}}})");
    // The quotes in the label must come out escaped, and the second record must be appended to the
    // same array.
    DataCollection::AddInTouchData("Text_\"cat\"", "t2");
    EXPECT_EQ(LogText(), R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"3/5/2024 10:15:00 AM",)"
                         R"("label":"Button_Home"},{"time":"t2","label":"Text_\"cat\""}]}}}})");
}

TEST_F(DataCollectionTest, SectionRecordLogsBookAndSectionRunTogether) {
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    // Capturing starts after the setup calls, so the list compared below holds just the lines of
    // the section record.
    LogCapture lines;
    DataCollection::AddInSectionData("in", "2.5");
    // The ids "B" and "S" are joined with no separator, which gives "BS".
    EXPECT_EQ(lines.lines, (std::vector<engine::LogLine>{{LogLevel::Info, "tablet: BS"}}));
    EXPECT_EQ(LogText(),
              R"({"tabletID":{"B":{"S":{"IN_APP_SECTION":[{"inTime":"in","timeSpent":"2.5"}]}}}})");
}

namespace {

struct ResponseCase {
    const char* name;
    std::vector<std::string> foilList;
    // Pasted as it stands into the expected JSON text, so it has to be in compact form.
    const char* foil; // the written array
};

class DataCollectionResponseTest : public DataCollectionTest,
                                   public ::testing::WithParamInterface<ResponseCase> {};

} // namespace

TEST_P(DataCollectionResponseTest, ResponseReachesTheFileWithTheNextWrite) {
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    DataCollection::AddInResponseData("cat", "hat", GetParam().foilList, "1.5");
    // The response is in the tree only; the file has not been touched since the start.
    EXPECT_EQ(LogText(), kInitialText);
    // With no foils this becomes {"selection":"cat","answer":"hat","timeTaken":"1.5","foil":[]},
    // so an empty list is still written as an array.
    const std::string response =
        std::string(R"({"selection":"cat","answer":"hat","timeTaken":"1.5","foil":)") + GetParam().foil + "}";
    EXPECT_EQ(Tree().dump(), R"({"tabletID":{"B":{"S":{"IN_APP_RESPONSE":[)" + response + "]}}}}");

    // A touch record saves the whole tree, and the waiting response goes to the file with it.
    DataCollection::AddInTouchData("Button_Home", "t");
    EXPECT_EQ(LogText(), R"({"tabletID":{"B":{"S":{"IN_APP_RESPONSE":[)" + response +
                             R"(],"IN_APP_TOUCH":[{"time":"t","label":"Button_Home"}]}}}})");
}

// The repeated "dog" shows that foils are neither sorted nor made unique. The last argument builds
// the test name, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Foils, DataCollectionResponseTest,
    ::testing::Values(ResponseCase{"NoFoils", {}, "[]"},
                      ResponseCase{"FoilsInListOrder", {"dog", "bat", "dog"}, R"(["dog","bat","dog"])"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DataCollectionTest, NewComponentReloadsTheFileAndDropsUnwrittenChanges) {
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    DataCollection::AddInResponseData("cat", "hat", {}, "1");
    // The second component loads the log on creation. The file still has its initial text, because
    // none of the calls above writes, so the book, section and response are gone.
    driver->engine.Find("UsageLog")->AddComponent<DataCollection>();
    EXPECT_EQ(Tree().dump(), R"({"tabletID":{}})");
}

TEST_F(DataCollectionTest, RecordsWithoutABookAndSectionAreRefused) {
    DataCollection& log = Start();
    LogCapture lines;
    // Refused with neither a book nor a section chosen; the two records after AddNewBook are
    // refused for want of a section, which makes three errors.
    DataCollection::AddInTouchData("Button_Home", "t");
    log.AddNewBook("B");
    DataCollection::AddInSectionData("in", "1");
    DataCollection::AddInResponseData("cat", "hat", {}, "1");
    EXPECT_EQ(lines.Of(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(lines.Of(LogLevel::Info).empty());
    EXPECT_EQ(LogText(), kInitialText);
}

TEST_F(DataCollectionTest, ATreeNestedPastTheLimitIsNotWrittenAndTheFileStays) {
    Start();
    // An empty array wrapped 100 times gives 101 nested arrays, well past 64 levels.
    ordered_json deep = ordered_json::array();
    for (int i = 0; i < 100; ++i)
        deep = ordered_json::array({std::move(deep)});
    LogCapture lines;
    EXPECT_FALSE(
        DataCollection::SaveLocalJSON({{"tabletID", ordered_json::object()}, {"x", std::move(deep)}}));
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(lines.Of(LogLevel::Error).size(), 1u);
    EXPECT_NE(lines.Of(LogLevel::Error)[0].find("limit of 64 levels"), std::string::npos);
    EXPECT_EQ(LogText(), kInitialText);
}

TEST_F(DataCollectionTest, RecordNeverReplacesAValueOfAnotherKind) {
    // Two values of the wrong kind: book B is a number instead of an object, and the touch list of
    // C is an object instead of an array.
    const std::string text = R"({"tabletID":{"B":5,"C":{"S":{"IN_APP_TOUCH":{"n":1}}}}})";
    WriteText(LogFile(), text);
    DataCollection& log = Start();
    LogCapture lines;
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    DataCollection::AddInTouchData("x", "t");
    log.AddNewBook("C");
    DataCollection::AddInTouchData("x", "t");
    // Five calls give four errors, and both the tree and the file stay as they were loaded.
    EXPECT_EQ(lines.Of(LogLevel::Error).size(), 4u);
    EXPECT_EQ(Tree().dump(), text);
    EXPECT_EQ(LogText(), text);
}

namespace {

struct DamagedCase {
    const char* name;
    std::string text; // the file's content; none makes it a folder, which cannot be read as a file
    bool folderInstead = false;
};

class DataCollectionDamagedTest : public DataCollectionTest,
                                  public ::testing::WithParamInterface<DamagedCase> {};

} // namespace

TEST_P(DataCollectionDamagedTest, DamagedFileIsKeptAsideWithOneWarningAndAFreshLogStarts) {
    const DamagedCase& c = GetParam();
    // The entry inside lets the end of the test prove that the folder was moved aside with its
    // contents.
    if (c.folderInstead)
        fs::create_directories(LogFile() / "inside");
    else
        WriteText(LogFile(), c.text);
    LogCapture log;
    Start();
    ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
    // The single warning is also the only line, so starting afresh logs nothing more.
    EXPECT_EQ(log.lines.size(), 1u);
    if (c.folderInstead) {
        EXPECT_NE(log.Of(LogLevel::Warning)[0].find("it is a folder, not a file"), std::string::npos)
            << log.Of(LogLevel::Warning)[0];
    }
    EXPECT_EQ(LogText(), kInitialText);
    EXPECT_EQ(Tree().dump(), R"({"tabletID":{}})");

    std::vector<std::string> names = FileNames(folder);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "JSONData.json");
    // Only the start of the name is checked, because the rest is chosen when the file is moved
    // aside.
    EXPECT_TRUE(names[1].starts_with("JSONData.json.damaged-")) << names[1];
    if (c.folderInstead)
        EXPECT_TRUE(fs::is_directory(folder / names[1] / "inside"));
    else
        EXPECT_EQ(ReadText(folder / names[1]), c.text);
}

// Covers text that does not parse, valid JSON of the wrong shape, nesting that is too deep and a
// path that is no file; each must end in the same fresh log.
INSTANTIATE_TEST_SUITE_P(
    Files, DataCollectionDamagedTest,
    ::testing::Values(DamagedCase{"Truncated", R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"t",)"},
                      DamagedCase{"Empty", ""}, DamagedCase{"NotAnObject", R"([{"tabletID":{}}])"},
                      DamagedCase{"BooksNotAnObject", R"({"tabletID":"B"})"},
                      // Writing it back would recurse once per level.
                      DamagedCase{"NestedTooDeep", R"({"tabletID":{},"x":)" + std::string(100000, '[') +
                                                       std::string(100000, ']') + "}"},
                      DamagedCase{"Unreadable", "", true}),
    [](const auto& test) { return std::string(test.param.name); });

namespace {

enum class Failure { FileSizeLimitMidWrite, ReadOnlyFolder };

class DataCollectionWriteFailureTest : public DataCollectionTest,
                                       public ::testing::WithParamInterface<Failure> {};

} // namespace

TEST_P(DataCollectionWriteFailureTest, FailedWriteLeavesThePreviousFileIntact) {
    if (GetParam() == Failure::ReadOnlyFolder && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
#ifdef __EMSCRIPTEN__
    if (GetParam() == Failure::FileSizeLimitMidWrite)
        GTEST_SKIP() << "needs RLIMIT_FSIZE: Emscripten's file system has no file-size limit";
#endif
    DataCollection& log = Start();
    log.AddNewBook("B");
    log.AddNewSection("B", "S");
    DataCollection::AddInTouchData("first", "t1");
    const std::string before = LogText();

    LogCapture lines;
    // Starts as true, so the check for false passes only if a save really reported failure.
    bool written = true;
    if (GetParam() == Failure::FileSizeLimitMidWrite) {
        // The file holds 73 bytes at this point, so the limit is 36, and the longer text with a
        // second record cannot fit.
        FileSizeLimit limit(before.size() / 2);
        DataCollection::AddInTouchData("second", "t2");
        written = DataCollection::SaveLocalJSON(*DataCollection::GetDataNode());
    } else {
        // Without write permission no file can be created in the folder or renamed into it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        DataCollection::AddInTouchData("second", "t2");
        written = DataCollection::SaveLocalJSON(*DataCollection::GetDataNode());
        // Restored before the checks, because the third record below has to be written.
        fs::permissions(folder, fs::perms::owner_all);
    }
    EXPECT_FALSE(written);
    // One error from the touch record's own save and one from the direct save.
    ASSERT_EQ(lines.Of(LogLevel::Error).size(), 2u);
    if (GetParam() == Failure::FileSizeLimitMidWrite) {
        EXPECT_NE(lines.Of(LogLevel::Error)[0].find("cannot write"), std::string::npos)
            << "it stopped part-way";
    }
    EXPECT_EQ(LogText(), before);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"JSONData.json"}) << "no temporary file is left";

    // The failed saves did not take "second" out of the tree, so the next good write brings it to
    // the file along with "third".
    DataCollection::AddInTouchData("third", "t3");
    EXPECT_EQ(LogText(), R"({"tabletID":{"B":{"S":{"IN_APP_TOUCH":[{"time":"t1","label":"first"},)"
                         R"({"time":"t2","label":"second"},{"time":"t3","label":"third"}]}}}})");
}

INSTANTIATE_TEST_SUITE_P(Writes, DataCollectionWriteFailureTest,
                         ::testing::Values(Failure::FileSizeLimitMidWrite, Failure::ReadOnlyFolder),
                         [](const auto& test) {
                             return std::string(test.param == Failure::ReadOnlyFolder
                                                    ? "ReadOnlyFolder"
                                                    : "FileSizeLimitMidWrite");
                         });

TEST_F(DataCollectionTest, FileSizeCheckerWarnsOverItsLimitAndTrimsNothing) {
    Start();
    auto& checker = driver->engine.Find("UsageLog")->AddComponent<FileSizeChecker>();
    // 10 * 1024 * 1024 bytes.
    EXPECT_EQ(checker.size10MB, 10485760);
    LogCapture log;
    checker.CheckAndReduceFileSize();
    EXPECT_TRUE(log.lines.empty());
    // One byte less than the 17 of the initial log, so the same file now counts as too large.
    checker.size10MB = 16;
    // Calls the method by its name instead of directly; the result says that the name was found.
    EXPECT_TRUE(checker.CallOperation("CheckAndReduceFileSize"));
    EXPECT_EQ(log.Of(LogLevel::Warning),
              std::vector<std::string>{"The usage log is 17 bytes, over its limit of 16 bytes"});
    EXPECT_EQ(LogText(), kInitialText);
}

TEST_F(DataCollectionTest, CheckSizeOfAMissingFileIsMinusOneWithAWarning) {
    Start();
    fs::remove(LogFile());
    LogCapture log;
    // No file can have this size, so a missing log is distinct from an empty one.
    EXPECT_EQ(DataCollection::CheckSize(), -1);
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 1u);
}

TEST_F(DataCollectionTest, CreateDirectoryIfNotPresent) {
    LogCapture log;
    const fs::path nested = root / "a" / "b" / "c";
    IOHelper::CreateDirectoryIfNotPresent(nested.string());
    EXPECT_TRUE(fs::is_directory(nested));
    WriteText(nested / "kept.txt", "x");
    // A second call on an existing folder must leave its contents alone and log nothing.
    IOHelper::CreateDirectoryIfNotPresent(nested.string());
    EXPECT_EQ(ReadText(nested / "kept.txt"), "x");
    EXPECT_TRUE(log.lines.empty());

    IOHelper::CreateDirectoryIfNotPresent((nested / "kept.txt").string());
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 1u) << "a file stands where the folder should be";
}

TEST(DataCollectionTypes, RegisterTypesMakesBothComponentsNamable) {
    // Must come before the lookups by name. The casts then check that each name gives the right
    // type, not just some component.
    DataCollection::RegisterTypes();
    EXPECT_NE(dynamic_cast<DataCollection*>(engine::ComponentRegistry::Create("DataCollection").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FileSizeChecker*>(engine::ComponentRegistry::Create("FileSizeChecker").get()),
              nullptr);
}
