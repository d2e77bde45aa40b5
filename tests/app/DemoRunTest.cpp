// The program as its users run it: the demo bundle, a script, the events file and screenshots.
#include "app/CommandLine.h"
#include "app/ReaderApp.h"
#include "app/ReaderScenes.h"
#include "engine/assets/ImageCodec.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::filesystem::path kAssets = testsupport::BinaryDir() / "app" / "StreamingAssets";
const std::filesystem::path kResources = testsupport::BinaryDir() / "app" / "Resources";

struct Event {
    std::string name;
    std::string label;
    long long section = -1;
};

std::vector<Event> ReadEvents(const std::filesystem::path& file) {
    std::vector<Event> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line);
        Event event{json.at("event").get<std::string>()};
        for (const auto& p : json.at("params")) {
            if (p.at("name") == "LABEL") event.label = p.at("value").get<std::string>();
            if (p.at("name") == "SECTION_ID") event.section = p.at("value").get<long long>();
        }
        events.push_back(event);
    }
    return events;
}

std::shared_ptr<engine::Texture> ReadPng(const std::filesystem::path& file) {
    auto bytes = engine::ReadWholeFile(file);
    if (!bytes) return nullptr;
    auto image = engine::ImageCodec::Decode(file.string(),
                                            std::vector<std::uint8_t>(bytes->begin(), bytes->end()), false);
    if (!image) return nullptr;
    return std::make_shared<engine::Texture>(*std::move(image));
}

// Pixels of the first word's box ("Kiki", bottom centre-left of the page) that are highlight yellow.
int YellowPixelsInFirstWord(const engine::Texture& image) {
    int yellow = 0;
    for (int y = 640; y < 740; ++y)
        for (int x = 300; x < 560; ++x) {
            glm::vec4 c = image.Pixel(x, y);
            // Black text on green grass has neither; on its way to yellow the text has both.
            if (c.r > 0.55f && c.g > 0.5f && c.b < 0.2f) ++yellow;
        }
    return yellow;
}

// Starts the reader in a child process, as in a real start: a window's display and graphics
// driver allocations end with it instead of being counted against this test program.
// `environment` is set (or, for an empty value, unset) in the child first. The child, or -1.
pid_t StartChild(const CommandLine& line, const std::map<std::string, std::string>& environment = {},
                 const std::filesystem::path& errorOutput = {}) {
    pid_t child = fork();
    if (child == 0) {
        for (const auto& [name, value] : environment)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        if (!errorOutput.empty()) {
            const int fd = open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(100);
        }
        _exit(RunReader(line));
    }
    return child;
}

