#include "engine/assets/BundleWriter.h"

#include <fstream>
#include <zip.h>

namespace engine {

Result<std::vector<std::uint8_t>> BundleWriter::ToBytes() const {
    auto fail = [](std::string why) -> Result<std::vector<std::uint8_t>> { return Failure{std::move(why)}; };
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!target) {
        std::string why = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return fail(why);
    }
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (!zip) {
        std::string why = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(target);
        return fail(why);
    }
    zip_error_fini(&zipError);
    zip_source_keep(target); // read the written bytes back after closing
    for (const auto& [name, bytes] : m_entries) {
        zip_source_t* data = zip_source_buffer(zip, bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0);
        if (!data || zip_file_add(zip, name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (data) zip_source_free(data);
            std::string why = std::string("cannot add \"") + name + "\": " + zip_strerror(zip);
            zip_discard(zip);
            zip_source_free(target);
            return fail(why);
        }
    }
    if (zip_close(zip) != 0) {
        std::string why = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(target);
        return fail(why);
    }
    std::vector<std::uint8_t> out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        out.resize(static_cast<std::size_t>(stat.size));
        zip_int64_t read = out.empty() ? 0 : zip_source_read(target, out.data(), out.size());
        zip_source_close(target);
        if (read != static_cast<zip_int64_t>(out.size())) {
            zip_source_free(target);
            return fail("cannot read the written archive back");
        }
    } else {
        zip_source_free(target);
        return fail("cannot read the written archive back");
    }
    zip_source_free(target);
    return out;
}

Result<void> BundleWriter::WriteFile(const std::filesystem::path& path) const {
    auto bytes = ToBytes();
    if (!bytes) return Failure{bytes.error()};
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) return Failure{"cannot write " + temporary.string()};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Failure failure{"cannot rename " + temporary.string() + ": " + ec.message()};
        std::filesystem::remove(temporary, ec);
        return failure;
    }
    return {};
}

} // namespace engine
