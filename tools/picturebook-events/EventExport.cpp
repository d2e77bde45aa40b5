/*
 * Writes stored events as one CSV table or as one JSON object per line. A table needs its full
 * header before the first row, so the parameter names of the whole list are gathered before
 * anything is written. JSON lines share no columns, and each object carries just the parameters of
 * its own event.
 */
#include "tools/picturebook-events/EventExport.h"

#include "engine/log/Log.h"

#include <csv.h>
#include <nlohmann/json.hpp>

namespace {

// The row built in Write fills its first cells in this order, so a column added or moved here must
// change there too, or values end up under the wrong heading.
const std::vector<std::string> kRecordColumns = {"event",     "tablet_id", "message_id",
                                                 "stored_at", "sent",      "sent_at"};

// Looking through the list before each append keeps names unique and in order of first appearance:
// events with "page", "word" and then "word", "time" give page, word, time.
std::vector<std::string> ParameterNames(const std::vector<SqliteEventStore::StoredEvent>& events) {
    std::vector<std::string> names;
    for (const auto& event : events)
        for (const auto& parameter : event.parameters)
            if (std::find(names.begin(), names.end(), parameter.name) == names.end())
                names.push_back(parameter.name);
    return names;
}

// What is neither text nor integer must be a double, as std::get throws for another alternative; a
// kind added to Value needs its own branch.
std::string Text(const AnalyticsParameter::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    return engine::ToText(std::get<double>(value));
}

void WriteCsvRow(const std::vector<std::string>& fields, std::ostream& out) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The worst case is a field made up of quotes, each of them doubled, plus the two around
        // it: 3 characters need up to 8. csv_write returns the length it used, and the buffer is
        // cut to that.
        std::string quoted(fields[i].size() * 2 + 2, '\0');
        quoted.resize(csv_write(quoted.data(), quoted.size(), fields[i].data(), fields[i].size()));
        if (i) line += ',';
        line += quoted;
    }
    out << line << "\r\n";
}

} // namespace

void EventExport::Write(const std::vector<SqliteEventStore::StoredEvent>& events, Format format,
                        std::ostream& out) {
    const auto names = ParameterNames(events);
    if (format == Format::Csv) {
        std::vector<std::string> header = kRecordColumns;
        header.insert(header.end(), names.begin(), names.end());
        WriteCsvRow(header, out);
        for (const auto& event : events) {
            std::vector<std::string> row = {event.name,     std::to_string(event.tabletId), event.messageId,
                                            event.storedAt, event.sent ? "true" : "false",  event.sentAt};
            for (const auto& name : names) {
                auto it = std::find_if(event.parameters.begin(), event.parameters.end(),
                                       [&](const AnalyticsParameter& p) { return p.name == name; });
                row.push_back(it == event.parameters.end() ? std::string() : Text(it->value));
            }
            WriteCsvRow(row, out);
        }
        return;
    }
    using nlohmann::ordered_json;
    for (const auto& event : events) {
        ordered_json row = {
            {"event", event.name},         {"tablet_id", event.tabletId}, {"message_id", event.messageId},
            {"stored_at", event.storedAt}, {"sent", event.sent},          {"sent_at", event.sentAt}};
        // Assigning to a key that is already there keeps its place in the ordered object.
        if (!event.sent) row["sent_at"] = nullptr;
        for (const auto& parameter : event.parameters)
            std::visit([&](const auto& value) { row[parameter.name] = value; }, parameter.value);
        // An indent of -1 keeps the object on one line, as JSON lines require. The replace handler
        // substitutes invalid UTF-8, where the default one would throw in the middle of the
        // export.
        out << row.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    }
}
