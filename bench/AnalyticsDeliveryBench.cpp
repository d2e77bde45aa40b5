// Analytics off the frame loop: the time a report costs its caller, the syncs a page turn costs
// the frame loop (with the data folder on a disk whose every sync takes 10 ms), and how fast the
// uploader empties a store into a collector on this machine.
#include "analytics/CurlTransport.h"
#include "analytics/EventUploader.h"
#include "analytics/EventWriter.h"
#include "analytics/LocalCollector.h"
#include "analytics/SqliteEventStore.h"
#include "app/CommandLine.h"
#include "app/ReaderApp.h"
#include "engine/log/Log.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Swallows log messages while it is in scope. The constructor and destructor pair the push with
// the pop, so use it as a local variable.
class QuietLog : public engine::LogSink {
public:
    QuietLog() { engine::Log::PushSink(this); }
    ~QuietLog() override { engine::Log::PopSink(this); }
    void Write(engine::LogLevel, std::string_view) override {}
};

std::filesystem::path NewFolder() {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X's in place.
    // Each call makes a new folder, which the benchmark removes at its end.
    char pattern[] = "/tmp/analytics-bench-XXXXXX";
    return mkdtemp(pattern);
}

const std::vector<AnalyticsParameter> kTouch = {{"TABLET_ID", std::int64_t{5001}},
                                                {"APP_ID", std::int64_t{12}},
                                                {"SECTION_ID", std::int64_t{3}},
                                                {"LABEL", std::string("Text_cat")},
                                                {"TIME_OF_TOUCH", std::string("12/23/2026 3:46:20 PM")}};

// --- A disk whose syncs are counted, by thread, and may be slow --------------------------------
// An SQLite VFS over the default one that passes every call through and counts xSync.
namespace slowdisk {

// Everything here is global because SQLite calls plain function pointers that cannot carry state.
// Install sets real and vfs; the first successful open fills methods.
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
// The thread whose syncs count as the frame loop's. Until a run sets it, it holds an id that
// matches no running thread, so syncs count as other.
std::atomic<std::thread::id> frameLoop;
std::atomic<int> frameLoopSyncs{0};
std::atomic<int> otherSyncs{0};
std::atomic<int> syncMillis{0};

// What SQLite sees as one open file. The base must stay the first member, since SQLite's
// sqlite3_file pointer is cast back to File; the default VFS's own file object lies directly
// behind this struct.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};
sqlite3_file* Inner(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->inner;
}

// Books the sync to the calling thread's counter, then sleeps on that same thread before the real
// sync, so the caller is held up as by a slow disk. The delay comes on top of the disk's own time.
int Sync(sqlite3_file* file, int flags) {
    (std::this_thread::get_id() == frameLoop.load() ? frameLoopSyncs : otherSyncs)++;
    if (int ms = syncMillis.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return Inner(file)->pMethods->xSync(Inner(file), flags);
}

// Opens the file through the default VFS in the space behind the wrapper, then puts the forwarding
// table in front of it.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->inner = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it must be null
    // until there is an inner file to close.
    wrapper->base.pMethods = nullptr;
    const int result = real->xOpen(real, name, wrapper->inner, flags, outFlags);
    if (!wrapper->inner->pMethods) return result;
    static std::once_flag once;
    // One table serves all files, so it is filled only once, from the first file opened. The
    // forwarders look up the inner file's own methods at each call and do not depend on which file
    // that was.
    std::call_once(once, [&] {
        const sqlite3_io_methods& m = *wrapper->inner->pMethods;
        // Copying first keeps iVersion, which tells SQLite how many of the entries below it may
        // use.
        methods = m;
        methods.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Inner(f)->pMethods->xRead(Inner(f), b, n, o);
        };
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return Inner(f)->pMethods->xTruncate(Inner(f), s);
        };
        // The one entry that does more than pass the call on.
        methods.xSync = &Sync;
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return Inner(f)->pMethods->xFileSize(Inner(f), s);
        };
        methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Inner(f)->pMethods->xFileControl(Inner(f), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
        };
        // The shared memory calls are what SQLite's write-ahead log mode relies on.
        methods.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
            return Inner(f)->pMethods->xShmMap(Inner(f), i, s, e, p);
        };
        methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); };
        methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return Inner(f)->pMethods->xFetch(Inner(f), o, n, p);
        };
        methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return Inner(f)->pMethods->xUnfetch(Inner(f), o, p);
        };
    });
    wrapper->base.pMethods = &methods;
    return result;
}

