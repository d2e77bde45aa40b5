#pragma once

#include "analytics/AnalyticsHelper.h"
#include "analytics/CollectorEndpoint.h"
#include "analytics/SqliteEventStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Preferences;
}

// The device's analytics settings. Each is taken from the first source that has it: the command
// line, the environment, the preferences file, else its default:
//
//   tablet id         --tablet-id N        PICTUREBOOK_TABLET_ID       tablet_id                  5001
//   collector URL     --collector URL      PICTUREBOOK_COLLECTOR_URL   analytics_collector_url    none
//   write key         --collector-key KEY  PICTUREBOOK_COLLECTOR_KEY   analytics_write_key        none
//   retention (days)                       PICTUREBOOK_RETENTION_DAYS  analytics_retention_days   30
//   store budget (MB)                      PICTUREBOOK_STORE_BUDGET_MB analytics_store_budget_mb  64
//
// A value that cannot be used is refused with one warning line, and the default is used. The
// write key is never logged.
struct AnalyticsSettings {
    std::int32_t tabletId = AnalyticsHelper::kDefaultTabletID;
    std::optional<CollectorEndpoint> collector; // none: events stay on the tablet
    std::string writeKey;
    SqliteEventStore::Limits limits;

    // What the command line gave.
    struct Given {
        std::optional<std::string> tabletId;
        std::optional<std::string> collectorUrl;
        std::optional<std::string> writeKey;
    };
    // The value of an environment variable, none when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    static AnalyticsSettings Resolve(const Given& given, const engine::Preferences& preferences,
                                     const Environment& environment = ProcessEnvironment);
    static std::optional<std::string> ProcessEnvironment(const char* name);
};
