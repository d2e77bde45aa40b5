#include "engine/storage/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

// Why a file of this kind is not opened; none for a regular file.
std::optional<std::string> NotRegular(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode)) return "it is a character device, not a regular file";
    if (S_ISBLK(mode)) return "it is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

Failure SystemFailure(std::string_view verb) {
    return Failure{"it cannot be " + std::string(verb) + ": " + std::strerror(errno)};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int fd() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

struct OpenFile {
    Descriptor descriptor;
    std::uint64_t size = 0;
};

// `file` opened with `flags` when it is a regular file (or missing, with O_CREAT). Looked at before
// it is opened, so that no device is ever opened (opening some does something), and again once
// open: the open does not block, so a pipe put there in between is refused rather than waited on.
Result<OpenFile> OpenRegular(const std::filesystem::path& file, int flags, std::string_view verb) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        if (auto why = NotRegular(info.st_mode)) return Failure{*why};
    } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
        return SystemFailure(verb);
    }
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A pipe without a reader, or a socket, cannot be opened at all (ENXIO): say what it is.
        if (::stat(file.c_str(), &info) == 0)
            if (auto why = NotRegular(info.st_mode)) return Failure{*why};
        return SystemFailure(verb);
    }
    OpenFile opened{Descriptor(fd)};
    if (::fstat(fd, &info) != 0) return SystemFailure(verb);
    if (auto why = NotRegular(info.st_mode)) return Failure{*why};
    opened.size = static_cast<std::uint64_t>(info.st_size);
    return opened;
}

std::string OverTheLimit(std::string_view size, std::uint64_t maxBytes) {
    return "it is " + std::string(size) + " bytes, over the limit of " + std::to_string(maxBytes) + " bytes";
}

} // namespace

Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    auto opened = OpenRegular(file, O_RDONLY, "read");
    if (!opened) return Failure{opened.error()};
    if (opened->size > maxBytes) return Failure{OverTheLimit(std::to_string(opened->size), maxBytes)};

    // Read to the end rather than to the size it had: it may be growing, or report no size at all.
    constexpr std::uint64_t kChunk = 64 << 10;
    std::string text;
    text.reserve(static_cast<std::size_t>(opened->size));
    for (;;) {
        const std::uint64_t room = maxBytes - text.size();
        // One byte more than room tells a file over the limit from one that just fits.
        const auto want = static_cast<std::size_t>(room >= kChunk ? kChunk : room + 1);
        const std::size_t before = text.size();
        text.resize(before + want);
        const ssize_t got = ::read(opened->descriptor.fd(), text.data() + before, want);
        if (got < 0 && errno == EINTR) {
            text.resize(before);
            continue;
        }
        if (got < 0) return SystemFailure("read");
        text.resize(before + static_cast<std::size_t>(got));
        if (got == 0) return text;
        if (text.size() > maxBytes)
            return Failure{OverTheLimit("more than " + std::to_string(maxBytes), maxBytes)};
    }
}

Result<std::ofstream> OpenRegularFileToAppend(const std::filesystem::path& file) {
    auto opened = OpenRegular(file, O_WRONLY | O_APPEND | O_CREAT, "opened to append to");
    if (!opened) return Failure{opened.error()};
    // Now known to be a regular file: the stream opens it again by its name.
    std::ofstream out(file, std::ios::out | std::ios::app | std::ios::binary);
    if (!out) return Failure{"it cannot be opened to append to"};
    return out;
}

Result<int> OpenRegularFileDescriptor(const std::filesystem::path& file, int flags) {
    auto opened = OpenRegular(file, flags, "opened");
    if (!opened) return Failure{opened.error()};
    return opened->descriptor.release();
}

} // namespace engine
