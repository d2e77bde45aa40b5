#include "support/TempFolder.h"

#include <atomic>
#include <random>

namespace testsupport {

TempFolder::TempFolder() {
    // Unique across the test programs that CTest runs side by side, and within one.
    static std::atomic<int> counter{0};
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("picturebook-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have made it read-only.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
}

} // namespace testsupport
