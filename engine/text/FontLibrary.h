#pragma once

#include "engine/core/Result.h"
#include "engine/render/Texture.h"
#include "engine/text/FontChain.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AssetBundle;

// TrueType fonts through SDL2_ttf, opened once per file and pixel size and kept for the process.
// Works without a display. Fonts are looked up by file path or by a registered name (a font held
// in memory, such as a bundle's); an empty path is the default font.
//
// Text is drawn with a chain of fonts (FontChain): split into runs by the font that has each
// glyph, each run shaped with HarfBuzz in the chain's script and direction, the runs placed side
// by side in that direction on one baseline. A chain of one font draws exactly as that font alone.
class FontLibrary {
public:
    // Andika, a typeface made for beginning readers: the system's copy, until a program names the
    // built-in resources that hold their own (a browser or a tablet has no system fonts).
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
    static constexpr const char* kDefaultFontResource = "fonts/Andika-Regular.ttf";
    // Names of fonts registered from a bundle begin with this, so that none is taken for a file.
    static constexpr std::string_view kBundleFontPrefix = "bundle:";

    using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    // Reads a registered font's bytes on its first use; null when they cannot be had (the loader
    // has said why in the log).
    using FontLoader = std::function<FontBytes()>;

    static FontLibrary& Shared();

    // The default font is from now on kDefaultFontResource below `resourcesFolder`, when it is there.
    void UseResourcesFolder(const std::filesystem::path& resourcesFolder);

    // A font held in memory, from now on opened by `name`. Its bytes live as long as the library
    // holds any size of it open. Refused, with one log line naming it, when it is larger than
    // ContentLimits::kMaxFontBytes or FreeType cannot read it. A name registered again is replaced
    // (its open sizes are closed).
    Result<void> RegisterFont(std::string name, FontBytes bytes);
    // The same, the bytes read on first use; refused then, with the same log line.
    void RegisterFont(std::string name, FontLoader load);
    // When a bundle's fonts are read: on first use, which needs the bundle still open then (a font
    // first used after its bundle closed is refused with one line), or now, for a caller that lets
    // the bundle go before drawing (every font's bytes are then held from now on).
    enum class Reading { OnFirstUse, Now };
    // Every font of the bundle (fonts/*.ttf, fonts/*.otf), each under BundleFontName(entry).
    // Registering a bundle again after reopening it makes its fonts readable again. Returns the
    // names registered.
    std::vector<std::string> RegisterBundleFonts(const std::shared_ptr<AssetBundle>& bundle,
                                                 Reading reading = Reading::OnFirstUse);
    // "bundle:fonts/NotoNaskhArabic-Regular.ttf" for the entry "fonts/NotoNaskhArabic-Regular.ttf".
    static std::string BundleFontName(std::string_view entry);
    // The registered name of a bundle font given as an entry ("fonts/X.ttf") or a family ("X",
    // then "fonts/X.ttf" and "fonts/X.otf" are tried); empty when no such font is registered.
    std::string FindBundleFont(std::string_view entryOrFamily) const;
    bool IsRegistered(std::string_view name) const;

    // Width and height in pixels of one line of text at `pixelSize`; false when the font is missing.
    bool MeasureLine(std::string_view fontPath, int pixelSize, std::string_view utf8, glm::ivec2& size);
    bool MeasureLine(const FontChain& chain, int pixelSize, std::string_view utf8, glm::ivec2& size);
    // Distance between two baselines, in pixels; 0 when the font is missing. A chain's lines are
    // spaced by its first font that opens.
    int LineSkip(std::string_view fontPath, int pixelSize);
    int LineSkip(const FontChain& chain, int pixelSize);
    // Height of a line (ascent + descent), in pixels; 0 when the font is missing.
    int LineHeight(std::string_view fontPath, int pixelSize);
    int LineHeight(const FontChain& chain, int pixelSize);
    // One line drawn in white with anti-aliased alpha; empty for empty text, a missing font, or a
    // line larger than ContentLimits::kMaxTextLineWidth x kMaxTextLineHeight (logged once).
    // With `outlinePixels` > 0, the band that wide round its glyphs instead: the line itself fits
    // into it `outlinePixels` from its left and top edges. Its size is what MeasureLine gives.
    Texture RenderLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                       int outlinePixels = 0);
    Texture RenderLine(const FontChain& chain, int pixelSize, std::string_view utf8, int outlinePixels = 0);

    // The code points of `utf8` that would be drawn as an empty box: those the font of their run
    // lacks, in order of first appearance, each once. Invisible ones (joiners, variation
    // selectors, line breaks) are never listed. Every code point when no font of the chain opens.
    std::vector<char32_t> MissingGlyphs(const FontChain& chain, std::string_view utf8);
    // "U+0627": a code point as log lines and findings name it.
    static std::string CodePointName(char32_t codePoint);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    ~FontLibrary();
    struct Fonts;
    struct Run;
    // The opened font, or null (logged once per path) when it cannot be opened. An outlined font
    // is one of its own: the outline is a font's state in SDL2_ttf.
    void* Open(std::string_view fontPath, int pixelSize, int outlinePixels = 0);
    // The chain's fonts that open at that size, in order, each once, with the names they open by.
    std::vector<std::pair<void*, std::string_view>> OpenChain(const FontChain& chain, int pixelSize);
    // The chain's first font that opens at that size, or null.
    void* FirstFont(const FontChain& chain, int pixelSize);
    // The line in runs of one font each, placed; false when no font opens or SDL2_ttf fails.
    bool LayOutRuns(const FontChain& chain, int pixelSize, std::string_view utf8, std::vector<Run>& runs,
                    glm::ivec2& size);

    std::unique_ptr<Fonts> m_fonts;
};

} // namespace engine
