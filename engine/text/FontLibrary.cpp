#include "engine/text/FontLibrary.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/CharacterCount.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/FontAsset.h"
#include "engine/backends/SdlHandles.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <hb.h>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <tuple>
#include <utility>

namespace engine {

namespace {

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, CloseFont>;

// The start of a line for a log line: a line may be as long as a whole book description.
std::string Beginning(std::string_view utf8) {
    const std::string_view shown = FirstCharacters(utf8, 40);
    return shown.size() < utf8.size() ? std::string(shown) + "..." : std::string(shown);
}

// Fonts are asked for their glyphs at this size when no size is given: which glyphs a font has
// does not depend on it.
constexpr int kCoveragePixelSize = 32;

// The next code point of `utf8` from `at`, which it moves past it; a byte that starts none is
// taken as U+FFFD, as SDL2_ttf takes it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= utf8.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return code;
}

hb_unicode_general_category_t Category(char32_t code) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), code);
}

// Drawn as nothing whatever the font: joiners, variation selectors, tags, controls.
bool IsInvisible(char32_t code) {
    return code < 0x20 || code == 0x7F || code == 0x200B || code == 0x200C || code == 0x200D ||
           code == 0x2060 || code == 0xFEFF || (code >= 0xFE00 && code <= 0xFE0F) ||
           (code >= 0xE0000 && code <= 0xE0FFF) || (code >= 0x200E && code <= 0x200F) ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// A mark or a joiner: it belongs to the letter before it and is shaped with that letter's font.
bool FollowsItsBase(char32_t code) {
    switch (Category(code)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return IsInvisible(code);
    }
}

// Spaces and punctuation stay in the run they are in when its font has them, so that a line of
// one script is one run however the chain orders its fonts.
bool IsNeutral(char32_t code) {
    switch (Category(code)) {
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

bool IsRightToLeftScript(hb_script_t script) {
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL;
}

bool Provides(TTF_Font* font, char32_t code) {
    return TTF_GlyphIsProvided32(font, static_cast<Uint32>(code)) != 0;
}

// A run of one font: which of the chain's fonts, and its bytes in the line.
struct Span {
    std::size_t font = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The line cut where the font that has its glyphs changes. Each code point goes to the first font
// that has it; marks and joiners stay with their base, spaces and punctuation with the run they
// are in when its font has them; a code point no font has stays in its run (the first font's
// when it starts the line), drawn as that font's empty box.
std::vector<Span> SplitByFont(const std::vector<TTF_Font*>& fonts, std::string_view line) {
    std::vector<Span> spans;
    if (fonts.size() == 1) {
        spans.push_back({0, 0, line.size()});
        return spans;
    }
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t begin = at;
        const char32_t code = NextCodePoint(line, at);
        std::size_t font = 0;
        if (!spans.empty() &&
            (FollowsItsBase(code) || (IsNeutral(code) && Provides(fonts[spans.back().font], code)))) {
            font = spans.back().font;
        } else {
            font = fonts.size();
            for (std::size_t i = 0; i < fonts.size() && font == fonts.size(); ++i)
                if (Provides(fonts[i], code)) font = i;
            if (font == fonts.size()) font = spans.empty() ? 0 : spans.back().font;
        }
        if (!spans.empty() && spans.back().font == font)
            spans.back().end = at;
        else
            spans.push_back({font, begin, at});
    }
    return spans;
}

} // namespace

// One run of a laid-out line: its text, the font it is shaped with, how, and its box in the line.
struct FontLibrary::Run {
    std::string text;
    std::string_view fontName;
    TTF_Font* font = nullptr;
    const char* script = "Zzzz";
    TTF_Direction direction = TTF_DIRECTION_LTR;
    glm::ivec2 at{0, 0};
    glm::ivec2 size{0, 0};
};

struct FontLibrary::Fonts {
    bool ready = false;
    std::string defaultPath = kDefaultFontPath;
    // A font held in memory: read on first use when it has a loader.
    struct Registered {
        FontLoader load;
        FontBytes bytes;
    };
    std::map<std::string, Registered, std::less<>> registered;
    // An open font and the bytes it reads from, which must outlive it.
    struct Open {
        FontPtr font;
        FontBytes bytes;
    };
    // By path, pixel size and outline.
    std::map<std::tuple<std::string, int, int>, Open, std::less<>> open;
    std::set<std::string, std::less<>> missing;
    // Lines refused for their size, by a hash of their text and their pixel size: each is told once,
    // however often it is drawn.
    std::set<std::tuple<std::size_t, int, int>> refused;
    // The runs of the line measured last.
    std::vector<Run> measured;
};

FontLibrary& FontLibrary::Shared() {
    // Never destroyed: fonts stay open until the process ends, after every other static is gone.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() : m_fonts(std::make_unique<Fonts>()) {
    // A font library that is already running is used as it is. On failure `ready` stays false,
    // which makes Open return null from then on.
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
    // The error code overload does not throw; when the file is absent the earlier default path
    // stays in force.
    if (std::filesystem::is_regular_file(font, error)) m_fonts->defaultPath = font.string();
}

namespace {

// The font in `bytes` at a size, or why FreeType will not have it.
Result<FontPtr> OpenFromMemory(const std::vector<std::uint8_t>& bytes, int pixelSize) {
    if (bytes.size() > ContentLimits::kMaxFontBytes)
        return Failure{"it is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                       std::to_string(ContentLimits::kMaxFontBytes) + " bytes for a font"};
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return Failure{SDL_GetError()};
    FontPtr font(TTF_OpenFontRW(source, 1, pixelSize));
    if (!font) return Failure{TTF_GetError()};
    return font;
}

} // namespace

Result<void> FontLibrary::RegisterFont(std::string name, FontBytes bytes) {
    if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
    if (m_fonts->ready) {
        auto checked = OpenFromMemory(*bytes, kCoveragePixelSize);
        if (!checked) {
            Log::Error("Font {0} is refused: {1}", name, checked.error());
            return Failure{checked.error()};
        }
    }
    RegisterFont(std::move(name), [bytes] { return bytes; });
    return {};
}

void FontLibrary::RegisterFont(std::string name, FontLoader load) {
    std::erase_if(m_fonts->open, [&](const auto& open) { return std::get<0>(open.first) == name; });
    m_fonts->missing.erase(name);
    m_fonts->registered[std::move(name)] = Fonts::Registered{std::move(load), nullptr};
}

std::vector<std::string> FontLibrary::RegisterBundleFonts(const std::shared_ptr<AssetBundle>& bundle,
                                                          Reading reading) {
    std::vector<std::string> names;
    if (!bundle) return names;
    for (const std::string& entry : bundle->GetAllAssetNames()) {
        if (AssetCatalog::KindOfEntry(entry) != AssetKind::Font) continue;
        std::string name = BundleFontName(entry);
        if (reading == Reading::Now) {
            // The catalog says why when it cannot load it.
            const auto font = bundle->LoadAsset<FontAsset>(entry);
            const FontBytes bytes = font ? FontBytes(font, &font->bytes) : nullptr;
            RegisterFont(name, [bytes] { return bytes; });
            names.push_back(std::move(name));
            continue;
        }
        std::weak_ptr<AssetBundle> from = bundle;
        RegisterFont(name, [from, entry, name]() -> FontBytes {
            const auto open = from.lock();
            if (!open) {
                Log::Error("Font {0} is refused: its bundle is closed", name);
                return nullptr;
            }
            // The catalog says why when it cannot load it.
            const auto font = open->LoadAsset<FontAsset>(entry);
            if (!font) return nullptr;
            return FontBytes(font, &font->bytes);
        });
        names.push_back(std::move(name));
    }
    return names;
}

std::string FontLibrary::BundleFontName(std::string_view entry) {
    return std::string(kBundleFontPrefix) + std::string(entry);
}

std::string FontLibrary::FindBundleFont(std::string_view entryOrFamily) const {
    const std::string given(entryOrFamily);
    for (const std::string& entry : {given, "fonts/" + given + ".ttf", "fonts/" + given + ".otf"})
        if (std::string name = BundleFontName(entry); IsRegistered(name)) return name;
    return {};
}

bool FontLibrary::IsRegistered(std::string_view name) const {
    return m_fonts->registered.find(name) != m_fonts->registered.end();
}

void* FontLibrary::Open(std::string_view fontPath, int pixelSize, int outlinePixels) {
    if (!m_fonts->ready) return nullptr;
    std::string path = fontPath.empty() ? m_fonts->defaultPath : std::string(fontPath);
    pixelSize = std::max(1, pixelSize);
    outlinePixels = std::max(0, outlinePixels);
    auto key = std::make_tuple(path, pixelSize, outlinePixels);
    if (auto found = m_fonts->open.find(key); found != m_fonts->open.end()) return found->second.font.get();
    if (m_fonts->missing.contains(path)) return nullptr;
    Fonts::Open opened;
    if (auto registered = m_fonts->registered.find(path); registered != m_fonts->registered.end()) {
        auto& font = registered->second;
        if (!font.bytes && font.load) font.bytes = font.load();
        if (!font.bytes) {
            m_fonts->missing.insert(path);
            return nullptr;
        }
        auto fromMemory = OpenFromMemory(*font.bytes, pixelSize);
        if (!fromMemory) {
            Log::Error("Font {0} is refused: {1}", path, fromMemory.error());
            m_fonts->missing.insert(path);
            font.bytes = nullptr;
            return nullptr;
        }
        opened = {*std::move(fromMemory), font.bytes};
    } else {
        opened.font.reset(TTF_OpenFont(path.c_str(), pixelSize));
        if (!opened.font) {
            Log::Error("Unable to open font {0}: {1}", path, std::string(TTF_GetError()));
            m_fonts->missing.insert(path);
            return nullptr;
        }
    }
    if (outlinePixels > 0) TTF_SetFontOutline(opened.font.get(), outlinePixels);
    return m_fonts->open.emplace(std::move(key), std::move(opened)).first->second.font.get();
}

std::vector<std::pair<void*, std::string_view>> FontLibrary::OpenChain(const FontChain& chain,
                                                                       int pixelSize) {
    std::vector<std::pair<void*, std::string_view>> fonts;
    static const std::vector<std::string> defaultOnly{""};
    for (const std::string& name : chain.fonts.empty() ? defaultOnly : chain.fonts) {
        void* font = Open(name, pixelSize);
        const bool known =
            std::any_of(fonts.begin(), fonts.end(), [&](const auto& f) { return f.first == font; });
        if (font && !known) fonts.emplace_back(font, name);
    }
    return fonts;
}

void* FontLibrary::FirstFont(const FontChain& chain, int pixelSize) {
    if (chain.fonts.empty()) return Open("", pixelSize);
    for (const std::string& name : chain.fonts)
        if (void* font = Open(name, pixelSize)) return font;
    return nullptr;
}

bool FontLibrary::LayOutRuns(const FontChain& chain, int pixelSize, std::string_view utf8,
                             std::vector<Run>& runs, glm::ivec2& size) {
    runs.clear();
    // Most text has one font: no list of the chain's fonts to make then, and one run.
    std::vector<std::pair<void*, std::string_view>> opened;
    if (chain.fonts.size() <= 1) {
        static const std::string defaultFont;
        const std::string& name = chain.fonts.empty() ? defaultFont : chain.fonts.front();
        if (void* font = Open(name, pixelSize)) opened.emplace_back(font, name);
    } else {
        opened = OpenChain(chain, pixelSize);
    }
    if (opened.empty()) return false;
    std::vector<TTF_Font*> fonts;
    fonts.reserve(opened.size());
    for (const auto& [font, name] : opened)
        fonts.push_back(static_cast<TTF_Font*>(font));
    size = {0, TTF_FontHeight(fonts.front())};
    if (utf8.empty()) return true;

    const bool rightToLeft = chain.direction == TextDirection::RightToLeft;
    const bool scripted = chain.script.size() == 4;
    int ascent = 0;
    const Span whole{0, 0, utf8.size()};
    std::vector<Span> cut;
    if (fonts.size() > 1) cut = SplitByFont(fonts, utf8);
    for (const Span& span :
         fonts.size() > 1 ? std::span<const Span>(cut) : std::span<const Span>(&whole, 1)) {
        Run run;
        run.text = std::string(utf8.substr(span.begin, span.end - span.begin));
        run.font = fonts[span.font];
        run.fontName = opened[span.font].second;
        if (scripted) run.script = chain.script.c_str();
        if (rightToLeft) {
            // Without bidirectional reordering, a run of a right-to-left line that holds no letter
            // of such a script (a number, a Latin name) still reads left to right within itself.
            bool fromTheRight = false;
            for (std::size_t at = 0; at < run.text.size() && !fromTheRight;)
                fromTheRight = IsRightToLeftScript(
                    hb_unicode_script(hb_unicode_funcs_get_default(), NextCodePoint(run.text, at)));
            if (fromTheRight)
                run.direction = TTF_DIRECTION_RTL;
            else
                run.script = "Zzzz";
        }
        // Fonts are shared by every text: each is told how to shape just before it does.
        TTF_SetFontScriptName(run.font, run.script);
        TTF_SetFontDirection(run.font, run.direction);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) != 0) return false;
        run.size = {w, h};
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        runs.push_back(std::move(run));
    }
    // On one baseline, side by side from the line's start.
    int width = 0, height = 0;
    for (Run& run : runs) {
        run.at.y = ascent - TTF_FontAscent(run.font);
        height = std::max(height, run.at.y + run.size.y);
        width += run.size.x;
    }
    int x = rightToLeft ? width : 0;
    for (Run& run : runs) {
        if (rightToLeft) x -= run.size.x;
        run.at.x = x;
        if (!rightToLeft) x += run.size.x;
    }
    size = {width, height};
    return true;
}

bool FontLibrary::MeasureLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                              glm::ivec2& size) {
    return MeasureLine(FontChain::Of(fontPath), pixelSize, utf8, size);
}

