#pragma once

#include <memory>
#include <string>
#include <zip.h>

namespace engine {

// Frees a libzip object with libzip's own function for its type. An archive is discarded, never
// closed: closing writes, and the one owner that writes (BundleWriter) closes it by hand first.
struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
    void operator()(zip_file_t* file) const { zip_fclose(file); }
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// A libzip object that is freed when its owner goes. An archive opened from a source owns it:
// release the source's pointer once zip_open_from_source has succeeded.
template <typename T> using ZipPtr = std::unique_ptr<T, ZipDeleter>;

// libzip's error record, finished when it goes.
class ZipError {
public:
    ZipError() { zip_error_init(&m_error); }
    ~ZipError() { zip_error_fini(&m_error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &m_error; }
    std::string text() { return zip_error_strerror(&m_error); }

private:
    zip_error_t m_error;
};

} // namespace engine
