#include "tools/picturebook-events/EventExport.h"

#include "engine/log/Log.h"
#include "tools/picturebook-events/CsvRow.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// The catalogue's names first, whether or not an event has them; then what else the events hold.
std::vector<std::string> ParameterNames(const std::vector<SqliteEventStore::StoredEvent>& events) {
    std::vector<std::string> names = EventExport::CatalogueParameters();
    std::set<std::string> others;
    for (const auto& event : events)
        for (const auto& parameter : event.parameters)
            if (std::find(names.begin(), names.end(), parameter.name) == names.end())
                others.insert(parameter.name);
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

// What is neither text nor integer must be a double, as std::get throws for another alternative; a
// kind added to Value needs its own branch.
std::string Text(const AnalyticsParameter::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    return engine::ToText(std::get<double>(value));
}

} // namespace

const std::vector<std::string>& EventExport::RecordColumns() {
    static const std::vector<std::string> columns = {"event", "tablet_id", "message_id", "stored_at",
                                                     "sent",  "sent_at",   "book",       "language"};
    return columns;
}

const std::vector<std::string>& EventExport::CatalogueParameters() {
    static const std::vector<std::string> names = {
        "TABLET_ID",     "APP_ID",    "SECTION_ID",     "TIME_ENTER", "TIME_SPENT",      "LABEL",
        "TIME_OF_TOUCH", "SELECTION", "CORRECT_ANSWER", "FOIL",       "TIME_OF_RESPONSE"};
    return names;
}

void EventExport::Write(const std::vector<SqliteEventStore::StoredEvent>& events, Format format,
                        std::ostream& out, Header header) {
    if (format == Format::Csv) {
        const auto names = ParameterNames(events);
        if (header == Header::Written) {
            std::vector<std::string> columns = RecordColumns();
            columns.insert(columns.end(), names.begin(), names.end());
            CsvRow::Write(columns, out);
        }
        for (const auto& event : events) {
            std::vector<std::string> row = {
                event.name,         std::to_string(event.tabletId), event.messageId,
                event.storedAt,     event.sent ? "true" : "false",  event.sentAt,
                event.context.book, event.context.language};
            for (const auto& name : names) {
                auto it = std::find_if(event.parameters.begin(), event.parameters.end(),
                                       [&](const AnalyticsParameter& p) { return p.name == name; });
                row.push_back(it == event.parameters.end() ? std::string() : Text(it->value));
            }
            CsvRow::Write(row, out);
        }
        return;
    }
    using nlohmann::ordered_json;
    const auto textOrNull = [](const std::string& text) {
        return text.empty() ? ordered_json() : ordered_json(text);
    };
    for (const auto& event : events) {
        ordered_json row = {{"event", event.name},
                            {"tablet_id", event.tabletId},
                            {"message_id", event.messageId},
                            {"stored_at", event.storedAt},
                            {"sent", event.sent},
                            {"sent_at", event.sentAt},
                            {"book", textOrNull(event.context.book)},
                            {"language", textOrNull(event.context.language)}};
        if (!event.sent) row["sent_at"] = nullptr;
        for (const auto& parameter : event.parameters)
            std::visit([&](const auto& value) { row[parameter.name] = value; }, parameter.value);
        out << row.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    }
}
