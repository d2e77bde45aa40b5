#include "app/ReaderRun.h"

#include "analytics/AnalyticsHelper.h"
#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/DeviceAnalytics.h"
#include "app/LogFileSink.h"
#include "app/ReaderScenes.h"
#include "app/ScriptPlayer.h"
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
#include "session/ReadingSession.h"
#include "shelf/ShelfManager.h"

#include <cstdio>
#include <filesystem>

namespace {

// Among the built-in resources.
constexpr const char* kWindowIcon = "app/icon";
// The page's proportions, the canvas's reference resolution (16:10): a window and a headless
// screen of another shape letterbox it alike.
constexpr glm::ivec2 kPageSize{1280, 800};

// A file option's folder is made when missing, as the data and screenshot folders are; when it
// cannot be, opening the file says so.
void CreateFolderOf(const std::filesystem::path& file) {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
}

// The tablet's analytics, from its settings; the tablet id is what every event reports.
std::unique_ptr<DeviceAnalytics> StartAnalytics(const CommandLine& commandLine, engine::Engine& engine) {
    // The error code keeps a folder that cannot be created from throwing here.
    std::error_code ec;
    std::filesystem::create_directories(engine.paths().persistentData, ec);
    const AnalyticsSettings settings = AnalyticsSettings::Resolve({.tabletId = commandLine.tabletId,
                                                                   .collectorUrl = commandLine.collector,
                                                                   .writeKey = commandLine.collectorKey},
                                                                  engine.preferences());
    AnalyticsHelper::SetTabletID(settings.tabletId);
    return std::make_unique<DeviceAnalytics>(settings, engine.paths().persistentData, commandLine.eventsFile);
}

} // namespace

// While it lives, the local date-time starts at `start` and advances with the engine's game time.
class ReaderRun::GameTimeClock {
public:
    // The engine is held by reference, so it must outlive this object; `start` is copied. With a
    // start of 10:00:00 and a game time of 90 seconds, the clock reads 10:01:30.
    GameTimeClock(const engine::Engine& engine, engine::DateTime start)
        : m_previous(engine::DateTime::SetClock(
              [&engine, start] { return start + engine::TimeSpan::FromSeconds(engine.time().time); })) {}
    ~GameTimeClock() { engine::DateTime::SetClock(std::move(m_previous)); }
    GameTimeClock(const GameTimeClock&) = delete;
    GameTimeClock& operator=(const GameTimeClock&) = delete;

private:
    engine::DateTime::Clock m_previous;
};

// The sink stays null when there is no log file, or when it could not be opened, and then there is
// nothing to pop.
ReaderRun::PopSink::~PopSink() {
    if (sink) engine::Log::PopSink(sink);
}

ReaderRun::ReaderRun(const CommandLine& commandLine)
    : m_commandLine(commandLine),
      m_session(ReadingSession::AnyMade() ? nullptr : std::make_unique<ReadingSession>()) {}

// Handles runs that Start gave up on, too: m_analytics is set just before the service is swapped,
// so without it there is no previous service to restore. The clock goes while the engine it reads
// still exists, and the background handler goes while both the backend and the analytics it points
// to are alive. The members are destroyed after this body, in reverse order of declaration.
ReaderRun::~ReaderRun() {
    if (m_analytics) AnalyticsService::SetCurrent(m_previousAnalytics);
    m_gameTimeClock.reset();
    if (m_background) m_backend->enteringBackground.Unsubscribe(*m_background);
}

