#pragma once

#include "analytics/AnalyticsService.h"

#include <filesystem>
#include <memory>
#include <vector>

// Hands every event to several services, in order.
class FanOutAnalyticsService : public AnalyticsService {
public:
    explicit FanOutAnalyticsService(std::vector<std::shared_ptr<AnalyticsService>> services);

    // The device's default: the SQLite event store and the JSON-lines file, both in `dataFolder`.
    static std::shared_ptr<FanOutAnalyticsService> ForDataFolder(const std::filesystem::path& dataFolder);

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;
    void LogEventWithContext(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters,
                             const EventContext& context) override;

    const std::vector<std::shared_ptr<AnalyticsService>>& services() const { return m_services; }

private:
    std::vector<std::shared_ptr<AnalyticsService>> m_services;
};
