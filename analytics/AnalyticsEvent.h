#pragma once

#include "analytics/AnalyticsParameter.h"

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
    std::chrono::system_clock::time_point reportedAt;
    // The tablet that reported it: its TABLET_ID parameter, else the device's.
    std::int64_t tabletId = 0;

    // A new event reported now, with a new message id.
    static AnalyticsEvent Reported(std::string_view name, std::vector<AnalyticsParameter> parameters);
};
