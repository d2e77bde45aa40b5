// The floor under the reader's start: a program linked like the reader, so that it loads the same
// shared libraries, which opens the reader's font from the built-in resources, measures one word
// with it and exits. bench/device_figures.py times it beside the reader's start.
#include "engine/text/FontLibrary.h"

#include <cstdio>
#include <filesystem>
#include <glm/vec2.hpp>

int main(int argc, char** argv) {
    // The built-in resources next to the program, as the reader finds them, or as given.
    const std::filesystem::path resources =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(argv[0]).parent_path() / ".." / "app" / "Resources";
    auto& fonts = engine::FontLibrary::Shared();
    fonts.UseResourcesFolder(resources);
    glm::ivec2 size{0, 0};
    if (!fonts.MeasureLine("", 30, "Kiki", size)) {
        std::fprintf(stderr, "library-floor: no font under %s\n", resources.string().c_str());
        return 1;
    }
    return 0;
}
