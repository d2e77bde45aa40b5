#include "app/ReaderApp.h"

#include "analytics/AnalyticsHelper.h"
#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/DataCollection.h"
#include "analytics/DeviceAnalytics.h"
#include "app/BookScene.h"
#include "app/LogFileSink.h"
#include "app/ScriptPlayer.h"
#include "app/ShelfScene.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/WavRecorder.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontLibrary.h"
#include "performance/BenchScene.h"
#include "runtime/PageScriptTypes.h"
#include "shelf/ShelfManager.h"

#include <cstdio>
#include <memory>

namespace {

// Among the built-in resources.
constexpr const char* kWindowIcon = "app/icon";

// The tablet's analytics, from its settings; the tablet id is what every event reports.
std::unique_ptr<DeviceAnalytics> StartAnalytics(const CommandLine& commandLine, engine::Engine& engine) {
    std::error_code ec;
    std::filesystem::create_directories(engine.paths().persistentData, ec);
    const AnalyticsSettings settings = AnalyticsSettings::Resolve({.tabletId = commandLine.tabletId,
                                                                   .collectorUrl = commandLine.collector,
                                                                   .writeKey = commandLine.collectorKey},
                                                                  engine.preferences());
    AnalyticsHelper::SetTabletID(settings.tabletId);
    return std::make_unique<DeviceAnalytics>(settings, engine.paths().persistentData, commandLine.eventsFile);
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
    // The reader brings its font with its resources (an installed one, a browser, a tablet).
    engine::FontLibrary::Shared().UseResourcesFolder(paths.resources);

    std::unique_ptr<engine::Backend> backend;
    engine::SdlBackend* sdlWindow = nullptr;
    if (commandLine.headless) {
        backend = std::make_unique<engine::HeadlessBackend>(commandLine.size, commandLine.dt);
    } else {
        auto window = engine::SdlBackend::Open({.windowSize = commandLine.size,
                                                .fullscreen = commandLine.fullscreen,
                                                .waitWhenIdle = !commandLine.drawEveryFrame});
        if (!window) {
            std::fprintf(
                stderr,
                "picturebook: no window can be opened (%s); without a display run it with --headless\n",
                window.error().c_str());
            return 1;
        }
        sdlWindow = window->get();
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
    std::unique_ptr<DeviceAnalytics> analytics = StartAnalytics(commandLine, engine);
    auto previousAnalytics = AnalyticsService::SetCurrent(analytics->service());
    // Sent away, the app may be stopped without another word: nothing reported may wait then.
    const auto background = backend->enteringBackground.Subscribe([&analytics] { analytics->Flush(); });
    struct Unsubscribe {
        engine::Backend& backend;
        engine::Event<>::Token token;
        ~Unsubscribe() { backend.enteringBackground.Unsubscribe(token); }
    } unsubscribe{*backend, background};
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
    if (sdlWindow)
        if (auto icon = engine.resources().Load<engine::Sprite>(kWindowIcon); icon && icon->texture)
            sdlWindow->SetIcon(*icon->texture);
    // A window that waits for input still ends on time.
    if (commandLine.quitAfter) engine.RequestFrameAt(*commandLine.quitAfter);

    while (!player.quitRequested()) {
        engine.Step();
        if (commandLine.quitAfter && engine.time().time + engine::kTimeEpsilon >= *commandLine.quitAfter)
            break;
    }
    AnalyticsService::SetCurrent(previousAnalytics);
    return player.failure() ? 1 : 0;
}
