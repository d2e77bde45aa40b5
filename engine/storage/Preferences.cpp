#include "engine/storage/Preferences.h"

#include "engine/assets/BoundedJson.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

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
    if (std::filesystem::is_directory(m_file, ec)) {
        problem = "it is a folder, not a file";
    } else if (auto text = ReadWholeFile(m_file); !text) {
        problem = "it cannot be read";
    } else {
        try {
            auto document = BoundedJson::Parse(*text);
            if (!document.is_object()) throw std::runtime_error("not a JSON object");
            std::map<std::string, int, std::less<>> values;
            for (auto& [key, value] : document.items()) {
                if (!value.is_number_integer()) throw std::runtime_error("\"" + key + "\" is not an integer");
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
    for (const auto& [key, value] : m_values)
        document[key] = value;
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    std::string error;
    if (!WriteFileAtomically(m_file, document.dump(2) + "\n", &error) && !m_warnedUnwritable) {
        m_warnedUnwritable = true;
        Log::Warning("Preferences cannot be saved ({0}); changes are kept for this run only", error);
    }
}

bool Preferences::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    m_values[std::string(key)] = value;
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    Save();
}

} // namespace engine
