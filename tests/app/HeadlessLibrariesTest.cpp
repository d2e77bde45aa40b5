// A headless run, from its start through its first drawn page to its end, loads none of the
// windowing libraries: the build's SDL2 loads its video and sound back ends only when a window or a
// sound device asks for them.
#include "support/SourceTree.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

#ifndef __EMSCRIPTEN__
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#endif

TEST(HeadlessLibrariesTest, AHeadlessRunToTheFirstDrawnPageLoadsNoWindowingLibrary) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP()
        << "starts the desktop program: a WebAssembly program is one process, with no shared libraries";
#elif defined(PICTUREBOOK_SYSTEM_SDL2)
    GTEST_SKIP() << "built with the system's SDL2, which links its windowing libraries";
#else
    testsupport::TempFolder folder;
    std::ofstream(folder / "script.txt") << "frames 1\nscreenshot first.png\nquit\n";
    const std::string program = (testsupport::BinaryDir() / "app" / "picturebook").string();
    const std::string data = (folder / "data").string(), script = (folder / "script.txt").string();
    // The dynamic loader names every library it loads, at start or later, in loaded.<pid>.
    const pid_t child = fork();
    if (child == 0) {
        setenv("LD_DEBUG", "files", 1);
        setenv("LD_DEBUG_OUTPUT", (folder / "loaded").c_str(), 1);
        execl(program.c_str(), program.c_str(), "--headless", "--book", "kiki_en", "--data", data.c_str(),
              "--script", script.c_str(), "--screenshot-dir", folder.path().c_str(), nullptr);
        _exit(127);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    ASSERT_TRUE(std::filesystem::exists(folder / "first.png"));

    std::set<std::string> loaded;
    const std::regex named(R"(file=([^ ]+) +\[)");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().rfind("loaded.", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, named)) loaded.insert(match[1].str());
    }
    ASSERT_TRUE(loaded.count("libSDL2-2.0.so.0")) << "the loader's list names no SDL2";
    const std::regex windowing(
        R"(^lib(X[a-z0-9]|xcb|wayland-|decor-|drm\.|gbm\.|xkbcommon|pulse|samplerate|GL|EGL))");
    std::string found;
    for (const std::string& name : loaded)
        if (std::regex_search(name, windowing)) found += " " + name;
    EXPECT_TRUE(found.empty()) << "loaded by a headless run:" << found;
#endif
}
