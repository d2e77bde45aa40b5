/*
 * Sorts the command line into switches and two paths and passes them to BundlePacker::Run, whose
 * result is the exit status. The switches may stand before, between or after the paths, of which
 * the first is the folder and the second the bundle to write.
 */
#include "tools/bundle-packer/BundlePacker.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using Strictness = engine::BundlePacker::Strictness;
    using SvgArt = engine::BundlePacker::SvgArt;
    Strictness strictness = Strictness::Lenient;
    SvgArt svgArt = SvgArt::AsIs;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--strict")
            strictness = Strictness::Strict;
        else if (arg == "--rasterize-svg")
            svgArt = SvgArt::Rasterized;
        else
            args.push_back(arg);
    }
    // Anything that is not a known switch was counted as a path, so a misspelt switch beside two
    // paths makes three and ends here.
    if (args.size() != 2) {
        std::cerr << "usage: bundle-packer [--strict] [--rasterize-svg] <bundle folder> <bundle file>\n"
                     "Checks every file of the folder and zips the usable ones; names each file left out.\n"
                     "--strict writes nothing when any file cannot be used.\n"
                     "--rasterize-svg also packs a PNG of every SVG sprite at its own size, which readers\n"
                     "load instead of rasterising the SVG on every start (the SVG stays).\n";
        // The same status as a run that wrote nothing; 2 would say that a bundle was written with
        // files left out.
        return 1;
    }
    return engine::BundlePacker::Run(args[0], args[1], strictness, std::cerr, svgArt);
}
