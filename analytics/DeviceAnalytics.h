#pragma once

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSettings.h"

#include <filesystem>
#include <memory>
#include <optional>

class EventUploader;
class EventWriter;
class SqliteEventStore;

// Analytics as a tablet runs them: events go to the SQLite store in the data folder through the
// writer thread, and to a JSON-lines file; with a collector in the settings the uploader thread
// delivers them. The destructor commits every event and gives the uploader its last attempt.
// Where there are no threads (BackgroundWork), Pump does the writer's and uploader's work.
class DeviceAnalytics {
public:
    DeviceAnalytics(const AnalyticsSettings& settings, const std::filesystem::path& dataFolder,
                    const std::optional<std::filesystem::path>& eventsFile = std::nullopt);
    ~DeviceAnalytics();
    DeviceAnalytics(const DeviceAnalytics&) = delete;
    DeviceAnalytics& operator=(const DeviceAnalytics&) = delete;

    // Where AnalyticsHelper sends (AnalyticsService::SetCurrent).
    std::shared_ptr<AnalyticsService> service() const { return m_service; }
    // Commits every event reported so far; when the app goes to the background. Any thread.
    void Flush();
    // Once a frame, on the frame loop's thread: where there are no threads (a browser), the
    // writer's and the uploader's work is done here a step at a time.
    void Pump();

private:
    std::shared_ptr<SqliteEventStore> m_store;
    std::shared_ptr<EventUploader> m_uploader;
    std::shared_ptr<EventWriter> m_writer;
    std::shared_ptr<AnalyticsService> m_service;
};
