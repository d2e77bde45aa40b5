#include "analytics/DeviceAnalytics.h"

#include "analytics/CollectorTransport.h"
#include "analytics/EventUploader.h"
#include "analytics/EventWriter.h"
#include "analytics/FanOutAnalyticsService.h"
#include "analytics/JsonLinesEventSink.h"
#include "analytics/SqliteEventStore.h"

DeviceAnalytics::DeviceAnalytics(const AnalyticsSettings& settings, const std::filesystem::path& dataFolder,
                                 const std::optional<std::filesystem::path>& eventsFile)
    : m_store(std::make_shared<SqliteEventStore>(dataFolder / SqliteEventStore::kFileName)) {
    if (settings.collector)
        m_uploader = std::make_shared<EventUploader>(
            m_store, PlatformTransport(),
            EventUploader::Options{.endpoint = *settings.collector, .writeKey = settings.writeKey});
    // The writer may outlive this object in someone's hands; the uploader may not be there then.
    std::weak_ptr<EventUploader> uploader = m_uploader;
    // Without an uploader the weak pointer is empty, lock returns null and the callback does
    // nothing.
    m_writer = std::make_shared<EventWriter>(
        m_store, EventWriter::Options{.limits = settings.limits, .committed = [uploader] {
                                          if (auto u = uploader.lock()) u->Wake();
                                      }});
    m_service = std::make_shared<FanOutAnalyticsService>(std::vector<std::shared_ptr<AnalyticsService>>{
        m_writer, std::make_shared<JsonLinesEventSink>(
                      eventsFile.value_or(dataFolder / JsonLinesEventSink::kFileName))});
}

DeviceAnalytics::~DeviceAnalytics() {
    // The order matters: events still waiting in the writer must be in the store before Stop makes
    // the last attempt.
    m_writer->Flush();
    if (m_uploader) m_uploader->Stop();
}

void DeviceAnalytics::Flush() {
    m_writer->Flush();
}

void DeviceAnalytics::Pump() {
    // The writer goes first so that events it commits in this frame are there for the uploader's
    // step.
    m_writer->Pump();
    if (m_uploader) m_uploader->Pump();
}
