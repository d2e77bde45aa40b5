#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug is for what libraries say on their own (a sound library's complaints about missing
// cards): a log file keeps it, standard error does not show it.
enum class LogLevel { Info, Warning, Error, Debug };

// "info", "warning", "error" or "debug".
std::string_view LogLevelName(LogLevel level);

// Where log lines go. The app prints them; tests capture them.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Text forms of the values a log line may carry: integers in decimal, floats in their shortest
// round-trip form ("0.5", "1"), bools as "True"/"False", strings as they are.
std::string ToText(std::string_view value);
std::string ToText(const std::string& value);
std::string ToText(const char* value);
std::string ToText(bool value);
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
std::string ToText(long value);
std::string ToText(long long value);
std::string ToText(unsigned value);
std::string ToText(unsigned long value);
std::string ToText(unsigned long long value);

// Bytes of one argument in a log line; past them it is cut, with a mark. A name, a path or a
// parser's message is far shorter; a 50 MB label from a bundle would be a 50 MB line.
inline constexpr std::size_t kMaxLogArgumentBytes = 1024;

// `text` as a log line carries it: control bytes as escapes ("\n", "\r", "\t", "\x1b"), so that
// text from a bundle or a data file can neither break a line nor forge one, and cut at a
// character's start within kMaxLogArgumentBytes, marked "... [cut: N bytes in all]". Ordinary text
// is left as it is; a backslash too, so that the escaped text escaped again is the same.
std::string LogArgument(std::string_view text);

// Fills "{0}", "{1}", ... with the arguments in order, each as LogArgument gives it. A placeholder
// without an argument stays.
std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

template <typename... Args> std::string Format(std::string_view pattern, const Args&... args) {
    return FormatPlaceholders(pattern, {ToText(args)...});
}

// The process-wide log. Lines go to the innermost pushed sink, or to standard error when none is
// (debug lines then go nowhere).
// Safe to call from any thread: sinks are written one line at a time, under the log's own lock.
class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }

    template <typename... Args> static void Info(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Info, Format(pattern, args...));
    }
    template <typename... Args> static void Warning(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Warning, Format(pattern, args...));
    }
    template <typename... Args> static void Error(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Error, Format(pattern, args...));
    }
    template <typename... Args> static void Debug(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Debug, Format(pattern, args...));
    }

    // Sinks form a stack so that a test can capture lines and restore the previous sink after.
    static void PushSink(LogSink* sink);
    static void PopSink(LogSink* sink);
};

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Collects every line written while it lives. Meant for tests and tools.
class LogCapture : public LogSink {
public:
    LogCapture() { Log::PushSink(this); }
    ~LogCapture() override { Log::PopSink(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
    }

    // Lines of the given level, in order.
    std::vector<std::string> Of(LogLevel level) const;
    // True when some line of any level equals text.
    bool Contains(std::string_view text) const;
    // How many lines equal text.
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

    std::vector<LogLine> lines;
};

} // namespace engine
