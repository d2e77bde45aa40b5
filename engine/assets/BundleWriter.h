#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Writes a bundle zip from entries held in memory. Used by the packer tool and by tests; names are
// written as given, so a caller can also make a bundle that the reader must refuse.
class BundleWriter {
public:
    void Add(std::string entryName, std::vector<std::uint8_t> bytes) {
        m_entries[std::move(entryName)] = std::move(bytes);
    }
    void Add(std::string entryName, const std::string& text) {
        Add(std::move(entryName), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    bool empty() const { return m_entries.empty(); }
    const std::map<std::string, std::vector<std::uint8_t>>& entries() const { return m_entries; }

    // The zip's bytes, or libzip's reason why not.
    Result<std::vector<std::uint8_t>> ToBytes() const;
    // Writes the zip to a file (through a temporary file and a rename).
    Result<void> WriteFile(const std::filesystem::path& path) const;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_entries;
};

} // namespace engine
