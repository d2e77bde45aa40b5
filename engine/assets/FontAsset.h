#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A font file from a bundle's fonts/ folder (.ttf or .otf), as its bytes: the font library
// opens it from memory (FontLibrary::RegisterBundleFonts).
class FontAsset {
public:
    FontAsset() = default;
    FontAsset(std::string name, std::vector<std::uint8_t> bytes)
        : name(std::move(name)), bytes(std::move(bytes)) {}

    std::string name;
    std::vector<std::uint8_t> bytes;
};

} // namespace engine
