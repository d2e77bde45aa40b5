// The demo's own page turn, back and forth between kiki_en's first two pages: each turn builds
// the page and runs the frame that follows it (the window's drawing is left out: it is the GPU's).
#include "QuietLog.h"
#include "app/ReaderScenes.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <filesystem>

namespace {

const std::filesystem::path kApp = testsupport::BinaryDir() / "app";

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Two turns a round: to page 1, then back to page 0.
void BM_DemoTurnBackAndForth(benchmark::State& state) {
    QuietLog quiet;
    ShelfManager::LoadedAssetBundle().reset();
    ShelfManager::SelectedBookFileName() = "kiki_en";
    engine::HeadlessDriver driver({kApp / "StreamingAssets",
                                   std::filesystem::temp_directory_path() / "picturebook-bench",
                                   kApp / "Resources"});
    RegisterReaderScenes(driver.engine);
    driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
    auto* loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
    driver.RunFrames(2);
    // Once round first, as a child who has seen both pages.
    for (int page : {1, 0}) {
        loader->LoadPage(page, nullptr);
        driver.RunFrames(1);
    }
    const double cpuBefore = CpuSeconds();
    for (auto _ : state)
        for (int page : {1, 0}) {
            loader->LoadPage(page, nullptr);
            driver.RunFrames(1);
        }
    const double turns = 2.0 * static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_turn"] = (CpuSeconds() - cpuBefore) * 1000.0 / turns;
    ShelfManager::LoadedAssetBundle().reset();
}
BENCHMARK(BM_DemoTurnBackAndForth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
