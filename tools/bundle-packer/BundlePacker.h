#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Checks every file of a bundle folder and zips the usable ones into a bundle. A file is usable
// when its folder and extension name a kind and its content decodes as that kind (the same
// decoders the reader uses); a sprite's settings JSON is checked with its sprite.
class BundlePacker {
public:
    struct Problem {
        std::string file; // path within the folder
        std::string reason;
    };
    // What packing a folder came to.
    struct Report {
        std::vector<std::string> packed;                 // entries written, sorted
        std::vector<Problem> problems;                   // files left out, sorted by file
        std::vector<std::string> warnings;               // usable files with something to note
        std::optional<std::vector<std::uint8_t>> bundle; // the zip; none when nothing could be written
    };

    // What a file that cannot be used does to the bundle.
    enum class Strictness {
        Lenient, // the usable files are packed and the others named
        Strict,  // any problem leaves the bundle unwritten
    };

    // What becomes of SVG art.
    enum class SvgArt {
        AsIs,       // only the SVG is packed; the reader rasterises it when it loads it
        Rasterized, // a PNG at the SVG's own size is packed beside it ("sprites/cat.png" beside
                    // "sprites/cat.svg"), unless the folder has one; readers load it for "cat"
    };

    // Collects the folder's files, checks their names, decodes each as its kind and zips the usable.
    static Report Pack(const std::filesystem::path& folder, Strictness strictness = Strictness::Lenient,
                       SvgArt svgArt = SvgArt::AsIs);
    // Packs and writes `output`. Prints problems and warnings to `report`. Exit code: 0 all files
    // packed, 1 failure (nothing written), 2 written without the files named.
    static int Run(const std::filesystem::path& folder, const std::filesystem::path& output,
                   Strictness strictness, std::ostream& report, SvgArt svgArt = SvgArt::AsIs);
};

} // namespace engine
