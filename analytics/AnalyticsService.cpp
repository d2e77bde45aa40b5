#include "analytics/AnalyticsService.h"

#include <utility>

namespace {

// Returned by reference so that SetCurrent can exchange it in place.
std::shared_ptr<AnalyticsService>& CurrentService() {
    static std::shared_ptr<AnalyticsService> service;
    return service;
}

} // namespace

void AnalyticsService::LogEventWithContext(std::string_view eventName,
                                           const std::vector<AnalyticsParameter>& parameters,
                                           const EventContext&) {
    LogEvent(eventName, parameters);
}

std::shared_ptr<AnalyticsService> AnalyticsService::Current() {
    return CurrentService();
}

std::shared_ptr<AnalyticsService> AnalyticsService::SetCurrent(std::shared_ptr<AnalyticsService> service) {
    return std::exchange(CurrentService(), std::move(service));
}
