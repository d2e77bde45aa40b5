/*
 * Builds asset bundles for tests from images, samples and JSON made in code. The adding methods
 * file each item under the folder for its kind and return the bundle, so calls can be chained;
 * images are encoded as PNG and samples as WAV on the way in. The collected entries can then be
 * taken as bytes, opened from memory, or written as a zip or a plain folder. Encoding and archive
 * errors are thrown as exceptions, so a test stops there.
 */
#include "support/TestBundle.h"

#include "engine/assets/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace testsupport {

TestImage::TestImage(int width, int height, glm::vec4 color) : texture("test", width, height, {}) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, color);
}

TestImage& TestImage::Set(int x, int y, glm::vec4 color) {
    // Pixels lie row by row with four bytes each: in an image 4 wide, x = 1 and y = 2 start at
    // byte (2 * 4 + 1) * 4 = 36. The coordinates must lie inside the image.
    auto* p = &texture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                               static_cast<std::size_t>(x)) *
                              4];
    // Channels are clamped to 0..1 before scaling, so 0.5 becomes 127.5 and rounds to 128, and 2.0
    // becomes 255.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f));
    return *this;
}

TestImage TestImage::Disc(int size, float radius, glm::vec4 color) {
    TestImage image(size, size, {0, 0, 0, 0});
    // The centre in pixel coordinates: 2 for a size of 5, 1.5 for a size of 4, which keeps even
    // sizes symmetric too.
    const float middle = static_cast<float>(size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(static_cast<float>(x) - middle, static_cast<float>(y) - middle) <= radius)
                image.Set(x, y, color);
    return image;
}

TestImage& TestImage::ClearCorners(int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Each pass clears one pixel and its mirror images in the other three corners. In an
            // image 8 wide, x = 1 clears columns 1 and 6. The size must not exceed the width or
            // the height, or the mirrored coordinates turn negative.
            Set(x, y, {0, 0, 0, 0});
            Set(texture.width - 1 - x, y, {0, 0, 0, 0});
            Set(x, texture.height - 1 - y, {0, 0, 0, 0});
            Set(texture.width - 1 - x, texture.height - 1 - y, {0, 0, 0, 0});
        }
    return *this;
}

std::vector<std::uint8_t> PngBytes(const TestImage& image) {
    auto bytes = engine::ImageCodec::EncodePng(image.texture);
    if (!bytes) throw std::runtime_error("PNG encoding failed: " + bytes.error());
    return *std::move(bytes);
}

std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int frequency, int channels) {
    std::vector<std::uint8_t> out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the machine's own
    // byte order: 36 is written as 36, 0, 0, 0.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Copies exactly four characters, without the terminating zero; "fmt " needs its trailing
    // space to fill them.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, then the samples. 100 samples give 36 + 200 = 236.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(frequency));
    // Bytes per second, at two bytes per sample: 44100 Hz mono gives 88200. The next value is the
    // size of one frame across all channels, followed by the bits per sample.
    u32(static_cast<std::uint32_t>(frequency * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    // Scaling by 32767 keeps both ends within 16 bits. Going through the signed type first keeps
    // the sign: -1.0 becomes -32767, stored as 0x8001.
    for (float s : samples)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

std::vector<float> Tone(float seconds, int frequency, float hertz) {
    // Half a second at 8000 Hz gives 4000 samples. The length must not be negative, since it is
    // converted to an unsigned count.
    std::vector<float> samples(
        static_cast<std::size_t>(std::lround(seconds * static_cast<float>(frequency))));
    // A sine wave at a quarter of full scale, starting at zero.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.25f * std::sin(6.2831853f * hertz * static_cast<float>(i) / static_cast<float>(frequency));
    return samples;
}

TestBundle& TestBundle::Text(const std::string& fileName, const std::string& text) {
    // The file name must bring its own extension; most of the other methods add one.
    m_writer.Add("text/" + fileName, text);
    return *this;
}

TestBundle& TestBundle::Template(const std::string& name, const nlohmann::json& tree) {
    m_writer.Add("templates/" + name + ".json", tree.dump(2));
    return *this;
}

TestBundle& TestBundle::Material(const std::string& name, glm::vec4 color) {
    m_writer.Add("materials/" + name + ".json",
                 nlohmann::json{{"color", {color.r, color.g, color.b, color.a}}}.dump());
    return *this;
}

TestBundle& TestBundle::Sprite(const std::string& name, const TestImage& image,
                               std::optional<glm::vec2> pivot, std::optional<float> pixelsPerUnit) {
    m_writer.Add("sprites/" + name + ".png", PngBytes(image));
    // The JSON file beside the image is written only when a value is given, and holds only the
    // given values.
    if (pivot || pixelsPerUnit) {
        nlohmann::json meta = nlohmann::json::object();
        if (pivot) meta["pivot"] = {pivot->x, pivot->y};
        if (pixelsPerUnit) meta["pixelsPerUnit"] = *pixelsPerUnit;
        m_writer.Add("sprites/" + name + ".json", meta.dump());
    }
    return *this;
}

TestBundle& TestBundle::SvgSprite(const std::string& name, const std::string& svg) {
    m_writer.Add("sprites/" + name + ".svg", svg);
    return *this;
}

TestBundle& TestBundle::Animation(const std::string& name, const std::vector<std::string>& frames,
                                  float secondsPerFrame, bool loop) {
    m_writer.Add(
        "animations/" + name + ".json",
        nlohmann::json{{"frames", frames}, {"secondsPerFrame", secondsPerFrame}, {"loop", loop}}.dump());
    return *this;
}

TestBundle& TestBundle::Audio(const std::string& name, const std::vector<float>& samples, int frequency) {
    m_writer.Add("audio/" + name + ".wav", WavBytes(samples, frequency));
    return *this;
}

TestBundle& TestBundle::Scene(const std::string& path) {
    // The entry has no content; the scene's path is carried by its name alone.
    m_writer.Add("scenes/" + path + ".scene", std::string());
    return *this;
}

TestBundle& TestBundle::Controller(const std::string& name, const nlohmann::json& data) {
    m_writer.Add("controllers/" + name + ".json", data.dump(2));
    return *this;
}

TestBundle& TestBundle::Raw(const std::string& entry, const std::string& bytes) {
    m_writer.Add(entry, bytes);
    return *this;
}

TestBundle& TestBundle::Raw(const std::string& entry, std::vector<std::uint8_t> bytes) {
    m_writer.Add(entry, std::move(bytes));
    return *this;
}

std::vector<std::uint8_t> TestBundle::Bytes() const {
    // The writer keeps its entries, so a bundle can be opened or written more than once and
    // extended in between.
    auto bytes = m_writer.ToBytes();
    if (!bytes) throw std::runtime_error("test bundle: " + bytes.error());
    return *std::move(bytes);
}

std::shared_ptr<engine::AssetBundle> TestBundle::Open(const std::string& name) const {
    return engine::AssetBundle::LoadFromMemory(Bytes(), name);
}

void TestBundle::WriteZip(const std::filesystem::path& file) const {
    if (auto written = m_writer.WriteFile(file); !written)
        throw std::runtime_error("test bundle: " + written.error());
}

void TestBundle::WriteFolder(const std::filesystem::path& folder) const {
    for (const auto& [entry, bytes] : m_writer.entries()) {
        auto path = folder / entry;
        // Entry names contain folders, such as "sprites/", and opening a file for writing does not
        // create them.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps PNG and WAV bytes unchanged on platforms that translate line ends.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

} // namespace testsupport
