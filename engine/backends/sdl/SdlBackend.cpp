#include "engine/backends/sdl/SdlBackend.h"

#include "engine/backends/sdl/SdlRenderTarget.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The loop sleeps no longer than this at a time: the frame after a sleep mixes the sound of the
// time slept (silence), and that stretch is kept short.
constexpr double kLongestWait = 0.5;

double SecondsSince(std::uint64_t counter) {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// SDL settles for a driver that shows nothing when no display answers. It is a display only when
// SDL_VIDEODRIVER asks for it.
std::optional<std::string> NoDisplayReason() {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy") return std::nullopt;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && std::string_view(asked).find(driver) != std::string_view::npos) return std::nullopt;
    return "no display: SDL found only its \"" + std::string(driver) + "\" video driver";
}

// Without a GPU, OpenGL draws in software too (Mesa's llvmpipe), and costs some 90 MB of code and
// buffers for what SDL's own 2D renderer does with a plain X11 framebuffer. A GPU shows itself as a
// DRM render node; SDL_RENDER_DRIVER, when set, decides instead.
bool PreferSoftwareRenderer() {
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked) return false;
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code error;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", error))
        if (node.path().filename().string().rfind("renderD", 0) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "x11";
#else
    return false;
#endif
}

} // namespace

glm::ivec2 SdlBackend::FitInside(glm::ivec2 wanted, glm::ivec2 room) {
    if (wanted.x <= room.x && wanted.y <= room.y) return wanted;
    if (room.x <= 0 || room.y <= 0) return wanted;
    const double scale =
        std::min(static_cast<double>(room.x) / wanted.x, static_cast<double>(room.y) / wanted.y);
    return {std::max(1, static_cast<int>(std::floor(wanted.x * scale + 1e-9))),
            std::max(1, static_cast<int>(std::floor(wanted.y * scale + 1e-9)))};
}

Result<std::unique_ptr<SdlBackend>> SdlBackend::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Failure{std::string("no display: ") + SDL_GetError()};
    if (auto reason = NoDisplayReason()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Failure{*reason};
    }
    // Touch screens also report the first finger as the mouse; we read fingers ourselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->m_pageSize = options.pageSize;
    backend->m_waitWhenIdle = options.waitWhenIdle;
    // A window larger than the screen would hide the page's edges under panels and title bar.
    glm::ivec2 size = options.windowSize;
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FitInside(size, {usable.w, usable.h});
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    backend->m_window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
    if (!backend->m_window) return Failure{SDL_GetError()};
    if (!options.fullscreen) backend->FitWindowToDisplay();
    if (SDL_DisplayMode mode;
        SDL_GetWindowDisplayMode(backend->m_window.get(), &mode) == 0 && mode.refresh_rate > 0)
        backend->m_framePeriod = 1.0 / mode.refresh_rate;
    Uint32 rendererFlags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (PreferSoftwareRenderer()) {
        // Straight to the window's X11 framebuffer, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend->m_sdlRenderer.reset(SDL_CreateRenderer(backend->m_window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!backend->m_sdlRenderer)
        backend->m_sdlRenderer.reset(
            SDL_CreateRenderer(backend->m_window.get(), -1, rendererFlags | SDL_RENDERER_ACCELERATED));
    if (!backend->m_sdlRenderer)
        backend->m_sdlRenderer.reset(SDL_CreateRenderer(backend->m_window.get(), -1, rendererFlags));
    if (!backend->m_sdlRenderer) return Failure{SDL_GetError()};
    if (SDL_RendererInfo info; SDL_GetRendererInfo(backend->m_sdlRenderer.get(), &info) == 0)
        // SDL's software renderer says it has vsync, but its present does not wait.
        backend->m_presentWaitsForDisplay =
            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    SDL_SetRenderDrawBlendMode(backend->m_sdlRenderer.get(), SDL_BLENDMODE_BLEND);
    backend->m_target = std::make_unique<SdlRenderTarget>(backend->m_sdlRenderer.get());
    if (options.fullscreen) backend->SetFullscreen(true);
    backend->UpdateViewport();
    backend->m_lastCounter = SDL_GetPerformanceCounter();
    SDL_AddEventWatch(&SdlBackend::WatchEvent, backend.get());
    return backend;
}

