#include "analytics/AnalyticsSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Preferences.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using testsupport::TempFolder;

struct Sources {
    AnalyticsSettings::Given commandLine;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> textPreferences;
    std::map<std::string, int> integerPreferences;
};

struct Resolved {
    AnalyticsSettings settings;
    std::vector<std::string> warnings;
};

Resolved Resolve(const Sources& sources) {
    TempFolder folder;
    engine::Preferences preferences(folder / "preferences.json");
    for (const auto& [key, value] : sources.textPreferences)
        preferences.SetString(key, value);
    for (const auto& [key, value] : sources.integerPreferences)
        preferences.SetInt(key, value);
    engine::LogCapture log;
    auto settings = AnalyticsSettings::Resolve(sources.commandLine, preferences,
                                               [&](const char* name) -> std::optional<std::string> {
                                                   auto it = sources.environment.find(name);
                                                   if (it == sources.environment.end()) return std::nullopt;
                                                   return it->second;
                                               });
    return {std::move(settings), log.Of(engine::LogLevel::Warning)};
}

TEST(AnalyticsSettings, TabletIdComesFromTheFirstSourceThatHasIt) {
    struct Case {
        const char* what;
        Sources sources;
        std::int32_t tabletId;
    };
    const Case cases[] = {
        {"none", {}, 5001},
        {"preferences, an integer", {.integerPreferences = {{"tablet_id", 7}}}, 7},
        {"preferences, a text", {.textPreferences = {{"tablet_id", "8"}}}, 8},
        {"environment over preferences",
         {.environment = {{"PICTUREBOOK_TABLET_ID", "9"}}, .integerPreferences = {{"tablet_id", 7}}},
         9},
        {"an empty variable counts as unset",
         {.environment = {{"PICTUREBOOK_TABLET_ID", ""}}, .integerPreferences = {{"tablet_id", 7}}},
         7},
        {"command line over all",
         {.commandLine = {.tabletId = "-10"},
          .environment = {{"PICTUREBOOK_TABLET_ID", "9"}},
          .integerPreferences = {{"tablet_id", 7}}},
         -10},
    };
    for (const auto& c : cases) {
        auto resolved = Resolve(c.sources);
        EXPECT_EQ(resolved.settings.tabletId, c.tabletId) << c.what;
        EXPECT_TRUE(resolved.warnings.empty()) << c.what;
    }
}

TEST(AnalyticsSettings, ATabletIdThatIsNotAnIntegerIsRefusedAndTheDefaultUsed) {
    struct Case {
        Sources sources;
        const char* warning;
    };
    const Case cases[] = {
        {{.commandLine = {.tabletId = "tablet-7"}},
         "Tablet id \"tablet-7\" from --tablet-id is not an integer; the tablet reports 5001."},
        {{.environment = {{"PICTUREBOOK_TABLET_ID", "12.5"}}},
         "Tablet id \"12.5\" from PICTUREBOOK_TABLET_ID is not an integer; the tablet reports 5001."},
        {{.textPreferences = {{"tablet_id", "99999999999"}}},
         "Tablet id \"99999999999\" from tablet_id in preferences.json is not an integer; the tablet reports "
         "5001."},
        {{.commandLine = {.tabletId = ""}},
         "Tablet id \"\" from --tablet-id is not an integer; the tablet reports 5001."},
        {{.commandLine = {.tabletId = "7 "}},
         "Tablet id \"7 \" from --tablet-id is not an integer; the tablet reports 5001."},
    };
    for (const auto& c : cases) {
        auto resolved = Resolve(c.sources);
        EXPECT_EQ(resolved.settings.tabletId, 5001);
        EXPECT_EQ(resolved.warnings, std::vector<std::string>{c.warning});
    }
}

TEST(AnalyticsSettings, CollectorIsHttpsOrLoopbackAndTheKeyIsNeverLogged) {
    struct Case {
        const char* url;
        const char* batchUrl; // none: refused with a warning
    };
    const Case cases[] = {
        {"https://collector.example.org", "https://collector.example.org/v1/batch"},
        {"https://collector.example.org/events/", "https://collector.example.org/events/v1/batch"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/v1/batch"},
        {"http://localhost:9000/", "http://localhost:9000/v1/batch"},
        {"http://[::1]:9000", "http://[::1]:9000/v1/batch"},
        {"http://collector.example.org", nullptr},
        {"ftp://collector.example.org", nullptr},
        {"https://user:secret-write-key@collector.example.org", nullptr},
        {"not a url", nullptr},
    };
    for (const auto& c : cases) {
        auto resolved = Resolve({.environment = {{"PICTUREBOOK_COLLECTOR_KEY", "secret-write-key"}},
                                 .textPreferences = {{"analytics_collector_url", c.url}}});
        EXPECT_EQ(resolved.settings.writeKey, "secret-write-key");
        if (c.batchUrl) {
            ASSERT_TRUE(resolved.settings.collector) << c.url;
            EXPECT_EQ(resolved.settings.collector->batchUrl(), c.batchUrl);
            EXPECT_TRUE(resolved.warnings.empty()) << c.url;
        } else {
            EXPECT_FALSE(resolved.settings.collector) << c.url;
            ASSERT_EQ(resolved.warnings.size(), 1u) << c.url;
            EXPECT_EQ(resolved.warnings[0].rfind("Analytics collector URL from analytics_collector_url in "
                                                 "preferences.json cannot be used (",
                                                 0),
                      0u)
                << resolved.warnings[0];
            EXPECT_EQ(resolved.warnings[0].find("secret-write-key"), std::string::npos);
        }
    }
    EXPECT_EQ(
        Resolve({.commandLine = {.collectorUrl = "https://a.example", .writeKey = "k"}}).settings.writeKey,
        "k");
    EXPECT_FALSE(Resolve({}).settings.collector) << "no collector: events stay on the tablet";
}

TEST(AnalyticsSettings, RetentionAndBudgetFromTheSettings) {
    auto resolved = Resolve({.environment = {{"PICTUREBOOK_RETENTION_DAYS", "7"}},
                             .integerPreferences = {{"analytics_store_budget_mb", 2}}});
    EXPECT_EQ(resolved.settings.limits.retention, std::chrono::hours(24 * 7));
    EXPECT_EQ(resolved.settings.limits.budgetBytes, 2 << 20);
    auto defaults = Resolve({.textPreferences = {{"analytics_retention_days", "a month"}},
                             .integerPreferences = {{"analytics_store_budget_mb", 0}}});
    EXPECT_EQ(defaults.settings.limits.retention, std::chrono::hours(24 * 30));
    EXPECT_EQ(defaults.settings.limits.budgetBytes, 64 << 20);
    EXPECT_EQ(defaults.warnings.size(), 2u);
}

} // namespace
