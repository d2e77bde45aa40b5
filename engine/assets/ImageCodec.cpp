#include "engine/assets/ImageCodec.h"

#include "engine/assets/ContentLimits.h"
#include "engine/assets/PngCodec.h"
#include "engine/assets/SvgGradientUnits.h"
#include "engine/assets/SvgWork.h"
#include "engine/backends/SdlHandles.h"
#include "engine/core/NumberText.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine {

namespace {

struct Size {
    double width = 0;
    double height = 0;
};

// What the <svg> elements declare: the size drawn, and the size of its own units (its viewBox).
struct DeclaredSize {
    Size size;
    Size user;
};

bool WithinLimit(double width, double height) {
    return width <= ContentLimits::kMaxImageSide && height <= ContentLimits::kMaxImageSide;
}

// Whole pixels as an integer; a length too large for one (an SVG may declare 1e100) as it reads.
std::string PixelText(double length) {
    length = std::ceil(length);
    return std::abs(length) < 1e15 ? std::to_string(static_cast<long long>(length)) : ShortestText(length);
}

std::string OverLimit(std::string_view what, double width, double height) {
    return std::string(what) + " " + PixelText(width) + "x" + PixelText(height) +
           " pixels, over the limit of " + std::to_string(ContentLimits::kMaxImageSide) + " per side";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many characters at the start of `text` make a decimal number: [-]digits[.digits][e[+-]digits],
// as std::from_chars takes one (infinities and NaNs are refused anyway).
std::size_t NumberLength(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at - from;
    };
    if (at < text.size() && text[at] == '-') ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t mark = at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) at = mark;
    }
    return at;
}

// A number as SDL_image's SVG reader takes it, a leading '+' allowed.
const char* ReadNumber(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::size_t length = NumberLength(text);
    const std::optional<double> number =
        length == 0 ? std::nullopt : engine::ReadNumber(text.substr(0, length));
    if (!number || !std::isfinite(*number)) return nullptr;
    value = *number;
    return text.data() + length;
}

// A length of the <svg> element in pixels at 96 dpi, as SDL_image's SVG reader takes it; none
// for a length relative to something else (%, em, ex) or no length at all.
std::optional<double> SvgLength(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    double value = 0;
    const char* end = ReadNumber(text, value);
    if (!end || value <= 0) return std::nullopt;
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    if (unit.empty() || unit == "px") return value;
    if (unit == "pt") return value * 96.0 / 72.0;
    if (unit == "pc") return value * 96.0 / 6.0;
    if (unit == "mm") return value * 96.0 / 25.4;
    if (unit == "cm") return value * 96.0 / 2.54;
    if (unit == "in") return value * 96.0;
    return std::nullopt;
}

// The width and height of a viewBox ("min-x min-y width height", spaces or commas between).
std::optional<Size> ViewBoxSize(std::string_view text) {
    double numbers[4] = {};
    for (double& number : numbers) {
        while (!text.empty() && (IsSpace(text.front()) || text.front() == ','))
            text.remove_prefix(1);
        const char* end = ReadNumber(text, number);
        if (!end) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return Size{numbers[2], numbers[3]};
}

// The size an SVG declares on its <svg> elements, read as SDL_image's SVG reader reads it: width
// and height, each else from the viewBox; a later <svg> element overrides what it gives again.
// None when it declares none: SDL_image would then draw it as large as its shapes reach, which
// could be any size at all.
std::optional<DeclaredSize> SvgDeclaredSize(std::string_view text) {
    std::optional<double> width, height;
    std::optional<Size> viewBox;
    std::size_t at = 0;
    while ((at = text.find("<svg", at)) != std::string_view::npos) {
        at += 4;
        if (at < text.size() && !IsSpace(text[at]) && text[at] != '>' && text[at] != '/') continue;
        // Attributes up to the end of the tag: name="value" or name='value'.
        while (at < text.size()) {
            while (at < text.size() && IsSpace(text[at]))
                ++at;
            if (at >= text.size() || text[at] == '>' || text[at] == '/') break;
            const std::size_t nameStart = at;
            while (at < text.size() && !IsSpace(text[at]) && text[at] != '=' && text[at] != '>')
                ++at;
            const std::string_view name = text.substr(nameStart, at - nameStart);
            while (at < text.size() && IsSpace(text[at]))
                ++at;
            if (at >= text.size() || text[at] != '=') continue;
            ++at;
            while (at < text.size() && IsSpace(text[at]))
                ++at;
            if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) break;
            const char quote = text[at++];
            const std::size_t close = text.find(quote, at);
            if (close == std::string_view::npos) break;
            const std::string_view value = text.substr(at, close - at);
            at = close + 1;
            if (name == "width")
                width = SvgLength(value);
            else if (name == "height")
                height = SvgLength(value);
            else if (name == "viewBox")
                viewBox = ViewBoxSize(value);
        }
    }
    if (!width && viewBox) width = viewBox->width;
    if (!height && viewBox) height = viewBox->height;
    if (!width || !height) return std::nullopt;
    return DeclaredSize{{*width, *height}, viewBox.value_or(Size{*width, *height})};
}

} // namespace

Result<Texture> ImageCodec::Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg) {
    if (bytes.empty()) return Failure{"no data"};
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"too large to read"};
    // The size is checked before decoding: pixels cost width x height x 4 bytes, whatever the file.
    if (!svg) {
        if (const auto size = PngCodec::HeaderSize(bytes); size && !WithinLimit(size->width, size->height))
            return Failure{OverLimit("its header declares", size->width, size->height)};
        return PngCodec::Decode(std::move(name), bytes);
    }
    SdlPtr<SDL_RWops> stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!stream) return Failure{SDL_GetError()};
    // What SDL_image takes for SVG, so that other data fails as it always has.
    if (!IMG_isSVG(stream.get())) return Failure{"Unsupported image format"};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto declared = SvgDeclaredSize(text);
    if (!declared)
        return Failure{"it declares no size: its <svg> element needs a width and height or a viewBox"};
    const Size* size = &declared->size;
    if (!WithinLimit(std::ceil(size->width), std::ceil(size->height)))
        return Failure{OverLimit("it declares", size->width, size->height)};
    // Its work is counted before SDL_image starts, which cannot be stopped once it runs.
    const SvgWork work = SvgWork::Measure(text, declared->user.width, declared->user.height);
    if (auto over = work.OverLimit(std::ceil(size->width), std::ceil(size->height))) return Failure{*over};
    // Gradients over their shape's box get the numbers nanosvg reads right (SvgGradientUnits).
    const std::optional<std::string> rewritten = SvgGradientUnits::AsPercentages(text);
    if (rewritten) {
        if (rewritten->size() > static_cast<std::size_t>(INT_MAX)) return Failure{"too large to read"};
        stream.reset(SDL_RWFromConstMem(rewritten->data(), static_cast<int>(rewritten->size())));
        if (!stream) return Failure{SDL_GetError()};
    }
    // Drawn within the declared size, which is the size SDL_image finds too: whatever else the
    // file says, the picture cannot come out larger.
    SdlPtr<SDL_Surface> loaded(IMG_LoadSizedSVG_RW(stream.get(), static_cast<int>(std::ceil(size->width)),
                                                   static_cast<int>(std::ceil(size->height))));
    if (!loaded) return Failure{IMG_GetError()};
    if (!WithinLimit(loaded->w, loaded->h))
        return Failure{OverLimit("it comes out at", loaded->w, loaded->h)};
    SdlPtr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return Failure{SDL_GetError()};
    loaded.reset();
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

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(const Texture& texture) {
    return PngCodec::Encode(texture);
}

} // namespace engine
