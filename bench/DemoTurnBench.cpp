// Page turns back and forth between a book's first two pages: each turn builds the page and runs
// the frame that follows it (the window's drawing is left out: it is the GPU's). The demo's own
// turn is kiki_en's, narrated as a child hears it. What shaping costs a turn: the demo's sky in
// Arabic (joined letters with their short vowels, from the bundle's Noto Naskh Arabic, laid out
// from the right) against the same book in English (Andika alone, unshaped); the drawn variants
// also draw that frame in software, the words' glyphs included.
#include "QuietLog.h"
#include "app/ReaderScenes.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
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
void BM_TurnBackAndForth(benchmark::State& state, const char* book, bool narrate, bool drawn) {
    QuietLog quiet;
    testsupport::ScopedReaderState readerState;
    ShelfManager::SelectedBookFileName() = book;
    ShelfManager::AutoNarrate() = narrate;
    engine::HeadlessDriver driver({kApp / "StreamingAssets",
                                   std::filesystem::temp_directory_path() / "picturebook-bench",
                                   kApp / "Resources"});
    RegisterReaderScenes(driver.engine);
    driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
    auto* loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
    driver.RunFrames(2);
    // Once round first, as a child who has seen both pages: the fonts are open.
    for (int page : {1, 0}) {
        loader->LoadPage(page, nullptr);
        driver.RunFrames(1);
    }
    const double cpuBefore = CpuSeconds();
    for (auto _ : state)
        for (int page : {1, 0}) {
            loader->LoadPage(page, nullptr);
            driver.RunFrames(1);
            if (drawn) benchmark::DoNotOptimize(engine::RenderToImage(driver.engine));
        }
    const double turns = 2.0 * static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_turn"] = (CpuSeconds() - cpuBefore) * 1000.0 / turns;
    state.counters["words"] = static_cast<double>(loader->quibTextObjects.size());
}
BENCHMARK_CAPTURE(BM_TurnBackAndForth, demo_kiki_en, "kiki_en", true, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_TurnBackAndForth, shaped_sky_ar, "sky_ar", false, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_TurnBackAndForth, unshaped_sky_en, "sky_en", false, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_TurnBackAndForth, shaped_sky_ar_drawn, "sky_ar", false, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_TurnBackAndForth, unshaped_sky_en_drawn, "sky_en", false, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
