#include "engine/render/PngFile.h"

#include "engine/backends/SdlHandles.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool SavePng(const Texture& image, const std::string& path) {
    if (image.empty()) {
        Log::Error("Unable to save an empty image to {0}", path);
        return false;
    }
    // SDL only reads the pixels here; the const_cast is for its C signature.
    SdlPtr<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("Unable to save image to {0}: {1}", path, std::string(SDL_GetError()));
        return false;
    }
    const bool saved = IMG_SavePNG(surface.get(), path.c_str()) == 0;
    if (!saved) Log::Error("Unable to save image to {0}: {1}", path, std::string(IMG_GetError()));
    return saved;
}

} // namespace engine
