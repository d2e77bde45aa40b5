#include "analytics/DeviceAnalytics.h"

#include "analytics/LocalCollector.h"
#include "analytics/SqliteEventStore.h"
#include "engine/log/Log.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

AnalyticsSettings SettingsFor(const LocalCollector& collector) {
    AnalyticsSettings settings;
    std::string error;
    settings.collector = CollectorEndpoint::FromUrl(collector.url(), error);
    settings.writeKey = "secret-write-key";
    return settings;
}

TEST(DeviceAnalytics, AFlushFromTheBackgroundNoticeCommitsAtOnce) {
    TempFolder folder;
    DeviceAnalytics analytics({}, folder.path());
    analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    // A tablet announces the background on a thread of its own.
    std::thread([&analytics] { analytics.Flush(); }).join();
    EXPECT_EQ(SqliteEventStore(folder / SqliteEventStore::kFileName).ReadEvents().size(), 1u);
}

TEST(DeviceAnalytics, TheEndDeliversWhatIsUnsent) {
    TempFolder folder;
    LocalCollector collector;
    collector.Start();
    {
        DeviceAnalytics analytics(SettingsFor(collector), folder.path());
        analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    }
    const auto events = SqliteEventStore(folder / SqliteEventStore::kFileName).ReadEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].sent);
    EXPECT_EQ(collector.acceptedIds(), std::multiset<std::string>{events[0].messageId});
}

TEST(DeviceAnalytics, TheEndDoesNotWaitForACollectorThatDoesNotAnswer) {
    TempFolder folder;
    LocalCollector collector([](int) { return LocalCollector::Answer::NoAnswer; });
    collector.Start();
    engine::LogCapture log;
    {
        DeviceAnalytics analytics(SettingsFor(collector), folder.path());
        analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
    }
    // The last attempt gave up: the event stays for the next run.
    EXPECT_EQ(SqliteEventStore(folder / SqliteEventStore::kFileName).ReadUnsentEvents().size(), 1u);
    for (const auto& line : log.lines)
        EXPECT_EQ(line.text.find("secret-write-key"), std::string::npos) << line.text;
}

} // namespace
