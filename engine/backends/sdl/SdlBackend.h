#pragma once

#include "engine/backends/Backend.h"
#include "engine/backends/Letterbox.h"
#include "engine/backends/SdlHandles.h"
#include "engine/core/Result.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {

class SdlRenderTarget;

// A real window: SDL2 video, vsync, mouse and touch (the first finger is the primary pointer),
// the back key (Escape or the Android back key), fullscreen on F11 or Alt+Enter. The picture keeps
// the proportions of `pageSize` and is letterboxed inside the window (Letterbox); the engine's
// screen is that letterboxed area, in drawable pixels (high-DPI aware).
//
// While nothing moves it sleeps until input or the next due timer, and it presents a frame only
// when the picture differs from the one shown (or the window was exposed or resized). In a browser
// it never blocks: frames that are not due are left out, and while none is due the page's loop
// stops asking for display frames and waits on one timer for the next due one, or for input.
class SdlBackend final : public Backend {
public:
    struct Options {
        std::string title = "Picture book";
        glm::ivec2 windowSize{1280, 800};
        glm::ivec2 pageSize{1280, 800};
        bool fullscreen = false;
        bool vsync = true;
        // False: every frame is drawn and shown, and the loop never sleeps (to compare with).
        bool waitWhenIdle = true;
    };

    // Opens the window, or says why not. Without a display SDL may settle for a driver that shows
    // nothing ("offscreen", "dummy"); that is no display either, unless SDL_VIDEODRIVER asks for it.
    static Result<std::unique_ptr<SdlBackend>> Open(const Options& options);
    // `wanted` scaled down, keeping its proportions, until it fits into `room`.
    static glm::ivec2 FitInside(glm::ivec2 wanted, glm::ivec2 room);
    ~SdlBackend() override;

    glm::ivec2 screenSize() const override { return m_viewport.size; }
    bool WaitForNextFrame(std::optional<double> dueIn) override;
    float BeginFrame(Input& input) override;
    void Present(Engine& engine) override;
    bool quitRequested() const override { return m_quit; }
    bool CaptureNextFrame(std::function<void(const Texture&)> done) override;

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return m_fullscreen; }
    // The picture of the window in the task bar and title bar.
    void SetIcon(const Texture& icon);
    // The back key, as if pressed (a browser's back action). Any thread.
    void QueueBackKey();
    // Frames presented so far; fewer than frames run while the picture stands still.
    std::uint64_t presentedFrames() const { return m_presentedFrames; }

    Renderer renderer;

private:
    SdlBackend() = default;
    void FitWindowToDisplay();
    void UpdateViewport();
    // Window coordinates (or normalised touch coordinates) to engine screen pixels.
    glm::vec2 FromWindow(glm::vec2 windowPoint) const;
    void Handle(const SDL_Event& event, Input& input);
    // Sees every event as it is queued: a phone or tablet announces the background only there,
    // since the app may be stopped before the queue is read again.
    static int WatchEvent(void* backend, SDL_Event* event);
#ifdef __EMSCRIPTEN__
    // Back from a timer's wait to a frame at every display frame.
    void WakeFromRest();
    bool m_resting = false; // the page's loop waits on a timer, not on display frames
#endif

    SdlPtr<SDL_Window> m_window;
    SdlPtr<SDL_Renderer> m_sdlRenderer;
    std::unique_ptr<SdlRenderTarget> m_target;
    glm::ivec2 m_pageSize{1280, 800};
    Letterbox m_viewport;
    bool m_fullscreen = false;
    bool m_quit = false;
    std::optional<long long> m_primaryFinger;
    std::uint64_t m_lastCounter = 0;
    std::function<void(const Texture&)> m_capture;
    bool m_waitWhenIdle = true;
    // The renderer waits for the display's refresh itself (not SDL's software renderer).
    bool m_presentWaitsForDisplay = false;
    double m_framePeriod = 1.0 / 60.0;
    double m_waitedSeconds = 0; // slept since the last frame began
    // In a browser: since when frames have been left out, not being due.
    std::optional<std::uint64_t> m_idleSince;
    bool m_redrawNeeded = true; // exposed, resized, or nothing shown yet
    DrawList m_shown;
    std::uint64_t m_presentedFrames = 0;
};

} // namespace engine
