#pragma once

#include <string>

namespace engine {

// Where a bundle file comes by parts (a browser reads it by HTTP ranges, web/bundle-ranges.js),
// whether an entry's bytes are here to read, starting their fetch when they are not. Where the whole
// file is at hand (the desktop maps it), every entry is always here.
class BundleFetch {
public:
    enum class State { Here, Coming, Failed };
    enum class Priority { Now, Background };

    // True when `path` is a bundle file that fills as its entries are asked for.
    static bool ByParts(const std::string& path);
    // Failed: it cannot be had for now (over a limit, or the network failed); asked again, it is
    // fetched again.
    static State Ask(const std::string& path, const std::string& entry, Priority priority);
    // True while entries asked for now are still coming, from any bundle.
    static bool Waiting();
};

} // namespace engine
