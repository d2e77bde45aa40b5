#include "engine/storage/Preferences.h"

#include "engine/assets/BoundedJson.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/RegularFile.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

Preferences::Preferences(std::filesystem::path file) : m_file(std::move(file)) {
    Load();
}

void Preferences::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return;
    std::string problem;
    if (auto text = ReadRegularFile(m_file); !text) {
        problem = text.error();
    } else {
        try {
            auto document = BoundedJson::Parse(*text);
            if (!document.is_object()) throw std::runtime_error("not a JSON object");
            std::map<std::string, Value, std::less<>> values;
            for (auto& [key, value] : document.items()) {
                if (value.is_string()) {
                    values[key] = value.get<std::string>();
                    continue;
                }
                if (!value.is_number_integer())
                    throw std::runtime_error("\"" + key + "\" is neither an integer nor a text");
                // get<int>() would wrap a larger number round to another value, often 0.
                using Limits = std::numeric_limits<int>;
                const bool fits = value.is_number_unsigned()
                                      ? value.get<std::uint64_t>() <= std::uint64_t{Limits::max()}
                                      : value.get<std::int64_t>() >= Limits::min() &&
                                            value.get<std::int64_t>() <= Limits::max();
                if (!fits) throw std::runtime_error("\"" + key + "\" is out of the range of an integer");
                values[key] = value.get<int>();
            }
            m_values = std::move(values);
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    auto aside = KeepAside(m_file);
    Log::Warning("Preferences file {0} is damaged ({1}); using defaults, the old file is kept as {2}",
                 m_file.string(), problem, aside ? aside->string() : std::string("(could not be moved)"));
}

void Preferences::Save() {
    nlohmann::json document = nlohmann::json::object();
    // Not a structured binding: clang 14 (the browser build's) cannot capture one.
    for (const auto& entry : m_values)
        std::visit([&document, &entry](const auto& v) { document[entry.first] = v; }, entry.second);
    std::error_code ec;
    // An error is not checked here: without the folder the write below fails and reports it.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    std::string error;
    // Owner only: the preferences may hold the analytics collector's write key.
    if (!WriteFileAtomically(m_file, document.dump(2) + "\n", &error, FileAccess::OwnerOnly) &&
        !m_warnedUnwritable) {
        // Save runs at every change, so the warning is given once and not each time.
        m_warnedUnwritable = true;
        Log::Warning("Preferences cannot be saved ({0}); changes are kept for this run only", error);
    }
}

bool Preferences::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    // get_if gives null for a value of the other type, so an integer asked of a text key yields
    // the default, though HasKey is true for it.
    const int* value = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    const std::string* value = it == m_values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    // The new value replaces the old one whatever its type, so a key can turn from integer to
    // text.
    m_values[std::string(key)] = std::string(value);
    Save();
}

void Preferences::SetInt(std::string_view key, int value) {
    m_values[std::string(key)] = value;
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    // An absent key changes nothing, so the file is not rewritten.
    if (it == m_values.end()) return;
    m_values.erase(it);
    Save();
}

} // namespace engine
