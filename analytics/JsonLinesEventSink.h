#pragma once

#include "analytics/AnalyticsService.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

// Appends every event to a text file as one JSON line, for scripts and QA:
//   {"event":"IN_APP_TOUCH","params":[{"name":"TABLET_ID","type":"int","value":5001},...]}
// Each line goes to the file whole, in one write, as it is reported: one that cannot be written
// whole (a full disk) is cut back off, so that the file only ever holds whole lines. A partial
// last line found at the start (left by a process that died mid-write, or an older reader) is
// cut off with one warning. A file that cannot be opened or written gives one warning for the
// life of the sink; events are then dropped.
class JsonLinesEventSink : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics-events.jsonl";
    // How far back from the end the start of a partial last line is looked for. A tail longer than
    // this without a line end is not a line of this sink's: it is kept, and ended with a line end.
    static constexpr std::size_t kLongestPartialLine = std::size_t{1} << 20;

    explicit JsonLinesEventSink(std::filesystem::path file);
    ~JsonLinesEventSink() override;
    JsonLinesEventSink(const JsonLinesEventSink&) = delete;
    JsonLinesEventSink& operator=(const JsonLinesEventSink&) = delete;

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;

    // The line written for one event, without its line end.
    static std::string Line(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters);

    const std::filesystem::path& file() const { return m_file; }

private:
    // A regular file that does not end with a line end: its partial last line is cut off, or,
    // when the tail is not one of this sink's lines, ended.
    void MendLastLine();
    // Writes all of `text` at the end; on failure cuts off what part of it was written.
    bool Append(std::string_view text);
    void WarnOnce(std::string_view what);

    std::filesystem::path m_file;
    int m_fd = -1;
    bool m_warned{false};
};
