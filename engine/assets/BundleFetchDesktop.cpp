// The desktop maps the whole bundle file: every entry is always here.
#include "engine/assets/BundleFetch.h"

namespace engine {

bool BundleFetch::ByParts(const std::string&) {
    return false;
}

bool BundleFetch::Waiting() {
    return false;
}

BundleFetch::State BundleFetch::Ask(const std::string&, const std::string&, Priority) {
    return State::Here;
}

} // namespace engine
