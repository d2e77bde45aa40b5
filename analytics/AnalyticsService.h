#pragma once

#include "analytics/AnalyticsParameter.h"
#include "analytics/EventContext.h"

#include <memory>
#include <string_view>
#include <vector>

// Where analytics events go: one operation, log an event with its parameters in order.
// The sender never learns the outcome; a service reports its own failures in the log.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) = 0;
    // The same, with the book edition the event comes from; a service that keeps no context logs
    // it as LogEvent does.
    virtual void LogEventWithContext(std::string_view eventName,
                                     const std::vector<AnalyticsParameter>& parameters,
                                     const EventContext& context);

    // The process-wide service AnalyticsHelper sends through. None at start: events go nowhere
    // until the app (or a test) sets one.
    static std::shared_ptr<AnalyticsService> Current();
    // Replaces the current service (null: none) and returns the one it replaced.
    static std::shared_ptr<AnalyticsService> SetCurrent(std::shared_ptr<AnalyticsService> service);
};
