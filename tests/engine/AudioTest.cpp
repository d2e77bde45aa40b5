#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/WavRecorder.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;

namespace {

// A mono 16-bit WAV file of `seconds` of a quiet tone.
std::vector<std::uint8_t> MakeWav(float seconds, int frequency = 22050) {
    // Rounded to whole frames: 0.5 s at 22050 Hz gives 11025.
    auto frames = static_cast<std::uint32_t>(std::lround(seconds * static_cast<float>(frequency)));
    std::vector<std::uint8_t> bytes;
    // Appends the low `size` bytes of the value, lowest first, since WAV numbers are little-endian
    // whatever the host uses: put(16, 2) appends 0x10, 0x00.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Copies exactly four characters, so shorter tags need padding, as the space in "fmt " does.
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then 2 per frame. For 11025 frames that is 36 + 22050 = 22086.
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame and bits per sample; these must agree with one
    // channel of 16 bits.
    put(static_cast<std::uint32_t>(frequency * 2), 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    // The signed cast comes first because converting a negative floating-point value straight to
    // an unsigned type is undefined. The peak of 3000 out of 32768 is about 0.09, above the 0.05
    // that the decoding test asks for.
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.05))), 2);
    return bytes;
}

// A clip of `seconds` of silence in the device format, without decoding.
std::shared_ptr<AudioClip> Silence(float seconds) {
    // Counted in frames first and multiplied by the channels afterwards, so the buffer always
    // holds whole frames.
    auto frames = static_cast<std::size_t>(std::lround(seconds * AudioClip::kFrequency));
    return std::make_shared<AudioClip>("silence", std::vector<float>(frames * AudioClip::kChannels, 0.0f));
}

} // namespace

TEST(AudioClipTest, DecodesWavToPcmWithItsLength) {
    auto clip = AudioClip::Decode("word", MakeWav(0.5f));
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip->name(), "word");
    // The file has half the device's rate, so its length has been through a conversion; 0.002 s
    // leaves room for about 88 frames at 44100 Hz.
    EXPECT_NEAR(clip->length(), 0.5f, 0.002f);
    EXPECT_EQ(clip->channels(), 1) << "a mono file stays mono";
    EXPECT_EQ(clip->frequency(), AudioClip::kFrequency);
    EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(clip->frames() * clip->channels()));
    float loudest = 0;
    for (std::int16_t s : clip->samples())
        loudest = std::max(loudest, std::abs(AudioClip::ToFloat(s)));
    EXPECT_GT(loudest, 0.05f) << "the tone survives decoding";
    EXPECT_LE(loudest, 1.0f);
}

TEST(AudioClipTest, DecodesOgg) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("audio-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "tone.ogg";
    std::string command = "sox -n -r 44100 -c 1 '" + file.string() + "' synth 0.75 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file)) {
        // GTEST_SKIP returns from the test, so the folder has to be removed before it.
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "sox cannot write OGG here";
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The bytes are in memory by now; removing the folder before the assertions means a failing
    // one leaves nothing behind.
    std::filesystem::remove_all(dir);

    auto clip = AudioClip::Decode("narration", bytes);
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_NEAR(clip->length(), 0.75f, 0.01f);
}

TEST(AudioClipTest, BadDataGivesNoClipAndASentenceNamingIt) {
    auto wav = MakeWav(0.2f);
    // 20 bytes hold the 12-byte RIFF header and the tag and size of the format chunk, but none of
    // its fields.
    std::vector<std::uint8_t> truncated(wav.begin(), wav.begin() + 20);
    std::vector<std::uint8_t> garbage(300, 0x5a);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason = ""; // in the sentence, when given
    } cases[] = {{"empty", {}},
                 {"truncated header", truncated},
                 {"not audio", garbage},
                 {"no samples", testsupport::WavBytes({}), "it holds no sound"},
                 // 1.2 MB that would convert to 106 MB: refused before converting.
                 {"longer than the limit", testsupport::WavBytes(std::vector<float>(601 * 1000), 1000),
                  "it lasts 601 seconds, over the limit of 600 seconds per clip"}};
    for (const auto& c : cases) {
        LogCapture log;
        auto clip = AudioClip::Decode("broken", c.bytes);
        EXPECT_FALSE(clip) << c.what;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(clip.error().rfind("Audio clip \"broken\" could not be decoded: ", 0), 0u)
            << c.what << ": " << clip.error();
        EXPECT_NE(clip.error().find(c.reason), std::string::npos) << c.what << ": " << clip.error();
        EXPECT_TRUE(log.lines.empty()) << c.what << ": the caller writes the line";
    }
}