// The child's exit status, or -1.
int WaitForChild(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int RunInChild(const CommandLine& line, const std::map<std::string, std::string>& environment = {},
               const std::filesystem::path& errorOutput = {}) {
    return WaitForChild(StartChild(line, environment, errorOutput));
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DemoRunTest : ::testing::Test {
    CommandLine Line(const std::string& script) {
        std::ofstream(folder / "script.txt") << script;
        CommandLine line;
        line.headless = true;
        line.assets = kAssets;
        line.resources = kResources;
        line.data = folder / "data";
        line.script = folder / "script.txt";
        line.eventsFile = folder / "events.jsonl";
        line.screenshotDir = folder.path();
        line.quitAfter = 60;
        return line;
    }
    testsupport::ScopedReaderState readerState;
    testsupport::TempFolder folder;
};

} // namespace

TEST_F(DemoRunTest, TapsOnAWordAnActorAndTheArrowAreReportedInOrderAndTheWordLightsUp) {
    CommandLine line = Line("wait 0.5\n"
                            "screenshot before.png\n"
                            "tap Text_Kiki\n"
                            "wait 0.6\n"
                            "screenshot highlight.png\n"
                            "wait 2\n"
                            "tap cat\n"
                            "wait 1\n"
                            "tap Button_Page_Right_Arrow\n"
                            "wait 0.5\n"
                            "quit\n");
    line.book = "Kiki_EN"; // the loader looks the name up in lower case
    line.narration = false;
    ASSERT_EQ(RunReader(line), 0);

    auto events = ReadEvents(folder / "events.jsonl");
    std::vector<std::string> touches;
    for (const auto& e : events)
        if (e.name == "IN_APP_TOUCH") touches.push_back(e.label);
    // The arrow takes its tap: the sky actor under it is not touched.
    EXPECT_EQ(touches, (std::vector<std::string>{"Button_Page_Right_Arrow", "Text_Kiki", "Graphic_cat",
                                                 "Button_Page_Right_Arrow"}));
    ASSERT_GE(events.size(), 2u);
    // The first page build reports a turn and closes a section; the tapped arrow closes page 0.
    EXPECT_EQ(events.back().name, "IN_APP_SECTION");
    EXPECT_EQ(events.back().section, 0);
    EXPECT_EQ(events[events.size() - 2].label, "Button_Page_Right_Arrow");
    EXPECT_EQ(events[events.size() - 2].section, 0);

    auto before = ReadPng(folder / "before.png");
    auto highlight = ReadPng(folder / "highlight.png");
    ASSERT_TRUE(before && highlight);
    EXPECT_EQ(YellowPixelsInFirstWord(*before), 0);
    EXPECT_GT(YellowPixelsInFirstWord(*highlight), 100);
}

TEST_F(DemoRunTest, EveryPageOfEveryDemoBookBuildsWithoutAWarning) {
    const std::vector<std::pair<std::string, int>> books = {
        {"kiki_en", 0}, {"kiki_sw", 0}, {"bird_en", 0}, {"bird_sw", 0}, {"sky_en", 0}};
    engine::HeadlessDriver driver(engine::Paths{kAssets, folder / "data", kResources});
    RegisterReaderScenes(driver.engine);
    for (const auto& [book, unused] : books) {
        engine::LogCapture log;
        ShelfManager::SelectedBookFileName() = book;
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFrames(2);
        auto* loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(LoadAssetFromJSON::storyBookJson()) << book;
        const int pages = static_cast<int>(LoadAssetFromJSON::storyBookJson()->pages->size());
        EXPECT_GE(pages, 3) << book;
        for (int page = 1; page < pages; ++page) {
            loader->LoadPage(page, nullptr);
            driver.RunFrames(2);
            EXPECT_EQ(LoadAssetFromJSON::pageNumber(), page);
            EXPECT_FALSE(loader->quibTextObjects.empty()) << book << " page " << page;
        }
        EXPECT_TRUE(log.Of(engine::LogLevel::Warning).empty())
            << book << ": " << log.Of(engine::LogLevel::Warning)[0];
        EXPECT_TRUE(log.Of(engine::LogLevel::Error).empty())
            << book << ": " << log.Of(engine::LogLevel::Error)[0];
    }
}

TEST_F(DemoRunTest, HeadlessEventTimesFollowGameTimeFromTheGivenClock) {
    CommandLine line = Line("wait 2.5\ntap LoadButton\nwait 0.5\nquit\n");
    line.clock = engine::DateTime::Parse("2026-03-04T17:06:07");
    ASSERT_EQ(RunReader(line), 0);

    std::ifstream in(folder / "events.jsonl");
    std::string text;
    ASSERT_TRUE(std::getline(in, text)) << "no shelf visit was reported";
    auto event = nlohmann::json::parse(text);
    ASSERT_EQ(event.at("event"), "IN_APP_SECTION");
    std::map<std::string, nlohmann::json> params;
    for (const auto& p : event.at("params"))
        params[p.at("name")] = p.at("value");
    // 2.5 s of the script on the shelf, to the frame, however fast the run went.
    EXPECT_NEAR(params.at("TIME_SPENT").get<double>(), 2.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(params.at("TIME_ENTER"), "3/4/2026 5:06:07 PM");
}

TEST_F(DemoRunTest, WaitsInARowLastWhatTheySayToTheFrame) {
    struct Case {
        const char* name;
        std::string waits;
    };
    std::string tenSeconds, halvesAroundAScreenshot;
    for (int i = 0; i < 10; ++i)
        tenSeconds += "wait 1\n";
    for (int i = 0; i < 20; ++i)
        halvesAroundAScreenshot += i == 10 ? "screenshot half.png\nwait 0.5\n" : "wait 0.5\n";
    const Case cases[] = {
        {"one wait", "wait 10\n"},
        {"ten waits", tenSeconds},
        {"twenty halves, a screenshot between", halvesAroundAScreenshot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readerState.Renew();
        CommandLine line = Line(c.waits + "tap LoadButton\nquit\n");
        line.eventsFile = folder / (std::string(c.name) + ".jsonl");
        ASSERT_EQ(RunReader(line), 0);
        std::ifstream in(*line.eventsFile);
        std::string text;
        ASSERT_TRUE(std::getline(in, text)) << "no shelf visit was reported";
        const auto visit = nlohmann::json::parse(text);
        double spent = -1;
        for (const auto& p : visit.at("params"))
            if (p.at("name") == "TIME_SPENT") spent = p.at("value").get<double>();
        // The press comes in the frame that ends at 10 s; one frame off is 1/60 s.
        EXPECT_NEAR(spent, 10.0, 0.25 / 60);
    }
}

TEST_F(DemoRunTest, FileOptionsMakeTheFoldersTheirFilesGoIn) {
    CommandLine line = Line("frames 2\nscreenshot shot.png\nquit\n");
    const std::filesystem::path missing = folder / "not" / "yet";
    line.logFile = missing / "log" / "run.log";
    line.recordAudio = missing / "sound" / "run.wav";
    line.eventsFile = missing / "events" / "run.jsonl";
    line.screenshotDir = missing / "shots";
    ASSERT_EQ(RunReader(line), 0);
    for (const auto& file :
         {*line.logFile, *line.recordAudio, *line.eventsFile, *line.screenshotDir / "shot.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_GT(std::filesystem::file_size(*line.recordAudio), 44u) << "a header and some sound";
}

// A tablet of another shape shows the whole 16:10 page between bands, as a window and the browser
// do: every control of the shelf is on the screen and takes its tap.
TEST_F(DemoRunTest, OnAScreenOfAnotherShapeTheShelfShowsWholeAndItsButtonsTakeTaps) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        glm::ivec2 page; // the letterboxed page: the screenshots' size
    };
    const Case cases[] = {
        {"portrait", {800, 1280}, {800, 500}},
        {"four by three", {1024, 768}, {1024, 640}},
    };
    const std::regex tapLine(R"re(Script taps "([^"]+)" at (-?[\d.]+), (-?[\d.]+))re");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readerState.Renew();
        CommandLine line = Line("wait 2\nscreenshot shelf.png\ntap Language_sw\nwait 1\n"
                                "tap AutoNarrateButton\nwait 1\ntap LoadButton\nwait 5\n"
                                "screenshot book.png\nquit\n");
        line.size = c.screen;
        line.data = folder / c.name / "data";
        line.screenshotDir = folder / c.name;
        engine::LogCapture log;
        ASSERT_EQ(RunReader(line), 0);

        std::map<std::string, glm::vec2> taps;
        for (const auto& l : log.lines)
            if (std::smatch m; std::regex_search(l.text, m, tapLine))
                taps[m[1]] = {std::stof(m[2]), std::stof(m[3])};
        for (const char* name : {"Language_sw", "AutoNarrateButton", "LoadButton"}) {
            ASSERT_TRUE(taps.count(name)) << name;
            const glm::vec2 at = taps[name];
            EXPECT_TRUE(at.x >= 0 && at.x < c.page.x && at.y >= 0 && at.y < c.page.y)
                << name << " at " << at.x << ", " << at.y;
        }
        // The picker chose Swahili, the sound button turned narration off, the play button opened it.
        EXPECT_EQ(ShelfManager::SelectedBookFileName(), "kiki_sw");
        EXPECT_FALSE(ShelfManager::AutoNarrate());
        EXPECT_TRUE(LoadAssetFromJSON::storyBookJson()) << "the book did not open";
        for (const char* shot : {"shelf.png", "book.png"}) {
            auto image = ReadPng(folder / c.name / shot);
            ASSERT_TRUE(image) << shot;
            EXPECT_EQ(glm::ivec2(image->width, image->height), c.page) << shot;
        }
    }
}

TEST_F(DemoRunTest, ABadScriptLineStopsTheRunWithItsLineNumber) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "captures standard error: a WebAssembly program's goes to node's console, which "
                    "no descriptor redirects";
#endif
    CommandLine line = Line("wait 1\ntap\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunReader(line), 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 2: tap needs X Y or an object name"), std::string::npos) << err;
}

TEST_F(DemoRunTest, AWindowUnderAVirtualDisplayShowsThePage) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and a display: a WebAssembly program is one process, under node "
                    "without a window";
#endif
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (the test command runs the tests under xvfb-run)";
    CommandLine line = Line("frames 10\nscreenshot window.png\nframes 2\nquit\n");
    line.headless = false;
    line.book = "kiki_en";
    ASSERT_EQ(RunInChild(line), 0);
    auto shot = ReadPng(folder / "window.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 800);
    // Not blank: the sky at the top and the grass at the bottom differ.
    glm::vec4 sky = shot->Pixel(640, 40), grass = shot->Pixel(640, 600);
    EXPECT_GT(sky.b, 0.7f);
    EXPECT_GT(grass.g, grass.b + 0.2f);
}

// Pixels whose colour differs by more than a shade (any channel above 96 of 255).
int PixelsThatDiffer(const engine::Texture& a, const engine::Texture& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 96) {
                ++count;
                break;
            }
    return count;
}

TEST_F(DemoRunTest, AWindowThatWaitsWhileNothingMovesShowsAndReportsWhatOneThatDrawsEveryFrameDoes) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (the test command runs the tests under xvfb-run)";
    // Screenshots where nothing moves any more; before each, taps that start sounds, tweens and
    // page turns, and waits long enough for them to end and for the loop to sleep. Waits count
    // game time, which in a window advances by the frames' real lengths, so however long the frames
    // of a busy machine take, what is drawn at the end of a wait is the same.
    const std::string script = "wait 1\ntap Button_Page_Right_Arrow\nwait 1\nscreenshot page1.png\n"
                               "tap Text_sees\nwait 2.5\nscreenshot word.png\n"
                               "tap ball\nwait 3\nscreenshot actor.png\n"
                               "tap Button_Page_Right_Arrow\nwait 1\nscreenshot page2.png\nquit\n";
    const std::vector<std::string> shots = {"page1.png", "word.png", "actor.png", "page2.png"};
    struct Run {
        CommandLine line;
        pid_t child = -1;
        std::vector<std::string> events;
        std::map<std::string, std::shared_ptr<engine::Texture>> shots;
    };
    auto start = [&](bool drawEveryFrame, const std::string& name) {
        Run run{.line = Line(script)};
        run.line.headless = false;
        run.line.book = "kiki_en";
        run.line.narration = false;
        run.line.drawEveryFrame = drawEveryFrame;
        run.line.data = folder / (name + "-data");
        run.line.eventsFile = folder / (name + "-events.jsonl");
        run.line.screenshotDir = folder / name;
        run.child = StartChild(run.line);
        return run;
    };
    auto finish = [&](Run& run) {
        EXPECT_EQ(WaitForChild(run.child), 0) << run.line.screenshotDir->string();
        for (const auto& e : ReadEvents(*run.line.eventsFile))
            run.events.push_back(e.name + " " + e.label + " " + std::to_string(e.section));
        for (const auto& shot : shots)
            run.shots[shot] = ReadPng(*run.line.screenshotDir / shot);
    };
    // Side by side: each window keeps its own clock.
    Run everyFrame = start(true, "every-frame");
    Run waiting = start(false, "waiting");
    finish(everyFrame);
    finish(waiting);

    EXPECT_GE(everyFrame.events.size(), 5u);
    EXPECT_EQ(waiting.events, everyFrame.events);
    for (const auto& shot : shots) {
        const auto& drawn = everyFrame.shots.at(shot);
        const auto& waited = waiting.shots.at(shot);
        ASSERT_TRUE(drawn && waited) << shot;
        ASSERT_EQ(drawn->width, waited->width) << shot;
        ASSERT_EQ(drawn->height, waited->height) << shot;
        // A frame not drawn, or a tap's tween moved on by a whole sleep, differs at thousands.
        EXPECT_EQ(PixelsThatDiffer(*drawn, *waited), 0) << shot;
    }
}

