// The demo as a user meets it: from nothing to the first drawn page, and a run through a book.
#include "QuietLog.h"
#include "app/ReaderScenes.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

const std::filesystem::path kApp = testsupport::BinaryDir() / "app";

engine::Paths DemoPaths() {
    return {kApp / "StreamingAssets", std::filesystem::temp_directory_path() / "picturebook-bench",
            kApp / "Resources"};
}

// A new engine, the bundle opened, page 0 built, one frame run and drawn into an image.
void BM_FirstDrawnPage(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        ShelfManager::LoadedAssetBundle().reset(); // every round opens the bundle, as a new process does
        ShelfManager::SelectedBookFileName() = "kiki_en";
        engine::HeadlessDriver driver(DemoPaths());
        RegisterReaderScenes(driver.engine);
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFrames(1);
        benchmark::DoNotOptimize(engine::RenderToImage(driver.engine));
    }
}
BENCHMARK(BM_FirstDrawnPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every page of the book turned to, narrated for a second and drawn.
void BM_ReadWholeBook(benchmark::State& state) {
    QuietLog quiet;
    ShelfManager::SelectedBookFileName() = "kiki_en";
    engine::HeadlessDriver driver(DemoPaths());
    RegisterReaderScenes(driver.engine);
    for (auto _ : state) {
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        auto* loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        const int pages = static_cast<int>(LoadAssetFromJSON::storyBookJson()->pages->size());
        for (int page = 0; page < pages; ++page) {
            if (page > 0) loader->LoadPage(page, nullptr);
            driver.RunFor(1.0f);
            benchmark::DoNotOptimize(engine::RenderToImage(driver.engine));
        }
    }
}
BENCHMARK(BM_ReadWholeBook)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
