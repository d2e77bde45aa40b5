#include "analytics/AnalyticsEvent.h"

#include "analytics/AnalyticsHelper.h"
#include "analytics/MessageId.h"
#include "engine/time/DateTime.h"

#include <ctime>

namespace {

// The device's own local date-time at `moment`, as DateTime::Now gives it when no clock is set.
engine::DateTime DeviceLocal(std::chrono::system_clock::time_point moment) {
    const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(moment);
    const std::time_t time = std::chrono::system_clock::to_time_t(wholeSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    return engine::DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec) +
           engine::TimeSpan(std::chrono::duration_cast<engine::TimeSpan::Duration>(moment - wholeSeconds));
}

} // namespace

AnalyticsEvent AnalyticsEvent::Reported(std::string_view name, std::vector<AnalyticsParameter> parameters,
                                        EventContext context) {
    AnalyticsEvent event;
    event.messageId = MessageId::New();
    event.name = std::string(name);
    event.reportedAt = LocalClockNow();
    event.tabletId = TabletOf(parameters);
    event.parameters = std::move(parameters);
    event.context = std::move(context);
    return event;
}

std::int64_t AnalyticsEvent::TabletOf(const std::vector<AnalyticsParameter>& parameters) {
    for (const auto& parameter : parameters)
        if (parameter.name == "TABLET_ID")
            if (const auto* id = std::get_if<std::int64_t>(&parameter.value)) return *id;
    return AnalyticsHelper::tabletID();
}

std::chrono::system_clock::time_point AnalyticsEvent::LocalClockNow() {
    // Measured as an offset, so that a window run keeps the device's time exactly (and across a
    // change to summer time), and a headless run's times advance exactly with game time.
    const auto now = std::chrono::system_clock::now();
    const engine::TimeSpan offset = engine::DateTime::Now() - DeviceLocal(now);
    return now + std::chrono::duration_cast<std::chrono::system_clock::duration>(offset.ToDuration());
}