// Rates far from the device's cost their ratio to convert, and past 4 MHz broke SDL's resampler.
TEST(AudioClipTest, SampleRatesOutsideTheLimitsAreRefused) {
    for (int rate : {7999, 8000, 192000, 192001, 4194302}) {
        const auto clip = AudioClip::Decode("tone", MakeWav(0.05f, rate));
        const bool within = rate >= 8000 && rate <= 192000;
        EXPECT_EQ(clip.ok(), within) << rate << ": " << clip.error();
        if (within) {
            EXPECT_NEAR(clip->length(), 0.05f, 0.001f) << rate;
        } else {
            EXPECT_NE(clip.error().find("its sample rate is " + std::to_string(rate) +
                                        " Hz, outside the limits of 8000 to 192000 Hz"),
                      std::string::npos)
                << clip.error();
        }
    }
}

struct AudioSourceTest : ::testing::Test {
    // A frame lasts 0.125 s, a value that a float holds exactly, so frame times add up without
    // drift: four frames are exactly 0.5 s.
    AudioSourceTest() : driver({}, {1280, 800}, 0.125f) {
        driver.engine.RegisterScene(
            "page", [](Scene& scene) { scene.CreateGameObject("Canvas").AddComponent<AudioSource>(); });
        driver.engine.LoadSceneNow("page");
        source = driver.engine.Find("Canvas")->GetComponent<AudioSource>();
        source->ended.Subscribe([this](AudioSource&) { ++ends; });
    }
    HeadlessDriver driver;
    Ref<AudioSource> source;
    int ends = 0;
};

