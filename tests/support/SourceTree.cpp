#include "support/SourceTree.h"

namespace testsupport {

const std::filesystem::path& SourceDir() {
    static const std::filesystem::path path = PICTUREBOOK_SOURCE_DIR;
    return path;
}

const std::filesystem::path& BinaryDir() {
    static const std::filesystem::path path = PICTUREBOOK_BINARY_DIR;
    return path;
}

} // namespace testsupport
