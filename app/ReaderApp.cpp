#include "app/ReaderApp.h"

#include "analytics/AnalyticsService.h"
#include "analytics/DataCollection.h"
#include "analytics/FanOutAnalyticsService.h"
#include "analytics/JsonLinesEventSink.h"
#include "analytics/SqliteEventStore.h"
#include "app/BookScene.h"
#include "app/LogFileSink.h"
#include "app/ScriptPlayer.h"
#include "app/ShelfScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/WavRecorder.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/text/FontLibrary.h"
#include "performance/BenchScene.h"
#include "runtime/PageScriptTypes.h"
#include "shelf/ShelfManager.h"

#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<AnalyticsService> MakeAnalytics(const CommandLine& commandLine, const engine::Paths& paths) {
    std::error_code ec;
    std::filesystem::create_directories(paths.persistentData, ec);
    if (!commandLine.eventsFile) return FanOutAnalyticsService::ForDataFolder(paths.persistentData);
    return std::make_shared<FanOutAnalyticsService>(std::vector<std::shared_ptr<AnalyticsService>>{
        std::make_shared<SqliteEventStore>(paths.persistentData / SqliteEventStore::kFileName),
        std::make_shared<JsonLinesEventSink>(*commandLine.eventsFile)});
}

// While it lives, the local date-time starts at `start` and advances with the engine's game time.
class GameTimeClock {
public:
    GameTimeClock(const engine::Engine& engine, engine::DateTime start)
        : m_previous(engine::DateTime::SetClock(
              [&engine, start] { return start + engine::TimeSpan::FromSeconds(engine.time().time); })) {}
    ~GameTimeClock() { engine::DateTime::SetClock(std::move(m_previous)); }
    GameTimeClock(const GameTimeClock&) = delete;
    GameTimeClock& operator=(const GameTimeClock&) = delete;

private:
    engine::DateTime::Clock m_previous;
};

} // namespace

void RegisterReaderScenes(engine::Engine& engine) {
    DataCollection::RegisterTypes();
    RegisterPageScriptTypes();
    RegisterShelfScene(engine);
    RegisterBookScene(engine);
    Vellora::Performance::RegisterBenchScene(engine);
}

int RunReader(const CommandLine& commandLine) {
    std::unique_ptr<LogFileSink> logFile;
    if (commandLine.logFile) {
        logFile = std::make_unique<LogFileSink>(*commandLine.logFile);
        if (!logFile->opened()) {
            std::fprintf(stderr, "picturebook: cannot write the log file %s\n", commandLine.logFile->c_str());
            return 1;
        }
        engine::Log::PushSink(logFile.get());
    }
    struct PopSink {
        engine::LogSink* sink;
        ~PopSink() {
            if (sink) engine::Log::PopSink(sink);
        }
    } popSink{logFile.get()};

    std::optional<InputScript> script;
    if (commandLine.script) {
        std::string error;
        script = InputScript::Load(*commandLine.script, error);
        if (!script) {
            std::fprintf(stderr, "picturebook: %s: %s\n", commandLine.script->c_str(), error.c_str());
            return 2;
        }
    }

    engine::Paths paths = engine::Paths::Resolve({.appName = "picturebook",
                                                  .environmentPrefix = "PICTUREBOOK",
                                                  .streamingAssets = commandLine.assets,
                                                  .persistentData = commandLine.data,
                                                  .resources = commandLine.resources});
    engine::FontLibrary::Shared().UseResourcesFolder(paths.resources);

    std::unique_ptr<engine::Backend> backend;
    if (commandLine.headless) {
        backend = std::make_unique<engine::HeadlessBackend>(commandLine.size, commandLine.dt);
    } else {
        auto window =
            engine::SdlBackend::Open({.windowSize = commandLine.size, .fullscreen = commandLine.fullscreen});
        if (!window) {
            std::fprintf(
                stderr,
                "picturebook: no window can be opened (%s).\n"
                "On a machine without a display run it headless: picturebook --headless --quit-after 5\n",
                window.error().c_str());
            return 1;
        }
        backend = *std::move(window);
    }

    std::unique_ptr<engine::HeadlessAudioDevice> audio;
    if (commandLine.headless)
        audio = std::make_unique<engine::HeadlessAudioDevice>();
    else
        audio = std::make_unique<engine::SdlAudioDevice>();
    // Declared before the engine, so that it outlives the device that feeds it.
    std::unique_ptr<engine::WavRecorder> recorder;
    if (commandLine.recordAudio) {
        std::string error;
        recorder = engine::WavRecorder::Create(*commandLine.recordAudio, engine::AudioClip::kFrequency,
                                               engine::AudioClip::kChannels, error);
        if (!recorder) {
            std::fprintf(stderr, "picturebook: --record-audio: %s\n", error.c_str());
            return 1;
        }
        audio->AddMixListener([&recorder](std::span<const float> mix) { recorder->Write(mix); });
    }

    ScriptPlayer player(*backend, std::move(script), commandLine.screenshotDir.value_or("."));
    engine::Engine engine(player, paths);
    player.Attach(engine);
    engine.SetAudioDevice(std::move(audio));
    auto previousAnalytics = AnalyticsService::SetCurrent(MakeAnalytics(commandLine, paths));
    // Headless, time is game time: event times and durations are those the run simulates.
    std::optional<GameTimeClock> gameTimeClock;
    if (commandLine.headless)
        gameTimeClock.emplace(engine, commandLine.clock.value_or(engine::DateTime::Now()));

    RegisterReaderScenes(engine);
    ShelfManager::AutoNarrate = commandLine.narration;
    std::string startScene = commandLine.scene.value_or(engine.HasScene(ShelfManager::kShelfSceneName)
                                                            ? ShelfManager::kShelfSceneName
                                                            : ShelfManager::kBookScenePath);
    if (commandLine.book) {
        ShelfManager::SelectedBookFileName = *commandLine.book;
        if (!commandLine.scene) startScene = ShelfManager::kBookScenePath;
    }
    if (!engine.HasScene(startScene)) {
        std::fprintf(stderr, "picturebook: there is no scene \"%s\"\n", startScene.c_str());
        AnalyticsService::SetCurrent(previousAnalytics);
        return 2;
    }
    engine.LoadSceneNow(startScene);

    while (!player.quitRequested()) {
        engine.Step();
        if (commandLine.quitAfter && engine.time().time + engine::kTimeEpsilon >= *commandLine.quitAfter)
            break;
    }
    AnalyticsService::SetCurrent(previousAnalytics);
    return player.failure() ? 1 : 0;
}
