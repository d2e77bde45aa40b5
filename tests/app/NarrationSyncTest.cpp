// Narration against what the speaker plays: a page whose narration is silence with a click at
// every word's start, recorded with --record-audio while every frame is photographed. Each word
// must turn yellow in the frame in which its click is heard.
#include "app/CommandLine.h"
#include "app/ReaderApp.h"
#include "app/ReaderScenes.h"
#include "engine/assets/ImageCodec.h"
#include "engine/audio/AudioClip.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "engine/storage/AtomicFile.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GStanzaManager.h"
#include "runtime/StanzaObject.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const std::filesystem::path kResources = testsupport::BinaryDir() / "app" / "Resources";
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrequency = engine::AudioClip::kFrequency;
// A small screen keeps the per-frame pictures cheap; the canvas scales to it.
constexpr int kWidth = 640, kHeight = 400;

// Word starts in milliseconds: the first is not at 0, and not all fall on a frame boundary.
const std::vector<int> kStarts{400, 950, 1510, 2333};
// Canvas x of each one-word stanza: far enough apart that each word has its own patch of screen.
const std::vector<float> kWordX{-500, -200, 100, 400};

// The click track: silence with a 2 ms click at every word's start.
std::vector<float> Clicks(float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kFrequency), 0.0f);
    for (int start : kStarts) {
        const auto at = static_cast<std::size_t>(std::llround(start / 1000.0 * kFrequency));
        for (std::size_t i = at; i < at + 88 && i < samples.size(); ++i)
            samples[i] = 0.8f;
    }
    return samples;
}

// A one-page book on white paper, one word per stanza, its narration the click track.
void WriteClickBook(const std::filesystem::path& assets) {
    json texts = json::array(), stamps = json::array();
    for (std::size_t i = 0; i < kStarts.size(); ++i) {
        texts.push_back({{"text", "mm"}, {"customPosition", true}, {"x", kWordX[i]}, {"y", 0}});
        stamps.push_back({{"wordIdx", i}, {"start", kStarts[i]}, {"end", kStarts[i] + 300}});
    }
    const json paper = {{"label", "paper"}, {"imageName", "paper"}, {"posX", 0},
                        {"posY", 0},        {"posZ", 10},           {"scaleX", 1},
                        {"scaleY", 1},      {"orderInLayer", -10},  {"destroyOnCollision", "NIL"}};
    const json book = {{"id", 900},
                       {"textStartPositionY", 0},
                       {"textFontSize", 48},
                       {"pages", json::array({{{"script", "GSManager"},
                                               {"gameObjects", json::array({paper})},
                                               {"texts", texts},
                                               {"audioFile", "clicks"},
                                               {"timestamps", stamps}}})}};
    std::filesystem::create_directories(assets / "AssetBundles");
    testsupport::TestBundle()
        .Sprite("paper", testsupport::TestImage(1700, 1000))
        .Template("paper", {{"spriteRenderer", {{"sprite", "paper"}}}})
        .Audio("clicks", Clicks(3.0f))
        .Text("clicks.json", book.dump())
        .WriteZip(assets / "AssetBundles" / "doririruvedazed");
}

// The recording's frame (1 = the first frame's stretch of sound) in which each click begins.
// A sample of the live mix (float) or of a decoded recording (16-bit) as -1..1.
float Level(float sample) {
    return sample;
}
float Level(std::int16_t sample) {
    return engine::AudioClip::ToFloat(sample);
}

template <typename Sample> std::vector<int> ClickFrames(const std::vector<Sample>& interleaved) {
    std::vector<int> frames;
    const std::size_t perFrame = 2;
    bool inClick = false;
    for (std::size_t i = 0; i < interleaved.size() / perFrame; ++i) {
        const bool loud = std::fabs(Level(interleaved[i * perFrame])) > 0.5f;
        if (loud && !inClick)
            frames.push_back(static_cast<int>(std::floor(static_cast<double>(i) / (kFrame * kFrequency))) +
                             1);
        inClick = loud;
    }
    return frames;
}

// Black text on white paper has no colour; on its way to yellow its red and green rise above blue.
bool Yellowing(const engine::Texture& image, float canvasX) {
    const float scale = static_cast<float>(kHeight) / 800.0f;
    const int left = static_cast<int>(static_cast<float>(kWidth) / 2 + (canvasX - 30) * scale);
    const int right = static_cast<int>(static_cast<float>(kWidth) / 2 + (canvasX + 160) * scale);
    int count = 0;
    for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y)
        for (int x = left; x < right; ++x) {
            const glm::vec4 c = image.Pixel(x, y);
            if (c.r - c.b > 0.08f && c.g - c.b > 0.08f) ++count;
        }
    return count >= 5;
}

