#include "engine/assets/ImageCodec.h"

#include "engine/backends/SdlHandles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace engine {

Result<Texture> ImageCodec::Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg) {
    if (bytes.empty()) return Failure{"no data"};
    SdlPtr<SDL_RWops> stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!stream) return Failure{SDL_GetError()};
    // Typed loading: SDL2_image would otherwise guess the format and accept e.g. a BMP as a PNG.
    SdlPtr<SDL_Surface> loaded(IMG_LoadTyped_RW(stream.get(), 0, svg ? "SVG" : "PNG"));
    if (!loaded) return Failure{IMG_GetError()};
    SdlPtr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return Failure{SDL_GetError()};
    if (rgba->w <= 0 || rgba->h <= 0) return Failure{"empty image"};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) *
                                     4);
    SDL_LockSurface(rgba.get());
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba.get());
    return Texture(std::move(name), rgba->w, rgba->h, std::move(pixels));
}

namespace {

// A write-only SDL stream that appends to a byte vector: SDL's own memory streams cannot grow.
SdlPtr<SDL_RWops> GrowingStream(std::vector<std::uint8_t>& out) {
    SdlPtr<SDL_RWops> stream(SDL_AllocRW());
    if (!stream) return stream;
    stream->hidden.unknown.data1 = &out;
    stream->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        target->insert(target->end(), bytes, bytes + size * count);
        return count;
    };
    stream->size = [](SDL_RWops* ops) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* ops, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    return stream;
}

} // namespace

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(const Texture& texture) {
    if (texture.empty()) return Failure{"an empty image"};
    std::vector<std::uint8_t> pixels = texture.pixels;
    SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), texture.width, texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return Failure{SDL_GetError()};
    std::vector<std::uint8_t> out;
    SdlPtr<SDL_RWops> stream = GrowingStream(out);
    if (!stream) return Failure{SDL_GetError()};
    if (IMG_SavePNG_RW(surface.get(), stream.get(), 0) != 0) return Failure{IMG_GetError()};
    return out;
}

} // namespace engine
