#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Integers kept by key across runs, in a JSON file. Every change is written at once, atomically.
// A damaged file is kept aside under a new name (never overwritten) and the defaults are used;
// a folder that cannot be written gives one warning and the values live on in memory.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);

    const std::filesystem::path& file() const { return m_file; }

private:
    void Load();
    void Save();

    std::filesystem::path m_file;
    std::map<std::string, int, std::less<>> m_values;
    bool m_warnedUnwritable = false;
};

} // namespace engine