std::variant<std::unique_ptr<ReaderRun>, int> ReaderRun::Start(const CommandLine& commandLine) {
    std::unique_ptr<ReaderRun> run(new ReaderRun(commandLine));
    if (commandLine.logFile) {
        CreateFolderOf(*commandLine.logFile);
        run->m_logFile = std::make_unique<LogFileSink>(*commandLine.logFile);
        if (!run->m_logFile->opened()) {
            std::fprintf(stderr, "picturebook: cannot write the log file %s\n", commandLine.logFile->c_str());
            return 1;
        }
        engine::Log::PushSink(run->m_logFile.get());
        run->m_popSink.sink = run->m_logFile.get();
    }

    std::optional<InputScript> script;
    if (commandLine.script) {
        auto loaded = InputScript::Load(*commandLine.script);
        if (!loaded) {
            std::fprintf(stderr, "picturebook: %s: %s\n", commandLine.script->c_str(),
                         loaded.error().c_str());
            return 2;
        }
        script = *std::move(loaded);
    }

    engine::Paths paths = engine::Paths::Resolve({.appName = "picturebook",
                                                  .environmentPrefix = "PICTUREBOOK",
                                                  .streamingAssets = commandLine.assets,
                                                  .persistentData = commandLine.data,
                                                  .resources = commandLine.resources});
    // The reader brings its font with its resources (an installed one, a browser, a tablet).
    engine::FontLibrary::Shared().UseResourcesFolder(paths.resources);

    if (commandLine.headless) {
        run->m_backend =
            std::make_unique<engine::HeadlessBackend>(commandLine.size, commandLine.dt, kPageSize);
    } else {
        auto window = engine::SdlBackend::Open({.windowSize = commandLine.size,
                                                .pageSize = kPageSize,
                                                .fullscreen = commandLine.fullscreen,
                                                .waitWhenIdle = !commandLine.drawEveryFrame});
        if (!window) {
            std::fprintf(
                stderr,
                "picturebook: no window can be opened (%s); without a display run it with --headless\n",
                window.error().c_str());
            return 1;
        }
        run->m_window = window->get();
        run->m_backend = *std::move(window);
    }

    std::unique_ptr<engine::HeadlessAudioDevice> audio;
    if (commandLine.headless)
        audio = std::make_unique<engine::HeadlessAudioDevice>();
    else
        audio = std::make_unique<engine::SdlAudioDevice>();
    if (commandLine.recordAudio) {
        CreateFolderOf(*commandLine.recordAudio);
        std::string error;
        run->m_recorder = engine::WavRecorder::Create(*commandLine.recordAudio, engine::AudioClip::kFrequency,
                                                      engine::AudioClip::kChannels, error);
        if (!run->m_recorder) {
            std::fprintf(stderr, "picturebook: --record-audio: %s\n", error.c_str());
            return 1;
        }
        audio->AddMixListener(
            [recorder = run->m_recorder.get()](std::span<const float> mix) { recorder->Write(mix); });
    }

    run->m_player = std::make_unique<ScriptPlayer>(*run->m_backend, std::move(script),
                                                   commandLine.screenshotDir.value_or("."));
    run->m_engine = std::make_unique<engine::Engine>(*run->m_player, paths);
    engine::Engine& engine = *run->m_engine;
    run->m_player->Attach(engine);
    engine.SetAudioDevice(std::move(audio));
    run->m_analytics = StartAnalytics(commandLine, engine);
    run->m_previousAnalytics = AnalyticsService::SetCurrent(run->m_analytics->service());
    // Sent away, the app may be stopped without another word: nothing reported may wait then.
    run->m_background = run->m_backend->enteringBackground.Subscribe(
        [analytics = run->m_analytics.get()] { analytics->Flush(); });
    // Headless, time is game time: event times and durations are those the run simulates.
    if (commandLine.headless)
        run->m_gameTimeClock =
            std::make_unique<GameTimeClock>(engine, commandLine.clock.value_or(engine::DateTime::Now()));

    RegisterReaderScenes(engine);
    ShelfManager::AutoNarrate() = commandLine.narration;
    std::string startScene = commandLine.scene.value_or(engine.HasScene(ShelfManager::kShelfSceneName)
                                                            ? ShelfManager::kShelfSceneName
                                                            : ShelfManager::kBookScenePath);
    if (commandLine.book) {
        ShelfManager::SelectedBookFileName() = *commandLine.book;
        if (!commandLine.scene) startScene = ShelfManager::kBookScenePath;
    }
    if (!engine.HasScene(startScene)) {
        std::fprintf(stderr, "picturebook: there is no scene \"%s\"\n", startScene.c_str());
        return 2;
    }
    engine.LoadSceneNow(startScene);
    if (run->m_window)
        if (auto icon = engine.resources().Load<engine::Sprite>(kWindowIcon); icon && icon->texture)
            run->m_window->SetIcon(*icon->texture);
    // A window that waits for input still ends on time.
    if (commandLine.quitAfter) engine.RequestFrameAt(*commandLine.quitAfter);
    return run;
}

// The analytics are pumped after the engine, so events reported during a frame are handled in the
// same step.
void ReaderRun::Step() {
    m_engine->Step();
    m_analytics->Pump();
    // The tolerance lets a time that rounding leaves just short of the limit count as reached,
    // instead of costing one more frame. The flag is not cleared again.
    if (m_commandLine.quitAfter && m_engine->time().time + engine::kTimeEpsilon >= *m_commandLine.quitAfter)
        m_timeIsUp = true;
}

// The time limit is checked in Step, not here, so even --quit-after 0 lets a first frame run.
bool ReaderRun::running() const {
    return !m_timeIsUp && !m_player->quitRequested();
}

std::uint64_t ReaderRun::framesShown() const {
    return m_window ? m_window->presentedFrames() : 0;
}

// Reaching --quit-after is no failure in itself; only a failure recorded by the player gives 1.
int ReaderRun::exitStatus() const {
    return m_player->failure() ? 1 : 0;
}

// Raises the backend's own event, so the flush subscribed in Start runs just as when the platform
// reports it.
void ReaderRun::EnterBackground() {
    m_backend->enteringBackground.Raise();
}

void ReaderRun::PressBack() {
    if (m_window) m_window->QueueBackKey();
}
