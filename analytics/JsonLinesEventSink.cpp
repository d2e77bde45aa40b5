#include "analytics/JsonLinesEventSink.h"

#include "engine/log/Log.h"
#include "engine/storage/PersistentFiles.h"
#include "engine/storage/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// How every line of this sink begins; a partial line begins with some of it.
constexpr std::string_view kLineStart = R"({"event":)";

// `size` bytes of `fd` from `offset`; fewer when the file ends or cannot be read.
std::string ReadAt(int fd, off_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

JsonLinesEventSink::JsonLinesEventSink(std::filesystem::path file) : m_file(std::move(file)) {
    std::error_code ignored;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ignored);
    // Only a regular file: a named pipe there would block the reader until someone reads it.
    auto fd = engine::OpenRegularFileDescriptor(m_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC);
    if (!fd) {
        WarnOnce("opened (" + fd.error() + ")");
        return;
    }
    m_fd = *fd;
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && info.st_size > 0) MendLastLine();
}

JsonLinesEventSink::~JsonLinesEventSink() {
    if (m_fd >= 0) ::close(m_fd);
}

void JsonLinesEventSink::MendLastLine() {
    // The sink's own descriptor only writes; a regular file opens for reading without waiting.
    const int reader = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return;
    struct stat info {};
    std::string tail;
    off_t tailAt = 0;
    bool lineStartFound = false;
    if (::fstat(reader, &info) == 0 && info.st_size > 0) {
        const std::size_t window =
            static_cast<std::size_t>(std::min<off_t>(info.st_size, kLongestPartialLine + 1));
        const std::string end = ReadAt(reader, info.st_size - static_cast<off_t>(window), window);
        if (end.size() == window && end.back() != '\n') {
            const std::size_t newline = end.rfind('\n');
            lineStartFound = newline != std::string::npos || window == static_cast<std::size_t>(info.st_size);
            const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
            tail = end.substr(start);
            tailAt = info.st_size - static_cast<off_t>(tail.size());
        }
    }
    ::close(reader);
    if (tail.empty()) return;

    const bool partialLine = lineStartFound && (tail.starts_with(kLineStart) || kLineStart.starts_with(tail));
    if (partialLine && ::ftruncate(m_fd, tailAt) == 0) {
        engine::Log::Warning("Analytics event file \"{0}\" ended in a partial line of {1} bytes, left by a "
                             "write that was cut short; it is cut off.",
                             m_file.string(), tail.size());
        engine::PersistentFilesChanged();
        return;
    }
    // Not a line of ours, or it could not be cut: kept as it is, and ended, so that the events that
    // follow are lines of their own.
    if (!Append("\n")) return;
    engine::Log::Warning(lineStartFound
                             ? "Analytics event file \"{0}\" does not end with a line end; its last {1} "
                               "bytes are kept and ended with one."
                             : "Analytics event file \"{0}\" has no line end in its last {2} bytes; they "
                               "are kept and ended with one.",
                         m_file.string(), tail.size(), kLongestPartialLine);
}

std::string JsonLinesEventSink::Line(std::string_view eventName,
                                     const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["event"] = std::string(eventName);
    line["params"] = nlohmann::ordered_json::array();
    for (const auto& parameter : parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = parameter.name;
        entry["type"] = AnalyticsParameter::KindName(parameter.kind());
        // The visitor assigns the value in its own C++ type, so numbers stay JSON numbers and
        // texts become strings.
        std::visit([&](const auto& value) { entry["value"] = value; }, parameter.value);
        line["params"].push_back(std::move(entry));
    }
    // An indent of -1 keeps the event on one line, and broken UTF-8 is replaced instead of
    // throwing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesEventSink::LogEvent(std::string_view eventName,
                                  const std::vector<AnalyticsParameter>& parameters) {
    if (m_fd < 0) return;
    if (!Append(Line(eventName, parameters) + '\n')) {
        WarnOnce("written");
        return;
    }
    engine::PersistentFilesChanged();
}

bool JsonLinesEventSink::Append(std::string_view text) {
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == text.size()) return true;
    // Cut back what part went in, unless someone else has appended since.
    struct stat info {};
    if (done > 0 && before >= 0 && ::fstat(m_fd, &info) == 0 &&
        info.st_size == before + static_cast<off_t>(done))
        ::ftruncate(m_fd, before);
    return false;
}

void JsonLinesEventSink::WarnOnce(std::string_view what) {
    if (m_warned) return;
    m_warned = true;
    engine::Log::Warning(
        "Analytics event file \"{0}\" cannot be {1}, analytics events are not written to it.",
        m_file.string(), what);
}
