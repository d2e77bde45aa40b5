// What a run does with data files and scripts that are not what they seem: a named pipe, an
// endless device, a folder, a file too large. Each run is a child process that must end in time.
#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/ReaderApp.h"
#include "support/SourceTree.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifndef __EMSCRIPTEN__
const fs::path kAssets = testsupport::BinaryDir() / "app" / "StreamingAssets";
const fs::path kResources = testsupport::BinaryDir() / "app" / "Resources";
constexpr long kMaxGrowthBytes = 300L << 20;
// Far more than a one-second headless run needs, even under the sanitizers on a busy machine.
constexpr auto kTimeLimit = std::chrono::seconds(60);

CommandLine Line(const testsupport::TempFolder& folder) {
    CommandLine line;
    line.headless = true;
    line.assets = kAssets;
    line.resources = kResources;
    line.data = folder / "data";
    line.logFile = folder / "log.txt";
    line.book = "sky_en";
    line.quitAfter = 1;
    return line;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct Ended {
    bool inTime = false;
    int status = -1; // the exit status; -1 when it died of a signal
    long peakGrowthBytes = 0;
};

// Runs the reader in a child with its standard error in `errorOutput`; one still running after
// kTimeLimit is killed.
Ended RunInTime(const CommandLine& line, const fs::path& errorOutput) {
    const long before = ResidentBytes();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(100);
        _exit(RunReader(line));
    }
    Ended ended;
    if (child < 0) return ended;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended.inTime = true;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.peakGrowthBytes = usage.ru_maxrss * 1024L - before;
    return ended;
}
#endif

struct DataFile {
    const char* name;
    const char* file;
    bool keptAside; // as a damaged file is; else refused and left where it is
};

const DataFile kDataFiles[] = {
    {"Preferences", "preferences.json", true},
    {"UsageLog", "JSONData.json", true},
    // The sink appends to it; the events are in the store all the same.
    {"EventsFile", "analytics-events.jsonl", false},
};

class NamedPipeInTheDataFolder : public ::testing::TestWithParam<DataFile> {};

struct BadScript {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    std::string reason;
};

const BadScript kBadScripts[] = {
    {"Folder",
     [](const fs::path& folder) {
         fs::create_directories(folder / "script");
         return folder / "script";
     },
     "it is a folder, not a file"},
    {"NamedPipe",
     [](const fs::path& folder) {
         mkfifo((folder / "script.txt").c_str(), 0600);
         return folder / "script.txt";
     },
     "it is a named pipe, not a regular file"},
    {"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); },
     "it is a character device, not a regular file"},
    {"OverTheLimit",
     [](const fs::path& folder) {
         std::ofstream(folder / "script.txt") << std::string(InputScript::kMaxBytes + 1, '#');
         return folder / "script.txt";
     },
     "it is " + std::to_string(InputScript::kMaxBytes + 1) + " bytes, over the limit of " +
         std::to_string(InputScript::kMaxBytes) + " bytes"},
};

class ScriptThatIsNotAScript : public ::testing::TestWithParam<BadScript> {};

} // namespace

TEST_P(NamedPipeInTheDataFolder, IsRefusedWithOneLineAndNothingWaitsOnIt) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and named pipes: a WebAssembly program is one process";
#else
    const DataFile& c = GetParam();
    testsupport::TempFolder folder;
    fs::create_directories(folder / "data");
    const fs::path pipe = folder / "data" / c.file;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);

    const Ended ended = RunInTime(Line(folder), folder / "stderr.txt");
    ASSERT_TRUE(ended.inTime) << "the reader waited on the named pipe " << c.file;
    EXPECT_EQ(ended.status, 0);
    EXPECT_LT(ended.peakGrowthBytes, kMaxGrowthBytes)
        << "peak memory grew by " << (ended.peakGrowthBytes >> 20) << " MiB";

    std::vector<std::string> said;
    for (const std::string& text : Lines(folder / "log.txt"))
        if (text.find("named pipe") != std::string::npos) said.push_back(text);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("warning\t")) << said[0];
    EXPECT_NE(said[0].find(pipe.string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("it is a named pipe, not a regular file"), std::string::npos) << said[0];

    int pipesAside = 0;
    for (const auto& entry : fs::directory_iterator(folder / "data"))
        if (entry.path().filename().string().starts_with(std::string(c.file) + ".damaged-") &&
            entry.is_fifo())
            ++pipesAside;
    EXPECT_EQ(pipesAside, c.keptAside ? 1 : 0);
    EXPECT_EQ(fs::is_fifo(pipe), !c.keptAside);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, NamedPipeInTheDataFolder, ::testing::ValuesIn(kDataFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(ScriptThatIsNotAScript, StopsTheRunAtOnceAsABadArgumentWithOneLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and the child's standard error: a WebAssembly program is one process";
#else
    const BadScript& c = GetParam();
    testsupport::TempFolder folder;
    CommandLine line = Line(folder);
    line.script = c.make(folder.path());

    const Ended ended = RunInTime(line, folder / "stderr.txt");
    ASSERT_TRUE(ended.inTime) << "the reader waited on the script " << *line.script;
    EXPECT_EQ(ended.status, 2);
    EXPECT_LT(ended.peakGrowthBytes, kMaxGrowthBytes)
        << "peak memory grew by " << (ended.peakGrowthBytes >> 20) << " MiB";
    std::vector<std::string> ours;
    for (const std::string& text : Lines(folder / "stderr.txt"))
        if (text.starts_with("picturebook:")) ours.push_back(text);
    EXPECT_EQ(ours, std::vector<std::string>{"picturebook: " + line.script->string() + ": " + c.reason});
#endif
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptThatIsNotAScript, ::testing::ValuesIn(kBadScripts),
                         [](const auto& test) { return std::string(test.param.name); });
