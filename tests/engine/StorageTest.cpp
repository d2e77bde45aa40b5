#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/RegularFile.h"
#include "support/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

using testsupport::TempFolder;

TEST(PreferencesTest, ValuesSurviveANewStore) {
    TempFolder folder;
    {
        Preferences prefs(folder.path() / "preferences.json");
        EXPECT_EQ(prefs.GetInt("reader_language", 7), 7);
        prefs.SetInt("reader_language", 1);
    }
    Preferences again(folder.path() / "preferences.json");
    EXPECT_TRUE(again.HasKey("reader_language"));
    EXPECT_EQ(again.GetInt("reader_language"), 1);
}

TEST(PreferencesTest, TextsSurviveANewStoreBesideIntegers) {
    TempFolder folder;
    {
        Preferences prefs(folder.path() / "preferences.json");
        prefs.SetString("collector", "https://example.org");
        prefs.SetInt("reader_language", 1);
    }
    Preferences again(folder.path() / "preferences.json");
    EXPECT_EQ(again.GetString("collector"), "https://example.org");
    EXPECT_EQ(again.GetInt("reader_language"), 1);
    // A getter of the other kind gives its default.
    EXPECT_EQ(again.GetInt("collector", 7), 7);
    EXPECT_EQ(again.GetString("reader_language", "none"), "none");
    // A write key among them is nobody else's to read.
    const auto perms = fs::status(folder.path() / "preferences.json").permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST(PreferencesTest, DamagedFileIsKeptAsideWithOneWarningAndDefaultsAreUsed) {
    TempFolder folder;
    fs::path file = folder.path() / "preferences.json";
    // Numbers an int cannot hold would read as another value (4294967296 as 0) and be written back.
    for (const char* damaged : {"{\"reader_language\": 1", "[1, 2]", "{\"reader_language\": 1.5}",
                                "{\"reader_language\": [\"one\"]}", "{\"reader_language\": 4294967296}",
                                "{\"reader_language\": -2147483649}"}) {
        {
            std::ofstream out(file);
            out << damaged;
        }
        LogCapture log;
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("reader_language", 0), 0) << damaged;
        EXPECT_EQ(log.Of(LogLevel::Warning).size(), 1u) << damaged;
        EXPECT_FALSE(fs::exists(file)) << "the damaged file was moved, not overwritten";
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("preferences.json.damaged-") &&
                ReadWholeFile(entry.path()) == std::string(damaged))
                ++kept;
        EXPECT_EQ(kept, 1) << damaged;
    }
}

TEST(PreferencesTest, AFolderInPlaceOfTheFileIsKeptAsideWithAWarningThatSaysSo) {
    TempFolder folder;
    fs::path file = folder.path() / "preferences.json";
    fs::create_directories(file / "inside");
    LogCapture log;
    Preferences prefs(file);
    ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Of(LogLevel::Warning)[0].find("it is a folder, not a file"), std::string::npos)
        << log.Of(LogLevel::Warning)[0];
    prefs.SetInt("reader_language", 1);
    EXPECT_EQ(Preferences(file).GetInt("reader_language"), 1);
}

TEST(PreferencesTest, UnwritableFolderWarnsOnceAndKeepsValuesForTheRun) {
    TempFolder folder;
    // A path below a regular file can never be created, whoever runs the test.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    LogCapture log;
    Preferences prefs(folder.path() / "not-a-folder" / "preferences.json");
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    EXPECT_EQ(prefs.GetInt("b"), 2);
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 1u);
}

TEST(AtomicFileTest, FailedWriteLeavesThePreviousFile) {
    TempFolder folder;
    fs::path file = folder.path() / "data.json";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    // The temporary file's place is taken by a folder, so the write fails before the rename.
    fs::create_directories(fs::path(file.string() + ".tmp-" + std::to_string(::getpid())));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(file), "old");
}

