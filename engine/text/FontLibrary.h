#pragma once

#include "engine/render/Texture.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// TrueType fonts through SDL2_ttf, opened once per file and pixel size and kept for the process.
// Works without a display. Fonts are looked up by file path; an empty path is the default font.
class FontLibrary {
public:
    // Andika, a typeface made for beginning readers: the system's copy, until a program names the
    // built-in resources that hold their own (a browser or a tablet has no system fonts).
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
    static constexpr const char* kDefaultFontResource = "fonts/Andika-Regular.ttf";

    static FontLibrary& Shared();

    // The default font is from now on kDefaultFontResource below `resourcesFolder`, when it is there.
    void UseResourcesFolder(const std::filesystem::path& resourcesFolder);

    // Width and height in pixels of one line of text at `pixelSize`; false when the font is missing.
    bool MeasureLine(std::string_view fontPath, int pixelSize, std::string_view utf8, glm::ivec2& size);
    // Distance between two baselines, in pixels; 0 when the font is missing.
    int LineSkip(std::string_view fontPath, int pixelSize);
    // Height of a line (ascent + descent), in pixels; 0 when the font is missing.
    int LineHeight(std::string_view fontPath, int pixelSize);
    // One line drawn in white with anti-aliased alpha; empty for empty text, a missing font, or a
    // line larger than ContentLimits::kMaxTextLineWidth x kMaxTextLineHeight (logged once).
    // With `outlinePixels` > 0, the band that wide round its glyphs instead: the line itself fits
    // into it `outlinePixels` from its left and top edges.
    Texture RenderLine(std::string_view fontPath, int pixelSize, std::string_view utf8,
                       int outlinePixels = 0);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    ~FontLibrary();
    struct Fonts;
    // The opened font, or null (logged once per path) when it cannot be opened. An outlined font
    // is one of its own: the outline is a font's state in SDL2_ttf.
    void* Open(std::string_view fontPath, int pixelSize, int outlinePixels = 0);

    std::unique_ptr<Fonts> m_fonts;
};

} // namespace engine
