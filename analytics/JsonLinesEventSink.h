#pragma once

#include "analytics/AnalyticsService.h"

#include <filesystem>
#include <fstream>

// Appends every event to a text file as one JSON line, for scripts and QA:
//   {"event":"IN_APP_TOUCH","params":[{"name":"TABLET_ID","type":"int","value":5001},...]}
// Each line is flushed as it is written. A file that cannot be opened or written gives one
// warning for the life of the sink; events are then dropped.
class JsonLinesEventSink : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics-events.jsonl";

    explicit JsonLinesEventSink(std::filesystem::path file);

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;

    // The line written for one event, without its line end.
    static std::string Line(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters);

    const std::filesystem::path& file() const { return m_file; }

private:
    void WarnOnce(std::string_view what);

    std::filesystem::path m_file;
    std::ofstream m_out;
    bool m_warned{false};
};
