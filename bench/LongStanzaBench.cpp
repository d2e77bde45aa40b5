// A page with very many words in the book scene, narrated: every word is built, and every
// untimed word takes its turn at once (each turn asks whether its word is tweening, then starts
// its highlight), so the turns should cost what the words are, not a scan of every tween per word.
#include "app/BookScene.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

using nlohmann::json;

namespace {

class QuietLog : public engine::LogSink {
public:
    QuietLog() { engine::Log::PushSink(this); }
    ~QuietLog() override { engine::Log::PopSink(this); }
    void Write(engine::LogLevel, std::string_view) override {}
};

// Stanzas of a hundred words each, as long as a stanza may be and more.
std::shared_ptr<engine::AssetBundle> StanzaBook(int words) {
    json stanzas = json::array();
    for (int first = 0; first < words; first += 100) {
        std::string text;
        for (int w = first; w < std::min(words, first + 100); ++w)
            text += (w > first ? " w" : "w") + std::to_string(w % 100);
        stanzas.push_back({{"text", text}});
    }
    const json page = {{"script", "GSManager"}, {"texts", stanzas}};
    const json book = {{"id", 1}, {"textStartPositionY", 200}, {"textFontSize", 30}, {"pages", {page}}};
    return testsupport::TestBundle().Text("book.json", book.dump()).Open();
}

// From the scene loaded to the frame after the words' first turns.
void BM_NarratedStanzaBuilt(benchmark::State& state) {
    QuietLog quiet;
    const testsupport::TempFolder data;
    engine::Paths paths;
    paths.resources = testsupport::SourceDir() / "resources";
    paths.streamingAssets = data.path() / "StreamingAssets";
    paths.persistentData = data.path();
    const auto bundle = StanzaBook(static_cast<int>(state.range(0)));
    int tweens = 0;
    for (auto _ : state) {
        ShelfManager::SelectedBookFileName() = "Book";
        ShelfManager::AutoNarrate() = true;
        ShelfManager::LoadedAssetBundle() = bundle;
        auto driver = std::make_unique<engine::HeadlessDriver>(paths);
        RegisterBookScene(driver->engine);
        driver->engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver->RunFrames(3);
        tweens = driver->engine.tweens().activeCount();
        state.PauseTiming();
        driver.reset();
        LoadAssetFromJSON::storyBookJson().reset();
        state.ResumeTiming();
    }
    ShelfManager::LoadedAssetBundle().reset();
    state.counters["tweens"] = tweens;
}

BENCHMARK(BM_NarratedStanzaBuilt)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A frame of the same page once it stands still, without narration: nothing moves, nothing is
// touched. A window would not even draw it.
void BM_IdleFrameOfLongPage(benchmark::State& state) {
    QuietLog quiet;
    const testsupport::TempFolder data;
    engine::Paths paths;
    paths.resources = testsupport::SourceDir() / "resources";
    paths.streamingAssets = data.path() / "StreamingAssets";
    paths.persistentData = data.path();
    ShelfManager::SelectedBookFileName() = "Book";
    ShelfManager::AutoNarrate() = false;
    ShelfManager::LoadedAssetBundle() = StanzaBook(static_cast<int>(state.range(0)));
    {
        engine::HeadlessDriver driver(paths);
        RegisterBookScene(driver.engine);
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFor(2.0f);
        for (auto _ : state)
            driver.RunFrames(1);
        state.counters["tweens"] = driver.engine.tweens().activeCount();
    }
    LoadAssetFromJSON::storyBookJson().reset();
    ShelfManager::LoadedAssetBundle().reset();
}

BENCHMARK(BM_IdleFrameOfLongPage)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
