/*
 * Gives a file's bytes as one read-only span, backed by a memory mapping or by a vector. Open
 * tries the mapping first and otherwise reads the file; m_mapped records which it was, and so
 * whether munmap is owed. A move hands the backing over and leaves the source empty, so a mapping
 * is released once.
 */
#include "engine/storage/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

namespace engine {

Result<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
    MappedFile file;
#ifndef __EMSCRIPTEN__
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure{std::strerror(errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return Failure{why};
    }
    file.m_size = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file is returned with no data and size 0.
    if (file.m_size > 0) {
        void* mapping = ::mmap(nullptr, file.m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping != MAP_FAILED) {
            file.m_data = static_cast<const std::uint8_t*>(mapping);
            file.m_mapped = true;
        }
    }
    ::close(fd);
    // A mapping outlives its closed descriptor. When mmap failed on a file with content, control
    // falls through to the plain read.
    if (file.m_mapped || file.m_size == 0) return file;
#endif
    // No mapping here (a browser's file system): the whole file, in one read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Failure{"the file cannot be read"};
    // Opened at its end, the stream's position is the file's size; a failed tellg gives -1, which
    // becomes 0.
    file.m_read.resize(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.m_read.data()), static_cast<std::streamsize>(file.m_read.size()));
    if (!in) return Failure{"the file cannot be read"};
    file.m_data = file.m_read.data();
    file.m_size = file.m_read.size();
    return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept {
    *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this == &other) return *this;
#ifndef __EMSCRIPTEN__
    // The old mapping goes first, while its address and size are still known.
    if (m_mapped) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
#endif
    m_read = std::move(other.m_read);
    m_mapped = std::exchange(other.m_mapped, false);
    m_size = std::exchange(other.m_size, 0);
    // m_mapped already holds the new state here. A moved vector keeps its buffer, so m_read.data()
    // points at the bytes the source had.
    m_data = m_mapped ? std::exchange(other.m_data, nullptr) : m_read.data();
    other.m_data = nullptr;
    return *this;
}

MappedFile::~MappedFile() {
#ifndef __EMSCRIPTEN__
    if (m_mapped) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
#endif
}

} // namespace engine
