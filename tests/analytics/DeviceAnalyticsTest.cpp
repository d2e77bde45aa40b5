#include "analytics/DeviceAnalytics.h"

#include "analytics/SqliteEventStore.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

TEST(DeviceAnalytics, AFlushFromTheBackgroundNoticeCommitsAtOnce) {
    TempFolder folder;
    DeviceAnalytics analytics({}, folder.path());
    analytics.service()->LogEvent("IN_APP_TOUCH", {P("N", std::int64_t{1})});
#ifdef __EMSCRIPTEN__
    // A browser build has no threads: the page's notice that it is hidden comes on the main one.
    analytics.Flush();
#else
    // A tablet announces the background on a thread of its own.
    std::thread([&analytics] { analytics.Flush(); }).join();
#endif
    EXPECT_EQ(SqliteEventStore(folder / SqliteEventStore::kFileName).ReadEvents().size(), 1u);
}

} // namespace
