#pragma once

#include "analytics/AnalyticsParameter.h"
#include "analytics/EventContext.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Analytics events gathered for a report from tablets' data folders and from what a collector
// stored, each once: a repeat of a message id (a delivery tried again, or an event read from a
// tablet and from the collector) is dropped. Ordered tablet by tablet, each tablet's events in the
// order they were reported: by stored time, then in the order they were read.
class CollectedEvents {
public:
    // A collector's line is one batch body of at most 100 events; a longer line is not one.
    static constexpr std::size_t kLongestLine = std::size_t{8} << 20;
    // Events read at most; past that the rest of a source is left out, with one line that says so.
    static constexpr std::size_t kMostEvents = 5'000'000;

    struct Event {
        std::string messageId;
        std::string name;
        std::int64_t tabletId = 0;
        std::string storedAt; // UTC, "2026-03-04T08:05:00.823Z"
        EventContext context;
        std::vector<AnalyticsParameter> parameters;

        const AnalyticsParameter::Value* Find(std::string_view parameter) const;
        std::optional<std::int64_t> Integer(std::string_view parameter) const;
        // A text parameter; empty when there is none.
        std::string Text(std::string_view parameter) const;
        // An integer or a double parameter.
        std::optional<double> Number(std::string_view parameter) const;
    };

    // Adds the events of the store in `dataFolder`; or says why it cannot be read. What was left
    // out goes to `problems`, a line each.
    engine::Result<void> AddDataFolder(const std::filesystem::path& dataFolder,
                                       std::vector<std::string>& problems);
    // Adds the events of a JSON-lines file a collector stored, one batch body or one track event a
    // line; a line that is neither is left out with a line in `problems`. A failure when the file
    // cannot be read.
    engine::Result<void> AddBatches(const std::filesystem::path& file, std::vector<std::string>& problems);

    // Puts the events tablet by tablet, each tablet's in the order they were reported.
    void Order();
    // Every event once: in the order read, or as Order put them.
    const std::vector<Event>& events() const { return m_events; }
    std::size_t count() const { return m_events.size(); }
    std::size_t repeats() const { return m_repeats; }

private:
    // False when no more events are taken; a repeat is counted and passed over.
    bool Add(Event event);
    void SayFull(const std::filesystem::path& source, std::vector<std::string>& problems) const;

    std::vector<Event> m_events;
    std::unordered_set<std::string> m_messageIds;
    std::size_t m_repeats = 0;
};
