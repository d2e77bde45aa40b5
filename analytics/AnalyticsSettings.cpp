#include "analytics/AnalyticsSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Preferences.h"

#include <charconv>
#include <cstdlib>

namespace {

// A setting's value and where it came from, for the line that refuses it.
struct Found {
    std::string value;
    std::string source;
};

class Sources {
public:
    Sources(const engine::Preferences& preferences, const AnalyticsSettings::Environment& environment)
        : m_preferences(preferences), m_environment(environment) {}

    // A given option wins even when it is empty, whereas an empty environment variable counts as
    // not set and the preferences are asked next.
    std::optional<Found> Find(const std::optional<std::string>& given, const char* option,
                              const char* variable, const char* key) const {
        if (given) return Found{*given, option};
        if (auto value = m_environment ? m_environment(variable) : std::nullopt; value && !value->empty())
            return Found{*value, variable};
        if (!m_preferences.HasKey(key)) return std::nullopt;
        const std::string source = std::string(key) + " in " + m_preferences.file().filename().string();
        // A preference holds an integer or a text; a text never holds this.
        constexpr const char* kNoText = "\x01";
        const std::string text = m_preferences.GetString(key, kNoText);
        // Getting the marker back means the preference is no text, so it is read as an integer and
        // spelled out: 5001 becomes "5001" and is parsed like a text from any other source.
        if (text == kNoText) return Found{std::to_string(m_preferences.GetInt(key)), source};
        return Found{text, source};
    }

private:
    const engine::Preferences& m_preferences;
    const AnalyticsSettings::Environment& m_environment;
};

// Accepts the text only when all of it is a decimal number that fits and is not below `lowest`:
// "30" passes, "30d" stops short of the end, " 30" and "+30" fail at once, and a number too large
// for Integer gives an error code.
template <typename Integer> std::optional<Integer> WholeNumber(const std::string& text, Integer lowest) {
    Integer value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < lowest) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> AnalyticsSettings::ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

AnalyticsSettings AnalyticsSettings::Resolve(const Given& given, const engine::Preferences& preferences,
                                             const Environment& environment) {
    AnalyticsSettings settings;
    const Sources sources(preferences, environment);

    if (auto found = sources.Find(given.tabletId, "--tablet-id", "PICTUREBOOK_TABLET_ID", "tablet_id")) {
        if (auto id = WholeNumber<std::int32_t>(found->value, INT32_MIN))
            settings.tabletId = *id;
        else
            engine::Log::Warning("Tablet id \"{0}\" from {1} is not an integer; the tablet reports {2}.",
                                 found->value, found->source, settings.tabletId);
    }

    if (auto found = sources.Find(given.collectorUrl, "--collector", "PICTUREBOOK_COLLECTOR_URL",
                                  "analytics_collector_url")) {
        auto endpoint = CollectorEndpoint::FromUrl(found->value);
        if (endpoint)
            settings.collector = *std::move(endpoint);
        else
            engine::Log::Warning(
                "Analytics collector URL from {0} cannot be used ({1}); events stay on the tablet.",
                found->source, endpoint.error());
    }
    if (auto found = sources.Find(given.writeKey, "--collector-key", "PICTUREBOOK_COLLECTOR_KEY",
                                  "analytics_write_key"))
        settings.writeKey = found->value;

    if (auto found =
            sources.Find(std::nullopt, "", "PICTUREBOOK_RETENTION_DAYS", "analytics_retention_days")) {
        if (auto days = WholeNumber<int>(found->value, 0))
            settings.limits.retention = std::chrono::hours(24) * *days;
        else
            engine::Log::Warning("Retention \"{0}\" from {1} is not a whole number of days; sent events are "
                                 "kept for {2} days.",
                                 found->value, found->source, settings.limits.retention.count() / 24);
    }
    if (auto found =
            sources.Find(std::nullopt, "", "PICTUREBOOK_STORE_BUDGET_MB", "analytics_store_budget_mb")) {
        if (auto megabytes = WholeNumber<std::int64_t>(found->value, 1); megabytes && *megabytes < (1 << 20))
            settings.limits.budgetBytes = *megabytes << 20;
        else
            engine::Log::Warning(
                "Store budget \"{0}\" from {1} is not a whole number of megabytes; the event "
                "store keeps to {2} MB.",
                found->value, found->source, settings.limits.budgetBytes >> 20);
    }
    return settings;
}
