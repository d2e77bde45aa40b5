#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// An image of one colour; `Set` paints single pixels (row 0 is the top row).
struct TestImage {
    TestImage(int width, int height, glm::vec4 color = {1, 1, 1, 1});
    TestImage& Set(int x, int y, glm::vec4 color);
    // Clears a square of `size` pixels at each corner to transparent.
    TestImage& ClearCorners(int size);
    // A transparent square of `size` pixels with an opaque disc of `radius` in its middle.
    static TestImage Disc(int size, float radius, glm::vec4 color);
    engine::Texture texture;
};

std::vector<std::uint8_t> PngBytes(const TestImage& image);
// A 16-bit PCM WAV file of the samples (-1..1), interleaved when there are several channels.
std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int frequency = 44100,
                                   int channels = 1);
// `seconds` of a quiet sine tone.
std::vector<float> Tone(float seconds, int frequency = 44100, float hertz = 440);

// Builds a bundle for a test, stating only what the case needs:
//     auto bundle = TestBundle().Text("book1.json", "{}").Sprite("cat", TestImage(4, 4)).Open();
// Each call adds the entry (or entries) of one asset in its kind folder, as the format says.
class TestBundle {
public:
    TestBundle& Text(const std::string& fileName, const std::string& text);
    TestBundle& Template(const std::string& name, const nlohmann::json& tree);
    TestBundle& Material(const std::string& name, glm::vec4 color);
    // A PNG sprite; pivot and pixels-per-unit go into its settings file when given.
    TestBundle& Sprite(const std::string& name, const TestImage& image,
                       std::optional<glm::vec2> pivot = std::nullopt,
                       std::optional<float> pixelsPerUnit = std::nullopt);
    TestBundle& SvgSprite(const std::string& name, const std::string& svg);
    TestBundle& Animation(const std::string& name, const std::vector<std::string>& frames,
                          float secondsPerFrame = 0.1f, bool loop = false);
    TestBundle& Audio(const std::string& name, const std::vector<float>& samples, int frequency = 44100);
    TestBundle& Scene(const std::string& path);
    TestBundle& Controller(const std::string& name, const nlohmann::json& data);
    // Any entry, name and bytes as given (damaged data, odd names).
    TestBundle& Raw(const std::string& entry, const std::string& bytes);
    TestBundle& Raw(const std::string& entry, std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t> Bytes() const;
    std::shared_ptr<engine::AssetBundle> Open(const std::string& name = "test-bundle") const;
    // Writes the zip to a file.
    void WriteZip(const std::filesystem::path& file) const;
    // Writes the entries as a bundle folder (the packer's input, or a resources folder).
    void WriteFolder(const std::filesystem::path& folder) const;

    const engine::BundleWriter& writer() const { return m_writer; }

private:
    engine::BundleWriter m_writer;
};

} // namespace testsupport