bool FontLibrary::MeasureLine(const FontChain& chain, int pixelSize, std::string_view utf8,
                              glm::ivec2& size) {
    // Words are measured many times a page: the runs' room is kept from one to the next.
    return LayOutRuns(chain, pixelSize, utf8, m_fonts->measured, size);
}

int FontLibrary::LineSkip(std::string_view fontPath, int pixelSize) {
    return LineSkip(FontChain::Of(fontPath), pixelSize);
}

int FontLibrary::LineSkip(const FontChain& chain, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(FirstFont(chain, pixelSize));
    return font ? TTF_FontLineSkip(font) : 0;
}

int FontLibrary::LineHeight(std::string_view fontPath, int pixelSize) {
    return LineHeight(FontChain::Of(fontPath), pixelSize);
}

int FontLibrary::LineHeight(const FontChain& chain, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(FirstFont(chain, pixelSize));
    return font ? TTF_FontHeight(font) : 0;
}

namespace {

// A drawn run's pixels as RGBA rows; null when SDL2_ttf draws nothing.
SdlPtr<SDL_Surface> Draw(TTF_Font* font, const std::string& text) {
    SdlPtr<SDL_Surface> rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) return nullptr;
    return SdlPtr<SDL_Surface>(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Lays `run` over `into` with its top-left corner at `at`, as one picture over another (a colour
// emoji beside white letters keeps its colours), clipped to `into`.
void Over(Texture& into, SDL_Surface& run, glm::ivec2 at) {
    SDL_LockSurface(&run);
    const auto* source = static_cast<const std::uint8_t*>(run.pixels);
    for (int y = 0; y < run.h; ++y) {
        const int ty = at.y + y;
        if (ty < 0 || ty >= into.height) continue;
        for (int x = 0; x < run.w; ++x) {
            const int tx = at.x + x;
            if (tx < 0 || tx >= into.width) continue;
            const std::uint8_t* s = source +
                                    static_cast<std::size_t>(y) * static_cast<std::size_t>(run.pitch) +
                                    static_cast<std::size_t>(x) * 4;
            std::uint8_t* d =
                into.pixels.data() + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(into.width) +
                                      static_cast<std::size_t>(tx)) *
                                         4;
            const unsigned sa = s[3], da = d[3];
            const unsigned outA = sa + da * (255 - sa) / 255;
            if (outA == 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * da * (255 - sa) / 255) / outA);
            d[3] = static_cast<std::uint8_t>(outA);
        }
    }
    SDL_UnlockSurface(&run);
}

} // namespace