SdlBackend::~SdlBackend() {
    SDL_DelEventWatch(&SdlBackend::WatchEvent, this);
    // Textures go before their renderer, the renderer before its window, all before video stops.
    m_target.reset();
    m_sdlRenderer.reset();
    m_window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    if (!m_window) return;
    SDL_SetWindowFullscreen(m_window.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_fullscreen = fullscreen;
    UpdateViewport();
}

void SdlBackend::FitWindowToDisplay() {
    // The title bar and borders are known once the window is shown; they count against the room.
    const int display = SDL_GetWindowDisplayIndex(m_window.get());
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window.get(), &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const glm::ivec2 room{usable.w - left - right, usable.h - top - bottom};
    glm::ivec2 size;
    SDL_GetWindowSize(m_window.get(), &size.x, &size.y);
    const glm::ivec2 fitted = FitInside(size, room);
    if (fitted == size) return;
    SDL_SetWindowSize(m_window.get(), fitted.x, fitted.y);
    SDL_SetWindowPosition(m_window.get(), usable.x + left + (room.x - fitted.x) / 2,
                          usable.y + top + (room.y - fitted.y) / 2);
}

void SdlBackend::SetIcon(const Texture& icon) {
    if (!m_window || icon.empty()) return;
    std::vector<std::uint8_t> pixels = icon.pixels;
    SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32,
                                                                   icon.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface) SDL_SetWindowIcon(m_window.get(), surface.get());
}

void SdlBackend::UpdateViewport() {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(m_sdlRenderer.get(), &w, &h);
    m_viewport = Letterbox::Fit(m_pageSize, {w, h});
    m_redrawNeeded = true;
}

glm::vec2 SdlBackend::FromWindow(glm::vec2 windowPoint) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(m_window.get(), &ww, &wh);
    SDL_GetRendererOutputSize(m_sdlRenderer.get(), &dw, &dh);
    glm::vec2 drawable{windowPoint.x * static_cast<float>(dw) / static_cast<float>(ww),
                       windowPoint.y * static_cast<float>(dh) / static_cast<float>(wh)};
    glm::vec2 inPage = drawable - glm::vec2(m_viewport.offset);
    // Screen pixels have their origin at the bottom left.
    return {inPage.x, static_cast<float>(m_viewport.size.y) - inPage.y};
}

int SdlBackend::WatchEvent(void* backend, SDL_Event* event) {
#ifdef __EMSCRIPTEN__
    // Input (a touch, a key, the window resized, the back action) ends a rest at once.
    static_cast<SdlBackend*>(backend)->WakeFromRest();
#endif
    const bool minimised = event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_MINIMIZED;
    if (event->type == SDL_APP_WILLENTERBACKGROUND || minimised)
        static_cast<SdlBackend*>(backend)->enteringBackground.Raise();
    return 0;
}

void SdlBackend::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateViewport();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            m_redrawNeeded = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
            input.BackKeyPressed();
        if (event.key.keysym.sym == SDLK_F11 ||
            (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))
            SetFullscreen(!m_fullscreen);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            input.PointerPressed(
                FromWindow({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            input.PointerMoved(
                FromWindow({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            input.PointerReleased();
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window.get(), &ww, &wh);
        glm::vec2 at =
            FromWindow({event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh)});
        if (event.type == SDL_FINGERDOWN && !m_primaryFinger) {
            m_primaryFinger = event.tfinger.fingerId;
            input.PointerPressed(at);
        } else if (m_primaryFinger && *m_primaryFinger == event.tfinger.fingerId) {
            if (event.type == SDL_FINGERMOTION) input.PointerMoved(at);
            if (event.type == SDL_FINGERUP) {
                input.PointerMoved(at);
                input.PointerReleased();
                m_primaryFinger.reset();
            }
        }
        break;
    }
    default:
        break;
    }
}

#ifdef __EMSCRIPTEN__

bool SdlBackend::WaitForNextFrame(std::optional<double> dueIn) {
    // The page calls once per display frame and nothing may block it: a frame that is not due yet
    // is left out, and the time until the one that is counts as slept (BeginFrame).
    m_waitedSeconds = 0;
    if (!m_waitWhenIdle) return true;
    const bool wasResting = std::exchange(m_resting, false);
    const double until = std::min(dueIn.value_or(kLongestWait), kLongestWait);
    SDL_PumpEvents();
    const double left = until - SecondsSince(m_lastCounter);
    // Due before the next call: now.
    const bool due = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || until <= 0 || left <= m_framePeriod / 2;
    if (!due) {
        if (!m_idleSince) m_idleSince = SDL_GetPerformanceCounter();
        // Nothing moves: rather than a display frame after display frame, one timer for when the
        // next frame is due; input wakes the loop sooner (WatchEvent).
        m_resting = true;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::ceil(left * 1000.0)));
        return false;
    }
    if (wasResting) {
        if (dueIn && *dueIn <= 0) {
            // Frames follow one another again: from the next display frame on.
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
            if (!m_idleSince) m_idleSince = SDL_GetPerformanceCounter();
            return false;
        }
        // A timer's frame runs now; straight after it the loop looks whether more follow.
        m_resting = true;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
    }
    if (m_idleSince) m_waitedSeconds = SecondsSince(*std::exchange(m_idleSince, std::nullopt));
    return true;
}

