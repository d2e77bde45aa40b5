#include "engine/assets/PngCodec.h"

#include "engine/assets/ContentLimits.h"

#include <csetjmp>
#include <cstring>
#include <optional>
#include <png.h>
#include <string>

namespace engine {

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

struct Reading {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t at = 0;
};

struct Writing {
    std::vector<std::uint8_t>* out = nullptr;
};

// libpng reports an error by jumping back to the setjmp of the call that failed; the message is
// kept here first. Nothing with a destructor lives between those two points.
struct ErrorText {
    char text[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::strncpy(error->text, message ? message : "unreadable PNG", sizeof error->text - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (reading->bytes->size() - reading->at < length) png_error(png, "the PNG ends early");
    std::memcpy(data, reading->bytes->data() + reading->at, length);
    reading->at += length;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* writing = static_cast<Writing*>(png_get_io_ptr(png));
    writing->out->insert(writing->out->end(), data, data + length);
}

void Flush(png_structp) {}

// What a decode or encode fills in. It lives in the caller, outside the function that holds the
// setjmp, so that what the call changed is still there after a jump back.
struct Buffers {
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Decodes into `buffers` (sized by the call); false with `error` set.
bool DecodeInto(const std::vector<std::uint8_t>& bytes, Buffers& buffers, ErrorText& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    Reading reading{&bytes, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reading, ReadBytes);
    // Unknown chunks are skipped, and no compressed chunk (zTXt, iCCP) may inflate past
    // kMaxChunkBytes. A chunk's own length has been checked against the file already.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_user_limits(png, ContentLimits::kMaxImageSide, ContentLimits::kMaxImageSide);
    // libpng checks every chunk's CRC; zlib's own Adler-32 over the same data adds nothing.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const std::uint32_t width = buffers.width = png_get_image_width(png, info);
    const std::uint32_t height = buffers.height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t{width} * 4;
    buffers.pixels.assign(rowBytes * height, 0);
    buffers.rows.resize(height);
    for (std::uint32_t y = 0; y < height; ++y)
        buffers.rows[y] = buffers.pixels.data() + std::size_t{y} * rowBytes;
    png_read_image(png, buffers.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodeInto(const Texture& texture, int level, std::vector<std::uint8_t>& out, Buffers& buffers,
                ErrorText& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    buffers.rows.resize(static_cast<std::size_t>(texture.height));
    Writing writing{&out};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &writing, WriteBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width), static_cast<png_uint_32>(texture.height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Paeth and average compress a little better but are the dearest to undo when a page opens.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(texture.width) * 4;
    for (std::size_t y = 0; y < buffers.rows.size(); ++y)
        buffers.rows[y] = const_cast<png_bytep>(texture.pixels.data() + y * rowBytes);
    png_write_image(png, buffers.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// libpng allocates a whole ancillary chunk as its length field gives it, before reading it, and
// only warns when that length is over its limit. A chunk may not claim more bytes than the file
// still holds, so nothing libpng allocates for one is larger than the file itself.
std::optional<std::string> ChunkOverrunningTheFile(const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 8;
    while (bytes.size() - at >= 8) {
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::size_t left = bytes.size() - at - 8; // the chunk's data and its 4-byte CRC
        if (left < 4 || length > left - 4)
            return "its chunk \"" + type + "\" claims " + std::to_string(length) +
                   " bytes, and the file ends before that";
        if (type == "IEND") break;
        at += std::size_t{12} + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PngCodec::Size> PngCodec::HeaderSize(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return Size{BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
}

Result<Texture> PngCodec::Decode(std::string name, const std::vector<std::uint8_t>& bytes) {
    if (!HeaderSize(bytes)) return Failure{"Unsupported image format"};
    if (auto overrun = ChunkOverrunningTheFile(bytes)) return Failure{std::move(*overrun)};
    Buffers buffers;
    ErrorText error;
    if (!DecodeInto(bytes, buffers, error)) return Failure{error.text};
    if (buffers.width == 0 || buffers.height == 0) return Failure{"empty image"};
    return Texture(std::move(name), static_cast<int>(buffers.width), static_cast<int>(buffers.height),
                   std::move(buffers.pixels));
}

Result<std::vector<std::uint8_t>> PngCodec::Encode(const Texture& texture, Compression compression) {
    if (texture.empty()) return Failure{"an empty image"};
    std::vector<std::uint8_t> out;
    Buffers buffers;
    ErrorText error;
    if (!EncodeInto(texture, compression == Compression::Fast ? 1 : 6, out, buffers, error))
        return Failure{error.text};
    return out;
}

} // namespace engine