TEST_F(AudioSourceTest, HeadlessDevicePlaysSeeksReportsTheEndAndStops) {
    source->SetClip(Silence(2.0f));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(driver.engine.audio().playingCount(), 1);
    driver.RunFor(0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.5f) << "the position follows game time";

    source->SetTime(1.5f); // seek while playing
    driver.RunFor(0.25f);
    EXPECT_FLOAT_EQ(source->time(), 1.75f);
    EXPECT_TRUE(source->isPlaying());

    // 1.75 + 0.25 is exactly the clip's length; reaching it already counts as the end, with no
    // further frame needed.
    driver.RunFor(0.25f);
    EXPECT_FALSE(source->isPlaying()) << "the clip has ended";
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_EQ(driver.engine.audio().playingCount(), 0);
    driver.RunFor(0.5f);
    EXPECT_EQ(ends, 1) << "the end is reported once";

    // A position set before Play is where it starts; Stop goes back to 0 and holds.
    source->SetTime(1.0f);
    source->Play();
    driver.RunFor(0.25f);
    EXPECT_FLOAT_EQ(source->time(), 1.25f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    driver.RunFor(0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_EQ(ends, 1) << "a stop is not an end";
}

TEST_F(AudioSourceTest, PlayWhilePlayingGoesOnAndPauseKeepsThePosition) {
    source->SetClip(Silence(2.0f));
    source->Play();
    driver.RunFor(0.5f);
    // Must not start the clip over: the position stays at 0.5 instead of going back to 0.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->Pause();
    driver.RunFor(0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->UnPause();
    driver.RunFor(0.25f);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
}

TEST_F(AudioSourceTest, WithoutAClipItStaysSilentAndSeeksAreKeptWithinTheClip) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // With no clip there is no length to seek within, so the position stays 0 and the request is
    // not kept for a later clip.
    source->SetTime(3.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    source->SetClip(Silence(1.0f));
    source->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // The upper limit is the clip's length itself, here 1.0.
    source->SetTime(5.0f);
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
}

TEST_F(AudioSourceTest, AClipFromALoaderIsDecodedOnceWhenFirstNeeded) {
    int loads = 0;
    auto load = [&loads] {
        ++loads;
        return Silence(1.0f);
    };
    struct Need {
        const char* name;
        std::function<void(AudioSource&)> need;
    };
    const std::vector<Need> needs = {
        {"played", [](AudioSource& s) { s.Play(); }},
        {"sought", [](AudioSource& s) { s.SetTime(0.5f); }},
        {"asked for", [](AudioSource& s) { EXPECT_NE(s.clip(), nullptr); }},
    };
    for (const auto& need : needs) {
        SCOPED_TRACE(need.name);
        loads = 0;
        source->SetClipLoader(load);
        driver.RunFrames(2);
        EXPECT_EQ(loads, 0) << "a player that is only made decodes nothing";
        need.need(*source);
        need.need(*source);
        source->Play();
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->clip()->length(), 1.0f);
    }

    loads = 0;
    source->SetClipLoader(load);
    source->SetClip(Silence(2.0f));
    source->Play();
    EXPECT_EQ(loads, 0) << "a loader replaced before it was needed is never called";
    source->SetClipLoader([] { return std::shared_ptr<AudioClip>(); });
    EXPECT_FALSE(source->isPlaying()) << "a new loader stops the player, as a new clip does";
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a loader that gives no clip leaves the player silent";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingThePlayerStopsIt) {
    source->SetClip(Silence(2.0f));
    source->Play();
    driver.RunFor(0.25f);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject().SetActive(true);
    source->Play();
    EXPECT_EQ(driver.engine.audio().playingCount(), 1);
    // The component goes with its object, so from here on the test asks the device and leaves
    // `source` alone.
    DestroyImmediate(&source->gameObject());
    driver.RunFrames(2);
    EXPECT_EQ(driver.engine.audio().playingCount(), 0);
}

TEST_F(AudioSourceTest, TheCapturedMixHoldsTheClipFromItsPositionThenSilence) {
    // The cast to a reference throws if the engine has another device, so the test cannot go on
    // without its mix listener.
    auto& device = dynamic_cast<HeadlessAudioDevice&>(driver.engine.audio());
    std::vector<std::size_t> blocks;
    device.AddMixListener(
        [&](std::span<const float> block) { blocks.push_back(block.size() / AudioClip::kChannels); });
    // A reference, not a copy: the driver keeps appending to this buffer while frames run.
    // Recording has to start before Play to hold the sound from its first frame.
    const std::vector<float>& mix = driver.RecordSound();
    // Half a second of a constant level, so every captured frame tells where the mix was.
    auto frames = static_cast<std::size_t>(AudioClip::kFrequency / 2);
    std::vector<float> level(frames * AudioClip::kChannels, 0.5f);
    // Dividing before multiplying by the channels starts the quieter half on a whole frame: 22050
    // / 2 = 11025 frames, or 0.25 s.
    for (std::size_t i = frames / 2 * AudioClip::kChannels; i < level.size(); ++i)
        level[i] = 0.25f;
    source->SetClip(std::make_shared<AudioClip>("level", level));
    source->SetTime(0.125f);
    source->Play();
    driver.RunFor(0.5f); // 0.375 s of clip left, then silence

    // One block a frame (5512.5 frames of sound each, rounded), together exactly the game time.
    ASSERT_EQ(mix.size(), static_cast<std::size_t>(AudioClip::kFrequency / 2 * AudioClip::kChannels));
    // The rounding is done on the running total, so no error builds up: 5512.5, 11025, 16537.5 and
    // 22050 become 5513, 11025, 16538 and 22050, whose steps are these blocks.
    EXPECT_EQ(blocks, (std::vector<std::size_t>{5513, 5512, 5513, 5512}));
    // Cuts to a whole frame before multiplying by 2, so the index is always a frame's first
    // channel. Clip time is mix time plus 0.125: 0.05 reads the clip at 0.175, 0.25 at 0.375, and
    // 0.45 at 0.575, past its 0.5 s.
    auto at = [&](float seconds) {
        return mix[static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2];
    };
    EXPECT_FLOAT_EQ(at(0.05f), 0.5f) << "first quarter of the clip, from 0.125 s";
    EXPECT_FLOAT_EQ(at(0.25f), 0.25f) << "second half of the clip";
    EXPECT_FLOAT_EQ(at(0.45f), 0.0f) << "the clip has ended";
    EXPECT_FALSE(source->isPlaying());
}

TEST(WavRecorderTest, TheFileIsWholeAfterEveryBlockAndHoldsTheSamplesAsSixteenBits) {
    testsupport::TempFolder folder;
    std::string error;
    auto recorder =
        WavRecorder::Create(folder / "run.wav", AudioClip::kFrequency, AudioClip::kChannels, error);
    ASSERT_TRUE(recorder) << error;
    std::vector<float> block(735 * AudioClip::kChannels, 0.0f);
    // Only the first frame is not silent, so it marks where each written block begins.
    block[0] = 0.5f;
    block[1] = -2.0f; // clamped
    recorder->Write(block);
    recorder->Write(block);

    // Still open, as in a run that is killed now: the file already plays to its last block.
    auto bytes = engine::ReadWholeFile(folder / "run.wav");
    ASSERT_TRUE(bytes);
    auto clip = AudioClip::Decode("run", std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(clip);
    // Recorded at the device's own rate, so the frame count can be compared exactly.
    EXPECT_EQ(clip->frames(), 2 * 735);
    EXPECT_EQ(recorder->framesWritten(), 2u * 735u);
    // One step of a 16-bit sample is the most that rounding may cost.
    EXPECT_NEAR(AudioClip::ToFloat(clip->samples()[0]), 0.5f, 1.0f / 32767);
    EXPECT_NEAR(AudioClip::ToFloat(clip->samples()[1]), -1.0f, 1.0f / 32767);
    // Two channels make index 735 * 2 the first sample of the second block, which shows that it
    // follows the first without a gap or overlap.
    EXPECT_NEAR(AudioClip::ToFloat(clip->samples()[735 * 2]), 0.5f, 1.0f / 32767);

    // The folder does not exist, and Create must report that instead of making it.
    EXPECT_FALSE(WavRecorder::Create(folder / "missing" / "run.wav", AudioClip::kFrequency, 2, error));
    EXPECT_NE(error.find("missing/run.wav"), std::string::npos) << error;
}
