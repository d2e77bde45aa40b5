/*
 * Turns stored events into one compact JSON upload body, keeping the order of the events and of
 * their parameters.
 */
#include "analytics/TrackingBatch.h"

#include <nlohmann/json.hpp>

std::string TrackingBatch::Body(const std::vector<SqliteEventStore::StoredEvent>& events,
                                const std::string& sentAt) {
    using nlohmann::ordered_json;
    ordered_json batch = ordered_json::array();
    for (const auto& event : events) {
        ordered_json properties = ordered_json::object();
        // Visiting the variant assigns the held type itself, so a number stays a number; a
        // repeated name overwrites the earlier value.
        for (const auto& parameter : event.parameters)
            std::visit([&](const auto& value) { properties[parameter.name] = value; }, parameter.value);
        batch.push_back({{"type", "track"},
                         {"event", event.name},
                         {"messageId", event.messageId},
                         {"anonymousId", std::to_string(event.tabletId)},
                         {"timestamp", event.storedAt},
                         {"properties", std::move(properties)}});
    }
    ordered_json body = {{"batch", std::move(batch)}, {"sentAt", sentAt}};
    // Invalid UTF-8 in a name or value becomes the replacement character; the default handler
    // would throw.
    return body.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}
