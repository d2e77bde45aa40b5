#pragma once

#include <memory>

struct SDL_RWops;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Frees an SDL object with SDL's own function for its type. Shared by the SDL backend and the
// engine's codecs and fonts, which is why it lives here and not in sdl/ (a library of its own);
// it needs no SDL header, so includers of the backend's headers stay free of SDL.
struct SdlDeleter {
    void operator()(SDL_RWops* stream) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Window* window) const;
};

// An SDL object that is freed when its owner goes: SdlPtr<SDL_Surface> rgba(SDL_ConvertSurface(...)).
template <typename T> using SdlPtr = std::unique_ptr<T, SdlDeleter>;

} // namespace engine