// Made the default, so that the reader's store uses it unchanged.
void Install() {
    // Must run only once: after registration the default VFS is this one, so a second pass would
    // make real point to vfs and Open would call itself without end.
    static std::once_flag once;
    std::call_once(once, [] {
        real = sqlite3_vfs_find(nullptr);
        // The copy keeps the default's other functions and its private data, so deleting files,
        // checking access and the like work unchanged.
        vfs = *real;
        vfs.zName = "slowdisk";
        // SQLite allocates this many bytes per file: the wrapper plus whatever the default VFS
        // needs for its own object.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    });
}

} // namespace slowdisk

// --- Time on the calling thread ----------------------------------------------------------------

void Percentiles(benchmark::State& state, std::vector<double>& micros) {
    // Sorts the caller's samples in place and picks by index without interpolating; needs at least
    // one sample. With 3,000 samples the median is element 1500, the 99th percentile element 2970
    // and the maximum element 2999.
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

// Page turns as a child makes them: three events at once, then a pause.
void BM_ReportEvent_PageTurnBursts(benchmark::State& state) {
    const auto folder = NewFolder();
    std::vector<double> micros;
    for (auto _ : state) {
        auto store = std::make_shared<SqliteEventStore>(folder / SqliteEventStore::kFileName,
                                                        SqliteEventStore::Durability::SurvivesPowerLoss);
        EventWriter writer(store, {});
        for (int turn = 0; turn < 1000; ++turn) {
            for (int i = 0; i < 3; ++i) {
                // Only the LogEvent call lies between the two clock readings; storing the sample
                // and the pause between turns are left out.
                auto start = std::chrono::steady_clock::now();
                writer.LogEvent("IN_APP_TOUCH", kTouch);
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            std::this_thread::sleep_for(2ms);
        }
        // No Flush comes first, so events still queued at this moment are not reflected in the
        // count.
        state.counters["commits"] = static_cast<double>(writer.commits());
    }
    Percentiles(state, micros);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReportEvent_PageTurnBursts)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10,000 events as fast as the caller can make them: the queue fills and the caller writes.
void BM_ReportEvent_Flood(benchmark::State& state) {
    const auto folder = NewFolder();
    std::vector<double> micros;
    for (auto _ : state) {
        auto store = std::make_shared<SqliteEventStore>(folder / SqliteEventStore::kFileName,
                                                        SqliteEventStore::Durability::SurvivesPowerLoss);
        EventWriter writer(store, {});
        for (int i = 0; i < 10'000; ++i) {
            auto start = std::chrono::steady_clock::now();
            writer.LogEvent("IN_APP_TOUCH", kTouch);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        // Empties the queue before the counters are read, so they cover all 10,000 events. Its own
        // time is not among the samples.
        writer.Flush();
        state.counters["commits"] = static_cast<double>(writer.commits());
        state.counters["caller_commits"] = static_cast<double>(writer.callerCommits());
    }
    Percentiles(state, micros);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReportEvent_Flood)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Syncs per page turn on the frame loop ----------------------------------------------------

// The whole reader, headless, turning the demo book's pages with the data folder on a disk whose
// every sync takes state.range(0) ms. A run without turns is the baseline: what opening and closing
// the store costs is not a page turn's.
void BM_PageTurns_SlowDisk(benchmark::State& state) {
    slowdisk::Install();
    QuietLog quiet;
    const std::filesystem::path app = testsupport::BinaryDir() / "app";
    const auto folder = NewFolder();
    constexpr int kTurns = 6;
    slowdisk::syncMillis = static_cast<int>(state.range(0));
    struct Run {
        int frameLoopSyncs;
        int otherSyncs;
        double seconds;
    };
    auto run = [&](int turns) {
        std::string script;
        for (int i = 0; i < turns; ++i)
            script += "tap Button_Page_Right_Arrow\nwait 0.3\n";
        script += "wait 0.1\nquit\n";
        std::ofstream(folder / "turns.txt") << script;
        std::filesystem::remove_all(folder / "data");
        CommandLine line;
        line.headless = true;
        line.assets = app / "StreamingAssets";
        line.resources = app / "Resources";
        line.data = folder / "data";
        line.book = "kiki_en";
        line.narration = false;
        line.script = folder / "turns.txt";
        slowdisk::frameLoop = std::this_thread::get_id();
        slowdisk::frameLoopSyncs = 0;
        slowdisk::otherSyncs = 0;
        const auto start = std::chrono::steady_clock::now();
        if (RunReader(line) != 0) state.SkipWithError("the reader run failed");
        ShelfManager::SelectedBookFileName().reset();
        return Run{slowdisk::frameLoopSyncs.load(), slowdisk::otherSyncs.load(),
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    };
    for (auto _ : state) {
        const Run baseline = run(0);
        const Run turning = run(kTurns);
        state.counters["frame_loop_syncs_per_turn"] =
            static_cast<double>(turning.frameLoopSyncs - baseline.frameLoopSyncs) / kTurns;
        state.counters["writer_syncs_per_turn"] =
            static_cast<double>(turning.otherSyncs - baseline.otherSyncs) / kTurns;
        state.counters["ms_per_turn"] = (turning.seconds - baseline.seconds) * 1000 / kTurns;
        state.counters["startup_and_exit_frame_loop_syncs"] = baseline.frameLoopSyncs;
    }
    slowdisk::syncMillis = 0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PageTurns_SlowDisk)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Upload throughput -------------------------------------------------------------------------

void BM_UploadToLocalCollector(benchmark::State& state) {
    QuietLog quiet;
    const auto folder = NewFolder();
    constexpr int kEvents = 20'000;
    LocalCollector collector;
    collector.Start();
    auto endpoint = CollectorEndpoint::FromUrl(collector.url());
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder / "x");
        auto store = std::make_shared<SqliteEventStore>(folder / "x" / SqliteEventStore::kFileName);
        std::vector<AnalyticsEvent> events;
        for (int i = 0; i < kEvents; ++i)
            events.push_back(AnalyticsEvent::Reported("IN_APP_TOUCH", kTouch));
        store->Append(events);
        state.ResumeTiming();
        EventUploader uploader(
            store, std::make_unique<CurlTransport>(),
            {.endpoint = *endpoint, .batchSize = static_cast<std::size_t>(state.range(0))});
        while (uploader.delivered() < kEvents)
            std::this_thread::sleep_for(1ms);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UploadToLocalCollector)
    ->Arg(100)
    ->Arg(500)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
