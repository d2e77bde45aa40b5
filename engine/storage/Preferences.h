#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Integers and texts kept by key across runs, in a JSON file. Every change is written at once, atomically.
// A damaged file, or something else in its place (a folder, a named pipe), is kept aside under a
// new name (never overwritten) and the defaults are used; a folder that cannot be written gives
// one warning and the values live on in memory.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    // A key that holds an integer has no text, and one that holds a text no integer: each getter
    // then gives its default.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    const std::filesystem::path& file() const { return m_file; }

private:
    void Load();
    void Save();

    std::filesystem::path m_file;
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_warnedUnwritable = false;
};

} // namespace engine
