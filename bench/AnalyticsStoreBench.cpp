// Logging 10,000 analytics events to the SQLite event store, timing every event.
#include "analytics/SqliteEventStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Both registered runs share this body and differ only in the durability they pass to the store.
// Every LogEvent call is timed on its own, and the sorted samples become the median, 99th
// percentile and maximum counters.
void LogTenThousand(benchmark::State& state, SqliteEventStore::Durability durability) {
    constexpr int kEvents = 10'000;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/analytics-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::vector<AnalyticsParameter> touch = {{"TABLET_ID", std::int64_t{5001}},
                                                   {"APP_ID", std::int64_t{12}},
                                                   {"SECTION_ID", std::int64_t{3}},
                                                   {"LABEL", std::string("Text_cat")},
                                                   {"TIME_OF_TOUCH", std::string("12/23/2026 3:46:20 PM")}};
    std::vector<double> micros;
    micros.reserve(kEvents);
    for (auto _ : state) {
        // Gives each pass an empty store; on the first pass nothing exists yet, and remove_all
        // accepts that.
        std::filesystem::remove_all(folder / "x");
        SqliteEventStore store(folder / "x" / SqliteEventStore::kFileName, durability);
        // Keeps the reserved capacity, so push_back never reallocates, and leaves only the last
        // pass in the counters.
        micros.clear();
        for (int i = 0; i < kEvents; ++i) {
            auto start = std::chrono::steady_clock::now();
            store.LogEvent("IN_APP_TOUCH", touch);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // With 10,000 samples this is index 9,900, which leaves 99 samples after it.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    std::filesystem::remove_all(folder);
}

void BM_LogEvents_SurvivesPowerLoss(benchmark::State& state) {
    LogTenThousand(state, SqliteEventStore::Durability::SurvivesPowerLoss);
}
void BM_LogEvents_SurvivesProcessKill(benchmark::State& state) {
    LogTenThousand(state, SqliteEventStore::Durability::SurvivesProcessKill);
}

// One fixed pass, so the counters cover exactly 10,000 events.
BENCHMARK(BM_LogEvents_SurvivesPowerLoss)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogEvents_SurvivesProcessKill)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
