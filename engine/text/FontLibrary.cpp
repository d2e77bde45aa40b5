#include "engine/text/FontLibrary.h"

#include "engine/assets/CharacterCount.h"
#include "engine/assets/ContentLimits.h"
#include "engine/backends/SdlHandles.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace engine {

namespace {

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// The start of a line for a log line: a line may be as long as a whole book description.
std::string Beginning(std::string_view utf8) {
    const std::string_view shown = FirstCharacters(utf8, 40);
    return shown.size() < utf8.size() ? std::string(shown) + "..." : std::string(shown);
}

} // namespace

struct FontLibrary::Fonts {
    bool ready = false;
    std::string defaultPath = kDefaultFontPath;
    // By path, pixel size and outline.
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<TTF_Font, CloseFont>, std::less<>> open;
    std::set<std::string, std::less<>> missing;
    // Lines refused for their size, by a hash of their text and their pixel size: each is told once,
    // however often it is drawn.
    std::set<std::tuple<std::size_t, int, int>> refused;
};

FontLibrary& FontLibrary::Shared() {
    // Never destroyed: fonts stay open until the process ends, after every other static is gone.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() : m_fonts(std::make_unique<Fonts>()) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error("Unable to start the font library: {0}", std::string(TTF_GetError()));
        return;
    }
    m_fonts->ready = true;
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::UseResourcesFolder(const std::filesystem::path& resourcesFolder) {
    std::error_code error;
    const std::filesystem::path font = resourcesFolder / kDefaultFontResource;
    if (std::filesystem::is_regular_file(font, error)) m_fonts->defaultPath = font.string();
}

void* FontLibrary::Open(std::string_view fontPath, int pixelSize, int outlinePixels) {
    if (!m_fonts->ready) return nullptr;
    std::string path = fontPath.empty() ? m_fonts->defaultPath : std::string(fontPath);
    pixelSize = std::max(1, pixelSize);
    outlinePixels = std::max(0, outlinePixels);
    auto key = std::make_tuple(path, pixelSize, outlinePixels);
    if (auto found = m_fonts->open.find(key); found != m_fonts->open.end()) return found->second.get();
    if (m_fonts->missing.contains(path)) return nullptr;
    std::unique_ptr<TTF_Font, CloseFont> font(TTF_OpenFont(path.c_str(), pixelSize));
    if (!font) {
        Log::Error("Unable to open font {0}: {1}", path, std::string(TTF_GetError()));
        m_fonts->missing.insert(path);
        return nullptr;
    }
    if (outlinePixels > 0) TTF_SetFontOutline(font.get(), outlinePixels);
    return m_fonts->open.emplace(std::move(key), std::move(font)).first->second.get();
}

bool FontLibrary::MeasureLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                              glm::ivec2& size) {
    auto* font = static_cast<TTF_Font*>(Open(fontPath, pixelSize));
    if (!font) return false;
    size = {0, TTF_FontHeight(font)};
    if (utf8.empty()) return true;
    std::string line(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return false;
    size = {w, h};
    return true;
}

int FontLibrary::LineSkip(std::string_view fontPath, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(Open(fontPath, pixelSize));
    return font ? TTF_FontLineSkip(font) : 0;
}

int FontLibrary::LineHeight(std::string_view fontPath, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(Open(fontPath, pixelSize));
    return font ? TTF_FontHeight(font) : 0;
}

Texture FontLibrary::RenderLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                                int outlinePixels) {
    if (utf8.empty()) return {};
    outlinePixels = std::max(0, outlinePixels);
    // A line's pixels cost width x height x 4 bytes, whatever its text: they are measured first.
    const auto refuse = [&](const std::string& why) {
        if (m_fonts->refused.emplace(std::hash<std::string_view>{}(utf8), pixelSize, outlinePixels).second)
            Log::Error("Text line \"{0}\" ({1} bytes) is not drawn: {2}", Beginning(utf8), utf8.size(), why);
        return Texture{};
    };
    if (pixelSize > ContentLimits::kMaxTextLineHeight)
        return refuse("its font size of " + std::to_string(pixelSize) + " pixels is over the limit of " +
                      std::to_string(ContentLimits::kMaxTextLineHeight) + " pixels of height per line");
    if (outlinePixels > ContentLimits::kMaxTextLineHeight)
        return refuse("its outline of " + std::to_string(outlinePixels) + " pixels is over the limit of " +
                      std::to_string(ContentLimits::kMaxTextLineHeight) + " pixels of height per line");
    // Measured without the outline, which adds its width on every side.
    auto* plain = static_cast<TTF_Font*>(Open(fontPath, pixelSize));
    if (!plain) return {};
    std::string line(utf8);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(plain, line.c_str(), &width, &height) != 0) return {};
    width += 2 * outlinePixels;
    height += 2 * outlinePixels;
    if (width > ContentLimits::kMaxTextLineWidth || height > ContentLimits::kMaxTextLineHeight)
        return refuse("it would be " + std::to_string(width) + "x" + std::to_string(height) +
                      " pixels, over the limit of " + std::to_string(ContentLimits::kMaxTextLineWidth) + "x" +
                      std::to_string(ContentLimits::kMaxTextLineHeight) + " per line");
    auto* font = outlinePixels > 0 ? static_cast<TTF_Font*>(Open(fontPath, pixelSize, outlinePixels)) : plain;
    if (!font) return {};
    SdlPtr<SDL_Surface> rendered(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) return {};
    SdlPtr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    Texture texture(line, rgba->w, rgba->h, {});
    SDL_LockSurface(rgba.get());
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), rowBytes,
                    texture.pixels.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    SDL_UnlockSurface(rgba.get());
    return texture;
}

} // namespace engine
