#include "analytics/TrackingBatch.h"

#include <nlohmann/json.hpp>

// The build gives the package's version.
#ifndef PICTUREBOOK_VERSION
#define PICTUREBOOK_VERSION "0.0.0"
#endif

const char* TrackingBatch::LibraryVersion() {
    return PICTUREBOOK_VERSION;
}

std::string TrackingBatch::Body(const std::vector<SqliteEventStore::StoredEvent>& events,
                                const std::string& sentAt) {
    using nlohmann::ordered_json;
    ordered_json batch = ordered_json::array();
    for (const auto& event : events) {
        ordered_json properties = ordered_json::object();
        for (const auto& parameter : event.parameters)
            std::visit([&](const auto& value) { properties[parameter.name] = value; }, parameter.value);
        ordered_json context = {{"library", {{"name", kLibraryName}, {"version", LibraryVersion()}}}};
        if (!event.context.book.empty()) context["book"] = event.context.book;
        if (!event.context.language.empty()) context["language"] = event.context.language;
        batch.push_back({{"type", "track"},
                         {"event", event.name},
                         {"messageId", event.messageId},
                         {"anonymousId", std::to_string(event.tabletId)},
                         {"timestamp", event.storedAt},
                         {"context", std::move(context)},
                         {"properties", std::move(properties)}});
    }
    ordered_json body = {{"batch", std::move(batch)}, {"sentAt", sentAt}};
    return body.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}
