#pragma once

#include "analytics/AnalyticsParameter.h"
#include "analytics/EventContext.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One reported event as it is stored and delivered: a copy, owned by whoever holds it, so that it
// can cross to the writer and uploader threads.
struct AnalyticsEvent {
    std::string messageId;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    // When it was reported, by the local clock (engine::DateTime::Now, which follows game time in a
    // headless run), in UTC.
    std::chrono::system_clock::time_point reportedAt;
    // The tablet that reported it: its TABLET_ID parameter, else the device's.
    std::int64_t tabletId = 0;
    EventContext context;

    // A new event reported now, with a new message id.
    static AnalyticsEvent Reported(std::string_view name, std::vector<AnalyticsParameter> parameters,
                                   EventContext context = {});
    // The tablet of these parameters: their TABLET_ID, else the device's.
    static std::int64_t TabletOf(const std::vector<AnalyticsParameter>& parameters);
    // Now by the local clock, as a UTC moment: the device's time, moved by as much as the local
    // clock is set apart from the device's own local time (nothing, unless a clock was set).
    static std::chrono::system_clock::time_point LocalClockNow();
};
