#include "engine/storage/AtomicFile.h"

#include "engine/storage/PersistentFiles.h"
#include "engine/storage/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads errno, so it must come before any call that may change it, such as close.
std::string SystemError(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, std::string* error,
                         FileAccess access) {
    std::filesystem::path temporary = file;
    // The process id keeps two programs that write the same file from sharing a temporary one.
    temporary += ".tmp-" + std::to_string(::getpid());
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    };

    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return fail(SystemError("cannot create", temporary));
    const char* data = content.data();
    std::size_t left = content.size();
    // write may take fewer bytes than asked: of 10000 it may take 4096, and the loop goes on with
    // the remaining 5904. An interrupted call is simply repeated.
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            std::string message = SystemError("cannot write", temporary);
            ::close(fd);
            return fail(message);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        std::string message = SystemError("cannot flush", temporary);
        ::close(fd);
        return fail(message);
    }
    if (::close(fd) != 0) return fail(SystemError("cannot close", temporary));
    if (std::rename(temporary.c_str(), file.c_str()) != 0) return fail(SystemError("cannot replace", file));
    PersistentFilesChanged();
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    auto text = ReadRegularFile(file);
    if (!text) return std::nullopt;
    return *std::move(text);
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += std::string(".damaged-") + stamp + "-" + std::to_string(n);
        std::error_code ec;
        // rename would replace a file of that name, so taken names are passed over; files set
        // aside within one second get -1, -2 and so on.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec) return std::nullopt;
        PersistentFilesChanged();
        return aside;
    }
    return std::nullopt;
}

} // namespace engine
