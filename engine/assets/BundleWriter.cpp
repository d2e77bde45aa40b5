/*
 * Turns named byte blocks held in memory into a zip archive and can put that archive on disk.
 * ToBytes lets libzip write into a memory source and then reads the finished bytes back from it.
 * WriteFile calls ToBytes first, so an archive that cannot be built leaves the disk untouched.
 */
#include "engine/assets/BundleWriter.h"

#include "engine/assets/ZipHandles.h"

#include <fstream>

namespace engine {

Result<std::vector<std::uint8_t>> BundleWriter::ToBytes() const {
    ZipError zipError;
    ZipPtr<zip_source_t> target(zip_source_buffer_create(nullptr, 0, 0, zipError.get()));
    if (!target) return Failure{zipError.text()};
    ZipPtr<zip_t> zip(zip_open_from_source(target.get(), ZIP_TRUNCATE, zipError.get()));
    if (!zip) return Failure{zipError.text()};
    // The archive owns one reference to the target; ours keeps it to read the bytes back.
    zip_source_keep(target.get());
    for (const auto& [name, bytes] : m_entries) {
        // libzip does not copy these bytes: it reads them when the archive is closed, so m_entries
        // must stay unchanged until zip_close returns.
        ZipPtr<zip_source_t> data(
            zip_source_buffer(zip.get(), bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0));
        if (!data ||
            zip_file_add(zip.get(), name.c_str(), data.get(), ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            return Failure{std::string("cannot add \"") + name + "\": " + zip_strerror(zip.get())};
        (void)data.release(); // the archive owns it now
    }
    // A failed close leaves the archive open, so zip still owns it here and its error text can be
    // read.
    if (zip_close(zip.get()) != 0) return Failure{zip_strerror(zip.get())};
    (void)zip.release(); // closed: libzip has freed it
    std::vector<std::uint8_t> out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
        return Failure{"cannot read the written archive back"};
    out.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t read = out.empty() ? 0 : zip_source_read(target.get(), out.data(), out.size());
    zip_source_close(target.get());
    if (read != static_cast<zip_int64_t>(out.size())) return Failure{"cannot read the written archive back"};
    return out;
}

Result<void> BundleWriter::WriteFile(const std::filesystem::path& path) const {
    auto bytes = ToBytes();
    if (!bytes) return Failure{bytes.error()};
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        // The block closes the file, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) return Failure{"cannot write " + temporary.string()};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the clean-up, because remove writes its own result into ec.
        Failure failure{"cannot rename " + temporary.string() + ": " + ec.message()};
        std::filesystem::remove(temporary, ec);
        return failure;
    }
    return {};
}

} // namespace engine
