/*
 * Stamps a new event with a message id, the time and the tablet it came from.
 */
#include "analytics/AnalyticsEvent.h"

#include "analytics/AnalyticsHelper.h"
#include "analytics/MessageId.h"

AnalyticsEvent AnalyticsEvent::Reported(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event;
    event.messageId = MessageId::New();
    event.name = std::string(name);
    event.reportedAt = std::chrono::system_clock::now();
    event.tabletId = AnalyticsHelper::tabletID();
    // Runs before the move below empties the list; only an integer TABLET_ID counts, and the last
    // of several wins.
    for (const auto& parameter : parameters)
        if (parameter.name == "TABLET_ID")
            if (const auto* id = std::get_if<std::int64_t>(&parameter.value)) event.tabletId = *id;
    event.parameters = std::move(parameters);
    return event;
}
