// The page reads a bundle by ranges and keeps the table of its entries (web/bundle-ranges.js).
#include "engine/assets/BundleFetch.h"

// 1 when the entry is here (or the file is whole, or no bundle the page reads by ranges), 0 while
// it comes, -1 when it cannot be had; an empty entry asks whether the file comes by parts.
extern "C" int picturebook_bundle_entry(const char* path, const char* entry, int background);
extern "C" int picturebook_bundle_waiting();

namespace engine {

bool BundleFetch::ByParts(const std::string& path) {
    return picturebook_bundle_entry(path.c_str(), "", 0) == 0;
}

bool BundleFetch::Waiting() {
    return picturebook_bundle_waiting() != 0;
}

BundleFetch::State BundleFetch::Ask(const std::string& path, const std::string& entry, Priority priority) {
    switch (picturebook_bundle_entry(path.c_str(), entry.c_str(), priority == Priority::Background ? 1 : 0)) {
    case 1:
        return State::Here;
    case 0:
        return State::Coming;
    default:
        return State::Failed;
    }
}

} // namespace engine
