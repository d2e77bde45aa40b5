#include "engine/log/Log.h"

#include "engine/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::vector<LogSink*>& Sinks() {
    // Built on first use, so logging during static initialisation finds a ready list.
    static std::vector<LogSink*> sinks;
    return sinks;
}

// The analytics threads log too. One lock around the sinks keeps lines whole and in one order;
// recursive, so that a sink that logs does not lock itself out.
std::recursive_mutex& SinksLock() {
    static std::recursive_mutex lock;
    return lock;
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// How one byte of an argument shows in a log line.
std::string_view Shown(unsigned char byte, char (&buffer)[5]) {
    switch (byte) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (IsControl(static_cast<char>(byte))) {
        std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
        return {buffer, 4};
    }
    buffer[0] = static_cast<char>(byte);
    return {buffer, 1};
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Debug:
        return "debug";
    }
    return "info";
}

std::string ToText(std::string_view value) {
    return std::string(value);
}
std::string ToText(const std::string& value) {
    return value;
}
std::string ToText(const char* value) {
    // Null becomes empty text, since a std::string must not be built from a null pointer.
    return value ? std::string(value) : std::string();
}
std::string ToText(bool value) {
    return value ? "True" : "False";
}
std::string ToText(float value) {
    return ShortestText(value);
}
std::string ToText(double value) {
    return ShortestText(value);
}
std::string ToText(int value) {
    return std::to_string(value);
}
std::string ToText(long value) {
    return std::to_string(value);
}
std::string ToText(long long value) {
    return std::to_string(value);
}
std::string ToText(unsigned value) {
    return std::to_string(value);
}
std::string ToText(unsigned long value) {
    return std::to_string(value);
}
std::string ToText(unsigned long long value) {
    return std::to_string(value);
}

std::string LogArgument(std::string_view text) {
    if (text.size() <= kMaxLogArgumentBytes && std::none_of(text.begin(), text.end(), IsControl))
        return std::string(text);

    std::string out;
    out.reserve(std::min(text.size(), kMaxLogArgumentBytes));
    std::size_t at = 0;
    std::size_t characterAt = 0, characterOut = 0; // where the last character started, in and out
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool continues = (byte & 0xc0) == 0x80; // inside a UTF-8 sequence
        if (!continues) {
            characterAt = at;
            characterOut = out.size();
        }
        char buffer[5];
        const std::string_view shown = Shown(byte, buffer);
        if (out.size() + shown.size() > kMaxLogArgumentBytes) {
            // Never half a character; a long run of stray continuation bytes is cut where it is.
            if (continues && at - characterAt < 4) {
                out.resize(characterOut);
                at = characterAt;
            }
            break;
        }
        out += shown;
    }
    if (at < text.size()) out += "... [cut: " + std::to_string(text.size()) + " bytes in all]";
    return out;
}

std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                size_t index = 0;
                auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                if (error == std::errc() && end == digits.data() + digits.size() && index < args.size()) {
                    out += LogArgument(args[index]);
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(SinksLock());
    auto& sinks = Sinks();
    if (!sinks.empty()) {
        sinks.back()->Write(level, text);
        return;
    }
    if (level == LogLevel::Debug) return;
    std::fprintf(stderr, "%.*s\t%.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
}

void Log::PushSink(LogSink* sink) {
    std::lock_guard lock(SinksLock());
    Sinks().push_back(sink);
}

void Log::PopSink(LogSink* sink) {
    std::lock_guard lock(SinksLock());
    auto& sinks = Sinks();
    // Searched from the top, so a sink pushed twice loses its latest entry. Sinks may be popped
    // out of order, and an unknown one is ignored.
    auto it = std::find(sinks.rbegin(), sinks.rend(), sink);
    // A reverse iterator's base() is one element further on, hence the std::next to erase the one
    // found.
    if (it != sinks.rend()) sinks.erase(std::next(it).base());
}

std::vector<std::string> LogCapture::Of(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.level == level) out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    // Whole lines are compared: "disk" does not count "disk full".
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace engine
