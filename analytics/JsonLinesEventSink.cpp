#include "analytics/JsonLinesEventSink.h"

#include "engine/log/Log.h"
#include "engine/storage/PersistentFiles.h"
#include "engine/storage/RegularFile.h"

#include <nlohmann/json.hpp>
#include <system_error>

JsonLinesEventSink::JsonLinesEventSink(std::filesystem::path file) : m_file(std::move(file)) {
    std::error_code ignored;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ignored);
    // Only a regular file: a named pipe there would block the reader until someone reads it.
    auto out = engine::OpenRegularFileToAppend(m_file);
    if (!out) {
        WarnOnce("opened (" + out.error() + ")");
        return;
    }
    m_out = *std::move(out);
}

std::string JsonLinesEventSink::Line(std::string_view eventName,
                                     const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["event"] = std::string(eventName);
    line["params"] = nlohmann::ordered_json::array();
    for (const auto& parameter : parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = parameter.name;
        entry["type"] = AnalyticsParameter::KindName(parameter.kind());
        std::visit([&](const auto& value) { entry["value"] = value; }, parameter.value);
        line["params"].push_back(std::move(entry));
    }
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesEventSink::LogEvent(std::string_view eventName,
                                  const std::vector<AnalyticsParameter>& parameters) {
    if (!m_out.is_open()) return;
    m_out << Line(eventName, parameters) << '\n';
    m_out.flush();
    if (!m_out) {
        WarnOnce("written");
        m_out.clear();
        return;
    }
    engine::PersistentFilesChanged();
}

void JsonLinesEventSink::WarnOnce(std::string_view what) {
    if (m_warned) return;
    m_warned = true;
    engine::Log::Warning(
        "Analytics event file \"{0}\" cannot be {1}, analytics events are not written to it.",
        m_file.string(), what);
}
