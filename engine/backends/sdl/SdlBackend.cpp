#include "engine/backends/sdl/SdlBackend.h"

#include "engine/backends/sdl/SdlRenderTarget.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

Result<std::unique_ptr<SdlBackend>> SdlBackend::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Failure{SDL_GetError()};
    // Touch screens also report the first finger as the mouse; we read fingers ourselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->m_pageSize = options.pageSize;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    backend->m_window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, options.windowSize.x,
                                             options.windowSize.y, flags));
    if (!backend->m_window) return Failure{SDL_GetError()};
    Uint32 rendererFlags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    backend->m_sdlRenderer.reset(
        SDL_CreateRenderer(backend->m_window.get(), -1, rendererFlags | SDL_RENDERER_ACCELERATED));
    if (!backend->m_sdlRenderer)
        backend->m_sdlRenderer.reset(SDL_CreateRenderer(backend->m_window.get(), -1, rendererFlags));
    if (!backend->m_sdlRenderer) return Failure{SDL_GetError()};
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

void SdlBackend::UpdateViewport() {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(m_sdlRenderer.get(), &w, &h);
    const double page = static_cast<double>(m_pageSize.x) / m_pageSize.y;
    Viewport v;
    if (static_cast<double>(w) / h > page) {
        v.size = {std::max(1, static_cast<int>(h * page + 0.5)), std::max(1, h)};
    } else {
        v.size = {std::max(1, w), std::max(1, static_cast<int>(w / page + 0.5))};
    }
    v.offset = {(w - v.size.x) / 2, (h - v.size.y) / 2};
    m_viewport = v;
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
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateViewport();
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

float SdlBackend::BeginFrame(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, input);
    std::uint64_t now = SDL_GetPerformanceCounter();
    double seconds =
        static_cast<double>(now - m_lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    // A long stall (the window was dragged) must not throw every timer forward at once.
    return static_cast<float>(std::clamp(seconds, 0.0, 0.1));
}

void SdlBackend::Present(Engine& engine) {
    SDL_SetRenderDrawColor(m_sdlRenderer.get(), 0, 0, 0, 255);
    SDL_RenderSetViewport(m_sdlRenderer.get(), nullptr);
    SDL_RenderClear(m_sdlRenderer.get());
    SDL_Rect page{m_viewport.offset.x, m_viewport.offset.y, m_viewport.size.x, m_viewport.size.y};
    SDL_RenderSetViewport(m_sdlRenderer.get(), &page);
    m_target->Submit(renderer.Collect(engine));
    if (m_capture) {
        // Read back before presenting: afterwards the back buffer's content is undefined.
        Texture frame("frame", page.w, page.h, {});
        if (SDL_RenderReadPixels(m_sdlRenderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                                 page.w * 4) == 0)
            m_capture(frame);
        m_capture = nullptr;
    }
    SDL_RenderPresent(m_sdlRenderer.get());
}

bool SdlBackend::CaptureNextFrame(std::function<void(const Texture&)> done) {
    m_capture = std::move(done);
    return true;
}

} // namespace engine