TEST_F(DemoRunTest, TheSoundLibrarysOwnMessagesGoToTheLogFileAtDebugLevelNotToStandardError) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and a display: a WebAssembly program is one process, under node "
                    "without a window";
#endif
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (the test command runs the tests under xvfb-run)";
    CommandLine line = Line("frames 2\nquit\n");
    line.headless = false;
    line.logFile = folder / "log.txt";
    // A sound device no machine has: ALSA complains of it on its own, and the reader warns once.
    const std::map<std::string, std::string> noSuchDevice{{"SDL_AUDIODRIVER", "alsa"},
                                                          {"AUDIODEV", "picturebook-no-such-device"}};
    ASSERT_EQ(RunInChild(line, noSuchDevice, folder / "stderr.txt"), 0);
    const std::string log = ReadText(folder / "log.txt");
    if (log.find("the audio system cannot start") != std::string::npos)
        GTEST_SKIP() << "SDL has no ALSA driver here: " << log;
    const std::string printed = ReadText(folder / "stderr.txt");
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_NE(printed.find("warning\tNo sound: the audio device cannot be opened"), std::string::npos)
        << printed;
    EXPECT_NE(log.find("debug\tALSA lib "), std::string::npos) << log;
    EXPECT_NE(log.find("picturebook-no-such-device"), std::string::npos) << log;
    EXPECT_EQ(log.find("warning\tNo sound: "), log.rfind("warning\tNo sound: ")) << log;
}

TEST_F(DemoRunTest, WithoutADisplayTheWindowRunFailsWithOneLineThatNamesHeadless) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork() and the child's standard error: a WebAssembly program is one process";
#endif
    CommandLine line = Line("frames 2\nquit\n");
    line.headless = false;
    // No display of any kind, and no driver asked for: SDL must not settle for one that shows nothing.
    const std::map<std::string, std::string> noDisplay{
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    ASSERT_EQ(RunInChild(line, noDisplay, folder / "stderr.txt"), 1);
    // The display libraries SDL tries may print lines of their own; the program says one.
    std::istringstream error(ReadText(folder / "stderr.txt"));
    std::vector<std::string> ours;
    for (std::string text; std::getline(error, text);)
        if (text.rfind("picturebook:", 0) == 0) ours.push_back(text);
    ASSERT_EQ(ours.size(), 1u) << error.str();
    EXPECT_NE(ours[0].find("no display"), std::string::npos) << ours[0];
    EXPECT_NE(ours[0].find("--headless"), std::string::npos) << ours[0];
}
