#pragma once

#include "app/CommandLine.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

class AnalyticsService;
class DeviceAnalytics;
class LogFileSink;
class ReadingSession;
class ScriptPlayer;
namespace engine {
class Backend;
class Engine;
class LogSink;
class SdlBackend;
class WavRecorder;
} // namespace engine

// One run of the reader as the command line asks: its reading session, log file, backend, sound
// recorder, script player, engine, analytics and, headless, the game-time clock. They live on the heap, so
// that a loop the platform drives (a browser's, one frame per display frame) can keep the run between frames;
// the desktop loop steps the same object until it is over.
class ReaderRun {
public:
    // Everything set up and the start scene loaded; or the exit status when the run cannot start
    // (1: no log file, window or recording; 2: a bad script or scene), its reason on standard error.
    static std::variant<std::unique_ptr<ReaderRun>, int> Start(const CommandLine& commandLine);
    // Restores the analytics service, then ends the run: events committed, the window closed.
    ~ReaderRun();
    ReaderRun(const ReaderRun&) = delete;
    ReaderRun& operator=(const ReaderRun&) = delete;

    // One frame, and the analytics' work of the frame. Only while running().
    void Step();
    // Until the window is closed, the script quits or --quit-after is reached.
    bool running() const;
    // Frames a window has shown so far; 0 headless.
    std::uint64_t framesShown() const;
    // 0 after a normal end, 1 when the script could not be carried out.
    int exitStatus() const;

    // The program is sent to the background (a page hidden): what must not be lost is saved now.
    void EnterBackground();
    // The back key, as if pressed (a browser's back action); only in a window.
    void PressBack();

private:
    class GameTimeClock;
    struct PopSink {
        engine::LogSink* sink = nullptr;
        ~PopSink();
    };

    explicit ReaderRun(const CommandLine& commandLine);

    CommandLine m_commandLine;
    // The run's own reading session, unless its caller made one to look at afterwards (a test).
    // First made and last gone: the scenes' components reach it until the engine is gone.
    std::unique_ptr<ReadingSession> m_session;
    std::unique_ptr<LogFileSink> m_logFile;
    PopSink m_popSink; // after the file: the sink is popped before the file closes
    std::unique_ptr<engine::Backend> m_backend;
    engine::SdlBackend* m_window = nullptr;
    // Before the engine, so that it outlives the device that feeds it.
    std::unique_ptr<engine::WavRecorder> m_recorder;
    std::unique_ptr<ScriptPlayer> m_player;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<DeviceAnalytics> m_analytics;
    std::shared_ptr<AnalyticsService> m_previousAnalytics;
    std::optional<engine::Event<>::Token> m_background;
    std::unique_ptr<GameTimeClock> m_gameTimeClock;
    bool m_timeIsUp = false;
};
