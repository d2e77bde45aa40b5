#include "engine/assets/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace engine {

Result<Texture> ImageCodec::Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg) {
    if (bytes.empty()) return Failure{"no data"};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Failure{SDL_GetError()};
    // Typed loading: SDL2_image would otherwise guess the format and accept e.g. a BMP as a PNG.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, svg ? "SVG" : "PNG");
    if (!loaded) return Failure{IMG_GetError()};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Failure{SDL_GetError()};
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return Failure{"empty image"};
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) *
                                     4);
    SDL_LockSurface(rgba);
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    Texture texture(std::move(name), rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return texture;
}

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(const Texture& texture) {
    std::vector<std::uint8_t> out;
    if (texture.empty()) return Failure{"an empty image"};
    std::vector<std::uint8_t> pixels = texture.pixels;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), texture.width, texture.height,
                                                              32, texture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Failure{SDL_GetError()};
    // Write to a growing memory stream; SDL's own memory RWops cannot grow, so collect the bytes.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return Failure{SDL_GetError()};
    }
    rw->hidden.unknown.data1 = &out;
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        target->insert(target->end(), bytes, bytes + size * count);
        return count;
    };
    rw->size = [](SDL_RWops* ops) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ops, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    int result = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (result != 0) return Failure{IMG_GetError()};
    return out;
}

} // namespace engine