Texture FontLibrary::RenderLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                                int outlinePixels) {
    return RenderLine(FontChain::Of(fontPath), pixelSize, utf8, outlinePixels);
}

Texture FontLibrary::RenderLine(const FontChain& chain, int pixelSize, std::string_view utf8,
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
    // Laid out without the outline, which adds its width on every side.
    std::vector<Run> runs;
    glm::ivec2 size{0, 0};
    if (!LayOutRuns(chain, pixelSize, utf8, runs, size)) return {};
    const int width = size.x + 2 * outlinePixels;
    const int height = size.y + 2 * outlinePixels;
    if (width > ContentLimits::kMaxTextLineWidth || height > ContentLimits::kMaxTextLineHeight)
        return refuse("it would be " + std::to_string(width) + "x" + std::to_string(height) +
                      " pixels, over the limit of " + std::to_string(ContentLimits::kMaxTextLineWidth) + "x" +
                      std::to_string(ContentLimits::kMaxTextLineHeight) + " per line");
    const auto drawRun = [&](const Run& run) -> SdlPtr<SDL_Surface> {
        auto* font = outlinePixels > 0 ? static_cast<TTF_Font*>(Open(run.fontName, pixelSize, outlinePixels))
                                       : run.font;
        if (!font) return nullptr;
        TTF_SetFontScriptName(font, run.script);
        TTF_SetFontDirection(font, run.direction);
        return Draw(font, run.text);
    };
    const std::string name(utf8);
    if (runs.size() == 1) {
        // One font: its own picture, exactly as SDL2_ttf draws it.
        SdlPtr<SDL_Surface> rgba = drawRun(runs.front());
        if (!rgba) return {};
        Texture texture(name, rgba->w, rgba->h, {});
        SDL_LockSurface(rgba.get());
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(
                source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), rowBytes,
                texture.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
        SDL_UnlockSurface(rgba.get());
        return texture;
    }
    // Several: each run where the layout put it, so that the picture is the size measured.
    Texture texture(name, width, height, {});
    for (const Run& run : runs)
        if (SdlPtr<SDL_Surface> rgba = drawRun(run)) Over(texture, *rgba, run.at);
    return texture;
}

std::vector<char32_t> FontLibrary::MissingGlyphs(const FontChain& chain, std::string_view utf8) {
    std::vector<char32_t> missing;
    const auto note = [&](char32_t code) {
        if (!IsInvisible(code) && std::find(missing.begin(), missing.end(), code) == missing.end())
            missing.push_back(code);
    };
    std::vector<TTF_Font*> fonts;
    for (const auto& [font, name] : OpenChain(chain, kCoveragePixelSize))
        fonts.push_back(static_cast<TTF_Font*>(font));
    if (fonts.empty()) {
        for (std::size_t at = 0; at < utf8.size();)
            note(NextCodePoint(utf8, at));
        return missing;
    }
    for (const Span& span : SplitByFont(fonts, utf8))
        for (std::size_t at = span.begin; at < span.end;) {
            const char32_t code = NextCodePoint(utf8, at);
            if (!Provides(fonts[span.font], code)) note(code);
        }
    return missing;
}

std::string FontLibrary::CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace engine
