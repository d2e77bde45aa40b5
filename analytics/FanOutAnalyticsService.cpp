#include "analytics/FanOutAnalyticsService.h"

#include "analytics/JsonLinesEventSink.h"
#include "analytics/SqliteEventStore.h"

FanOutAnalyticsService::FanOutAnalyticsService(std::vector<std::shared_ptr<AnalyticsService>> services)
    : m_services(std::move(services)) {}

std::shared_ptr<FanOutAnalyticsService>
FanOutAnalyticsService::ForDataFolder(const std::filesystem::path& dataFolder) {
    // The database comes first in the list, so an event is offered to it before the text file.
    return std::make_shared<FanOutAnalyticsService>(std::vector<std::shared_ptr<AnalyticsService>>{
        std::make_shared<SqliteEventStore>(dataFolder / SqliteEventStore::kFileName),
        std::make_shared<JsonLinesEventSink>(dataFolder / JsonLinesEventSink::kFileName),
    });
}

void FanOutAnalyticsService::LogEvent(std::string_view eventName,
                                      const std::vector<AnalyticsParameter>& parameters) {
    for (const auto& service : m_services)
        if (service) service->LogEvent(eventName, parameters);
}

void FanOutAnalyticsService::LogEventWithContext(std::string_view eventName,
                                                 const std::vector<AnalyticsParameter>& parameters,
                                                 const EventContext& context) {
    for (const auto& service : m_services)
        if (service) service->LogEventWithContext(eventName, parameters, context);
}