namespace {

#ifndef __EMSCRIPTEN__
// A call that blocks ends the test program with a line, instead of hanging until ctest's timeout.
class BlockGuard {
public:
    explicit BlockGuard(unsigned seconds) {
        std::signal(SIGALRM, [](int) {
            const char text[] = "blocked: the file was waited on instead of refused\n";
            [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
            _exit(1);
        });
        ::alarm(seconds);
    }
    ~BlockGuard() { ::alarm(0); }
};
#endif

struct NotAFile {
    const char* name;
    // Makes the thing in the folder and gives its path; none when this platform cannot.
    std::function<std::optional<fs::path>(const fs::path& folder)> make;
    const char* reason;
};

const NotAFile kNotFiles[] = {
    {"Folder",
     [](const fs::path& folder) -> std::optional<fs::path> {
         fs::create_directories(folder / "data.json" / "inside");
         return folder / "data.json";
     },
     "it is a folder, not a file"},
    {"NamedPipe",
     []([[maybe_unused]] const fs::path& folder) -> std::optional<fs::path> {
#ifdef __EMSCRIPTEN__
         // Emscripten's mkfifo makes no pipe on the host's files; a browser's data folder has none.
         return std::nullopt;
#else
         if (::mkfifo((folder / "data.json").c_str(), 0600) != 0) return std::nullopt;
         return folder / "data.json";
#endif
     },
     "it is a named pipe, not a regular file"},
    {"EndlessDevice",
     [](const fs::path&) -> std::optional<fs::path> {
         if (!fs::is_character_file("/dev/zero")) return std::nullopt;
         return fs::path("/dev/zero");
     },
     "it is a character device, not a regular file"},
};

class NotARegularFile : public ::testing::TestWithParam<NotAFile> {};

} // namespace

// Read or appended to, a pipe would block the reader until someone comes to its other end and a
// device would feed it without end: neither is opened.
TEST_P(NotARegularFile, IsRefusedAtOnceWithWhatItIs) {
    TempFolder folder;
    const auto file = GetParam().make(folder.path());
    if (!file) GTEST_SKIP() << "this file system has no " << GetParam().name;
#ifndef __EMSCRIPTEN__
    BlockGuard guard(10);
#endif
    auto text = ReadRegularFile(*file);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), GetParam().reason);
    EXPECT_FALSE(ReadWholeFile(*file));
    auto out = OpenRegularFileToAppend(*file);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile, ::testing::ValuesIn(kNotFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RegularFileTest, AFileOverItsLimitIsRefusedWithItsSizeAndTheLimit) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder / "limit.txt", std::string(16, 'x')));
    ASSERT_TRUE(WriteFileAtomically(folder / "over.txt", std::string(17, 'x')));
    EXPECT_EQ(ReadRegularFile(folder / "limit.txt", 16).value_or("<refused>"), std::string(16, 'x'));
    auto over = ReadRegularFile(folder / "over.txt", 16);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "it is 17 bytes, over the limit of 16 bytes");
#ifndef __EMSCRIPTEN__
    // A file whose size says nothing of what it holds is cut off at the limit all the same.
    auto unsized = ReadRegularFile("/proc/self/maps", 16);
    ASSERT_FALSE(unsized);
    EXPECT_EQ(unsized.error(), "it is more than 16 bytes, over the limit of 16 bytes");
#endif
}

TEST(RegularFileTest, AppendingCreatesAMissingFileAndKeepsWhatAFileHolds) {
    TempFolder folder;
    for (const char* line : {"one\n", "two\n"}) {
        auto out = OpenRegularFileToAppend(folder / "events.jsonl");
        ASSERT_TRUE(out) << out.error();
        *out << line;
    }
    EXPECT_EQ(ReadWholeFile(folder / "events.jsonl"), "one\ntwo\n");
}

TEST(LogTest, PlaceholdersAreFilledInOrder) {
    EXPECT_EQ(Format("({0}) failed to perform Performance of type ({1})!", "cat", "Move"),
              "(cat) failed to perform Performance of type (Move)!");
    EXPECT_EQ(Format("{1} {0} {2}", 3, 1.5f, true), "1.5 3 True");
    EXPECT_EQ(Format("page {0} of {1}", 7), "page 7 of {1}");
    LogCapture log;
    Log::Warning("Invalid {0}", -1);
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Warning, "Invalid -1"}}));
}

// An installed program (bin/picturebook) finds its folders in ../share/<app>/; one in a build tree
// finds them next to itself, and that wins when both exist.
TEST(PathsTest, DefaultFoldersAreNextToTheProgramOrInTheInstalledShareFolder) {
    const std::filesystem::path program = engine::Paths::ProgramFolder();
    const std::string app = "paths-test-" + std::to_string(getpid());
    const std::filesystem::path share = program.parent_path() / "share" / app;
    std::filesystem::create_directories(share / "Resources");
    const std::filesystem::path beside = program / ("Beside-" + app);

    EXPECT_EQ(engine::Paths::BesideProgram(app, "Resources"), share / "Resources");
    // Nothing in either place: next to the program, where a build puts it.
    EXPECT_EQ(engine::Paths::BesideProgram(app, "StreamingAssets"), program / "StreamingAssets");
    std::filesystem::create_directories(beside);
    std::filesystem::create_directories(share / beside.filename());
    EXPECT_EQ(engine::Paths::BesideProgram(app, beside.filename().string()), beside);

    std::filesystem::remove_all(share);
    std::filesystem::remove_all(beside);
    std::error_code ec; // the share folder goes only when nothing else is in it
    std::filesystem::remove(program.parent_path() / "share", ec);
}
