/*
 * Builds the AssetCatalog on first request from a walk of the folder, then hands back that same
 * catalog; file contents are read only through the callback given to it.
 */
#include "engine/assets/Resources.h"

#include <fstream>
#include <iterator>

namespace engine {

Resources::Resources(std::filesystem::path folder) : m_folder(std::move(folder)) {}

Resources::~Resources() = default;

AssetCatalog& Resources::catalog() {
    if (m_catalog) return *m_catalog;
    std::vector<std::string> entries;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing: the catalog is then built
    // empty and kept, so a folder created later goes unnoticed.
    if (std::filesystem::is_directory(m_folder, ec)) {
        // Links are not followed: the resources are the folder's own files.
        for (auto it = std::filesystem::recursive_directory_iterator(m_folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                entries.push_back(std::filesystem::relative(it->path(), m_folder, ec).generic_string());
    }
    // The callback captures its own copy of the path, so it doesn't depend on this object's
    // lifetime.
    auto folder = m_folder;
    auto reader = [folder](const std::string& entry) -> Result<std::vector<std::uint8_t>> {
        std::ifstream in(folder / entry, std::ios::binary);
        if (!in) return Failure{"the file cannot be read"};
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    };
    m_catalog = std::make_unique<AssetCatalog>("Resources \"" + m_folder.string() + "\"", std::move(entries),
                                               std::move(reader));
    return *m_catalog;
}

} // namespace engine