// Per word, the first frame whose picture shows it yellowing (0 = never). `picture(n)` is the
// picture after frame n, or none past the last.
template <typename Picture> std::vector<int> YellowFrames(int frames, Picture picture) {
    std::vector<int> first(kWordX.size(), 0);
    for (int n = 1; n <= frames; ++n) {
        std::optional<engine::Texture> image = picture(n);
        if (!image) break;
        for (std::size_t w = 0; w < kWordX.size(); ++w)
            if (first[w] == 0 && Yellowing(*image, kWordX[w])) first[w] = n;
    }
    return first;
}

void ExpectInStep(const std::vector<int>& yellow, const std::vector<int>& clicks, std::size_t firstWord) {
    ASSERT_EQ(clicks.size(), kStarts.size() - firstWord) << "the recording misses clicks";
    for (std::size_t w = 0; w < kStarts.size(); ++w) {
        if (w < firstWord) {
            EXPECT_EQ(yellow[w], 0) << "word " << w << " comes before the starting word";
            continue;
        }
        const int click = clicks[w - firstWord];
        EXPECT_NE(yellow[w], 0) << "word " << w << " never lit up";
        EXPECT_LE(std::abs(yellow[w] - click), 1)
            << "word " << w << ": yellow in frame " << yellow[w] << ", its click in frame " << click;
    }
}

struct NarrationSyncTest : ::testing::Test {
    NarrationSyncTest() { WriteClickBook(folder / "assets"); }
    testsupport::ScopedReaderState readerState;
    testsupport::TempFolder folder;
};

} // namespace

TEST_F(NarrationSyncTest, EveryWordLightsUpInTheFrameItsClickIsHeard) {
    constexpr int kFrames = 160;
    // Screenshot n shows the picture after frame n.
    std::string script = "screenshot 0000.png\n";
    char name[32];
    for (int n = 1; n <= kFrames; ++n) {
        std::snprintf(name, sizeof name, "%04d.png", n);
        script += "frames 1\nscreenshot " + std::string(name) + "\n";
    }
    std::ofstream(folder / "script.txt") << script << "quit\n";

    CommandLine line;
    line.headless = true;
    line.book = "clicks";
    line.assets = folder / "assets";
    line.resources = kResources;
    line.data = folder / "data";
    line.script = folder / "script.txt";
    line.screenshotDir = folder / "shots";
    line.recordAudio = folder / "speaker.wav";
    line.size = {kWidth, kHeight};
    ASSERT_EQ(RunReader(line), 0);

    auto wav = engine::ReadWholeFile(folder / "speaker.wav");
    ASSERT_TRUE(wav);
    auto recording =
        engine::AudioClip::Decode("speaker", std::vector<std::uint8_t>(wav->begin(), wav->end()));
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->frequency(), kFrequency);
    EXPECT_EQ(recording->channels(), 2);
    // Sample-exact with the fixed step: one frame's worth of sound for every frame that ran.
    EXPECT_EQ(recording->frames(), std::llround((kFrames + 1) * kFrame * kFrequency));

    const auto yellow = YellowFrames(kFrames, [&](int n) -> std::optional<engine::Texture> {
        std::snprintf(name, sizeof name, "%04d.png", n);
        auto bytes = engine::ReadWholeFile(folder / "shots" / name);
        if (!bytes) return std::nullopt;
        auto image =
            engine::ImageCodec::Decode(name, std::vector<std::uint8_t>(bytes->begin(), bytes->end()), false);
        if (!image) return std::nullopt;
        return *image;
    });
    ExpectInStep(yellow, ClickFrames(recording->samples()), 0);
}

TEST_F(NarrationSyncTest, FromALaterWordTheWordsStayInStepWithTheVoice) {
    ShelfManager::AutoNarrate() = false;
    ShelfManager::SelectedBookFileName() = "clicks";
    engine::HeadlessDriver driver(engine::Paths{folder / "assets", folder / "data", kResources},
                                  {kWidth, kHeight});
    RegisterReaderScenes(driver.engine);
    std::vector<float>& recording = driver.RecordSound();
    driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
    driver.RunFrames(3);

    auto* stanzas = driver.engine.Find("Canvas")->GetComponent<GStanzaManager>();
    ASSERT_EQ(stanzas->stanzas.size(), kStarts.size());
    StanzaObject* second = stanzas->stanzas[1].get();
    recording.clear();
    stanzas->RequestAutoPlay(second, second->quibTexts.front().get());

    // Pictures and recording both count the frames run since the request.
    const auto yellow = YellowFrames(110, [&](int) -> std::optional<engine::Texture> {
        driver.RunFrames(1);
        return engine::RenderToImage(driver.engine);
    });
    ExpectInStep(yellow, ClickFrames(recording), 1);
}
