#include "QuietLog.h"
#include "app/ReaderScenes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TtfFontMetric.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "shelf/ShelfManager.h"
#include "support/MainCamera.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Used both as the book's text size and in MeasureWords, so the font-only times can be set against
// the page turns.
constexpr int kFontSize = 30;

// Each word's stretch of the narration, and the narration's sample rate (silence: it is not played).
constexpr std::size_t kWordMs = 40;
constexpr int kNarrationRate = 8000;

// Page building logs a few lines for scene parts a benchmark leaves out (no dispatcher object).
struct PageShape {
    int actors;
    int stanzas;
    int wordsPerStanza;
};
constexpr PageShape kTypical{8, 3, 8};
constexpr PageShape kLarge{60, 10, 30};
// The same stanzas without actors: the share of the words in a page turn.
constexpr PageShape kTypicalText{0, 3, 8};
constexpr PageShape kLargeText{0, 10, 30};

// Cycles through 27 sample words: the 24 words of a typical page are all different entries, while
// the 300 of a large one go round eleven times and then take three more.
std::vector<std::string> WordsOf(const PageShape& shape) {
    static const char* sample[] = {"The",   "little", "cat",   "sat",  "on",    "a",     "big",
                                   "red",   "mat.",   "Look",  "at",   "the",   "moon!", "Mama",
                                   "said,", "Come",   "home",  "now.", "Twiga", "ana",   "shingo",
                                   "ndefu", "sana.",  "Birds", "sing", "in",    "trees"};
    std::vector<std::string> words;
    for (int i = 0; i < shape.stanzas * shape.wordsPerStanza; ++i)
        words.emplace_back(sample[i % std::size(sample)]);
    return words;
}

json PageOf(const PageShape& shape) {
    json page = {{"script", "GSManager"}, {"audioFile", "narration"}, {"gameObjects", json::array()}};
    for (int i = 0; i < shape.actors; ++i) {
        json actor = {{"imageName", "actor" + std::to_string(i % 8)},
                      {"label", "actor" + std::to_string(i)},
                      // Apart from each other: overlapping outlines would make every frame's
                      // trigger contacts, not the page build, the cost of a run.
                      {"posX", 1.4 * (i % 10) - 7},
                      {"posY", 1.4 * (i / 10) - 3.5},
                      {"scaleX", 1},
                      {"scaleY", 1},
                      {"orderInLayer", i}};
        if (i % 2 == 0) actor["Animations"] = {"walk", "jump"};
        page["gameObjects"].push_back(actor);
    }
    const auto words = WordsOf(shape);
    for (int s = 0; s < shape.stanzas; ++s) {
        std::string text;
        for (int w = 0; w < shape.wordsPerStanza; ++w)
            text += (w ? " " : "") + words[static_cast<std::size_t>(s * shape.wordsPerStanza + w)];
        page["texts"].push_back({{"text", text}});
    }
    for (std::size_t w = 0; w < words.size(); ++w)
        page["timestamps"].push_back({{"start", kWordMs * w},
                                      {"end", kWordMs * w + kWordMs / 2},
                                      {"audio", "word" + std::to_string(w % 4)}});
    return page;
}

std::shared_ptr<engine::AssetBundle> BookBundle(const PageShape& shape) {
    engine::BundleWriter writer;
    writer.Add("sprites/disc.png", testsupport::PngBytes(testsupport::TestImage::Disc(
                                       128, 60, {200 / 255.0f, 120 / 255.0f, 40 / 255.0f, 1})));
    for (int i = 0; i < 8; ++i)
        writer.Add("templates/actor" + std::to_string(i) + ".json",
                   json{{"name", "actor"}, {"spriteRenderer", {{"sprite", "disc"}}}}.dump());
    writer.Add("animations/walk.json", json{{"frames", {"disc", "disc"}}, {"secondsPerFrame", 0.1}}.dump());
    writer.Add("animations/jump.json", json{{"frames", {"disc"}}, {"secondsPerFrame", 0.1}}.dump());
    // Long enough for every word: a word past its narration would be a mistake logged each turn.
    const auto words = WordsOf(shape).size();
    writer.Add("audio/narration.wav",
               testsupport::WavBytes(std::vector<float>(kNarrationRate * kWordMs * (words + 1) / 1000, 0.0f),
                                     kNarrationRate));
    for (int i = 0; i < 4; ++i)
        writer.Add("audio/word" + std::to_string(i) + ".wav",
                   testsupport::WavBytes(std::vector<float>(2205, 0.0f), 22050));
    // Two pages of the same shape: every turn tears one down and builds the other.
    const json book = {{"id", 1},
                       {"textStartPositionY", 300},
                       {"textFontSize", kFontSize},
                       {"pages", {PageOf(shape), PageOf(shape)}}};
    writer.Add("text/book.json", book.dump());
    return engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "bench-book");
}