void SdlBackend::WakeFromRest() {
    if (!std::exchange(m_resting, false)) return;
    // The timer waiting is dropped with the loop it belongs to; the loop runs again at the next
    // display frame.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_pause_main_loop();
    emscripten_resume_main_loop();
}

#else

bool SdlBackend::WaitForNextFrame(std::optional<double> dueIn) {
    m_waitedSeconds = 0;
    if (!m_waitWhenIdle) {
        // Every frame is drawn, but not faster than the display shows them: a renderer without
        // vsync would otherwise spin.
        if (m_presentWaitsForDisplay) return true;
        const double remaining = m_framePeriod - SecondsSince(m_lastCounter);
        if (remaining > 0) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
        return true;
    }
    // Never faster than the display shows frames (a presented frame has waited for it already).
    const double until = std::clamp(dueIn.value_or(kLongestWait), m_framePeriod, kLongestWait);
    const double remaining = until - SecondsSince(m_lastCounter);
    if (remaining <= 0) return true;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    // Leaves the event that ends the wait in the queue for BeginFrame.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining * 1000.0)));
    m_waitedSeconds = SecondsSince(start);
    return true;
}

#endif

void SdlBackend::QueueBackKey() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
}

float SdlBackend::BeginFrame(Input& input) {
    const double seconds = SecondsSince(m_lastCounter);
    const double waited = std::exchange(m_waitedSeconds, 0.0);
    if (waited > 0 && seconds > 2 * m_framePeriod) {
        // After a sleep, game time first catches up to one frame before now, in a frame of its
        // own without input. What woke the loop (a tap, a timer due) then comes in a frame of the
        // usual length: a tween it starts is not moved on by the whole sleep at once.
        m_lastCounter =
            SDL_GetPerformanceCounter() -
            static_cast<std::uint64_t>(m_framePeriod * static_cast<double>(SDL_GetPerformanceFrequency()));
        return static_cast<float>(seconds - m_framePeriod);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, input);
    m_lastCounter = SDL_GetPerformanceCounter();
    // Time slept is game time like any other; a long stall besides it (the window was dragged)
    // must not throw every timer forward at once.
    return static_cast<float>(waited + std::clamp(seconds - waited, 0.0, 0.1));
}

void SdlBackend::Present(Engine& engine) {
    DrawList list = renderer.Collect(engine);
    // The same picture is not drawn again, unless the window needs it or a screenshot waits.
    if (m_waitWhenIdle && !m_redrawNeeded && !m_capture && list == m_shown) return;
    SDL_SetRenderDrawColor(m_sdlRenderer.get(), 0, 0, 0, 255);
    SDL_RenderSetViewport(m_sdlRenderer.get(), nullptr);
    SDL_RenderClear(m_sdlRenderer.get());
    SDL_Rect page{m_viewport.offset.x, m_viewport.offset.y, m_viewport.size.x, m_viewport.size.y};
    SDL_RenderSetViewport(m_sdlRenderer.get(), &page);
    m_target->Submit(list);
    if (m_capture) {
        // Read back before presenting: afterwards the back buffer's content is undefined.
        Texture frame("frame", page.w, page.h, {});
        if (SDL_RenderReadPixels(m_sdlRenderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                                 page.w * 4) == 0)
            m_capture(frame);
        m_capture = nullptr;
    }
    SDL_RenderPresent(m_sdlRenderer.get());
    ++m_presentedFrames;
    m_redrawNeeded = false;
    if (m_waitWhenIdle) m_shown = std::move(list);
}

bool SdlBackend::CaptureNextFrame(std::function<void(const Texture&)> done) {
    m_capture = std::move(done);
    return true;
}

} // namespace engine