// The book scene with page 0 built.
struct BookScene {
    explicit BookScene(const PageShape& shape) {
        engine::RegisterEngineComponentTypes();
        RegisterRuntimeComponentTypes();
        ShelfManager::SelectedBookFileName() = "book";
        ShelfManager::AutoNarrate() = false;
        ShelfManager::LoadedAssetBundle() = BookBundle(shape);
        driver.engine.RegisterScene("book", [](engine::Scene& scene) {
            testsupport::AddMainCamera(scene);
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            auto& stanzas = canvas.AddComponent<GStanzaManager>();
            canvas.AddComponent<LoadAssetFromJSON>().stanzaManager = &stanzas;
        });
        driver.engine.LoadSceneNow("book");
        loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        driver.RunFrames(1);
    }
    static engine::Paths BuiltInResources() {
        engine::Paths paths;
        // The source tree's resources folder, found from this file (the build passes absolute paths).
        paths.resources = testsupport::SourceDir() / "resources";
        return paths;
    }

    // Member order matters. The log is silenced before the driver is built and until after it is
    // destroyed, and readerState exists before the constructor body changes ShelfManager's static
    // members and outlives the driver too.
    QuietLog quiet;
    testsupport::ScopedReaderState readerState;
    engine::HeadlessDriver driver{BuiltInResources()};
    LoadAssetFromJSON* loader = nullptr;
};

// Page 0 is already built, so the turns go to 1, 0, 1 and so on, and each iteration replaces the
// page that is showing. Building the scene happens before the loop and is not timed.
void TurnPages(benchmark::State& state, const PageShape& shape) {
    BookScene book(shape);
    int next = 1;
    for (auto _ : state) {
        book.loader->LoadPage(next);
        // Only LoadPage is timed. The frame below runs off the clock, yet it must run each round
        // so that destroyed objects do not pile up across iterations.
        state.PauseTiming();
        next = 1 - next;
        book.driver.RunFrames(1); // the new page starts; destroyed objects are released
        state.ResumeTiming();
    }
    state.counters["actors"] = static_cast<double>(book.loader->quibGraphicObjects.size());
    state.counters["words"] = static_cast<double>(book.loader->quibTextObjects.size());
}

// One iteration measures each word of the page once, so its time covers the words of a whole page
// and can be compared with a text-only turn.
void MeasureWords(benchmark::State& state, const PageShape& shape) {
    const engine::TtfFontMetric andika;
    const auto words = WordsOf(shape);
    benchmark::DoNotOptimize(andika.Measure("", kFontSize, "warm")); // opens the font once
    for (auto _ : state)
        for (const std::string& word : words)
            benchmark::DoNotOptimize(andika.Measure("", kFontSize, word));
    state.counters["words"] = static_cast<double>(words.size());
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The font floor: CPU seconds to measure each of a page's words once with Andika.
double FontFloorSeconds(const PageShape& shape) {
    const engine::TtfFontMetric andika;
    const auto words = WordsOf(shape);
    benchmark::DoNotOptimize(andika.Measure("", kFontSize, "warm"));
    constexpr int kRounds = 500;
    const double start = CpuSeconds();
    for (int round = 0; round < kRounds; ++round)
        for (const std::string& word : words)
            benchmark::DoNotOptimize(andika.Measure("", kFontSize, word));
    return (CpuSeconds() - start) / kRounds;
}

// The program's own book scene (arrows, dispatcher, event system, analytics) on the same book.
struct ProgramBook {
    explicit ProgramBook(const PageShape& shape) {
        ShelfManager::SelectedBookFileName() = "book";
        ShelfManager::AutoNarrate() = false;
        ShelfManager::LoadedAssetBundle() = BookBundle(shape);
        RegisterReaderScenes(driver.engine);
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFrames(2);
    }
    LoadAssetFromJSON& loader() { return *driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>(); }
    // The middle of a control on the screen (the left arrow is hidden on the first page).
    glm::vec2 ScreenOf(const engine::GameObject& control) {
        const auto corners = engine::RectTransform::Of(control)->GetWorldCorners();
        const glm::vec3 screen =
            driver.engine.mainCamera()->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        return {screen.x, screen.y};
    }

    QuietLog quiet;
    testsupport::ScopedReaderState readerState;
    engine::HeadlessDriver driver{{std::filesystem::temp_directory_path() / "picturebook-bench",
                                   std::filesystem::temp_directory_path() / "picturebook-bench",
                                   testsupport::SourceDir() / "resources"}};
};

// Out of line, so that a profiler can collect this part alone (callgrind --toggle-collect=*TapTurn*).
[[gnu::noinline]] void TapTurn(ProgramBook& book, glm::vec2 arrow, const engine::Renderer& renderer) {
    book.driver.Tap(arrow);
    book.driver.RunFrames(1);
    benchmark::DoNotOptimize(renderer.Collect(book.driver.engine));
}

// A turn as a child makes it: the arrow pressed and released (the page is built on release), the
// new page's first frame, and its draw list (the drawing itself is the GPU's). Forwards, then back.
void TapTurnPages(benchmark::State& state, const PageShape& shape) {
    ProgramBook book(shape);
    const glm::vec2 arrows[] = {book.ScreenOf(*book.loader().PageTurnArrowRight),
                                book.ScreenOf(*book.loader().PageTurnArrowLeft)};
    const engine::Renderer renderer;
    // Both pages seen once first: a page's description is mapped at its first visit, which a
    // book does once, not at every turn.
    for (const glm::vec2 arrow : arrows) {
        book.driver.Tap(arrow);
        book.driver.RunFrames(1);
    }
    std::size_t turn = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        TapTurn(book, arrows[turn++ % 2], renderer);
        cpu += CpuSeconds() - start;
    }
    const double perTurn = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_turn"] = perTurn * 1000.0;
    state.counters["x_font_floor"] = perTurn / FontFloorSeconds(shape);
    // The page the last turn reached, as a check that the taps turned pages.
    state.counters["page"] = book.loader().pageNumber();
    state.counters["words"] = static_cast<double>(book.loader().quibTextObjects.size());
}

// A page turn: the old page torn down, the new one built (8 actors, 3 stanzas of 8 words).
void BM_TurnTypicalPage(benchmark::State& state) {
    TurnPages(state, kTypical);
}
// 60 actors and 300 words.
void BM_TurnLargePage(benchmark::State& state) {
    TurnPages(state, kLarge);
}
void BM_TurnTypicalPageTextOnly(benchmark::State& state) {
    TurnPages(state, kTypicalText);
}
void BM_TurnLargePageTextOnly(benchmark::State& state) {
    TurnPages(state, kLargeText);
}
// Through the whole program, with the font floor measured in the same run beside it.
void BM_TapTurnTypicalPage(benchmark::State& state) {
    TapTurnPages(state, kTypical);
}
void BM_TapTurnLargePage(benchmark::State& state) {
    TapTurnPages(state, kLarge);
}
// Only the font: the same pages' words measured with Andika.
void BM_MeasureTypicalPageWords(benchmark::State& state) {
    MeasureWords(state, kTypical);
}
void BM_MeasureLargePageWords(benchmark::State& state) {
    MeasureWords(state, kLarge);
}

BENCHMARK(BM_TurnTypicalPage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TurnLargePage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TurnTypicalPageTextOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TurnLargePageTextOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TapTurnTypicalPage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TapTurnLargePage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeasureTypicalPageWords)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MeasureLargePageWords)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
