#include "app/BookScene.h"
#include "book/LoadAssetFromJSON.h"
#include "engine/assets/AssetBundle.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/FixedFontMetric.h"
#include "shelf/ShelfManager.h"
#include "support/NestedTemplate.h"
#include "support/RecordingAnalyticsService.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr long kMaxGrowthBytes = 300L << 20;

// A book of one page whose actor is the template `actor` and whose narration is the clip
// `narration`: opening it loads both, and whatever they name. Its stanza is `text`, drawn at
// `fontSize`.
TestBundle HostileBook(const std::string& actor = "actor", const std::string& text = "hi",
                       int fontSize = 40) {
    const json page = {
        {"script", "GSManager"},
        {"gameObjects", json::array({{{"imageName", actor}, {"label", "x"}, {"scaleX", 1}, {"scaleY", 1}}})},
        {"texts", json::array({{{"text", text}}})},
        {"audioFile", "narration"},
        {"timestamps", json::array({{{"start", 0}, {"end", 500}, {"audio", "narration"}}})},
        {"triggers", json::array()}};
    TestBundle bundle;
    bundle
        .Text("hostile.json",
              json{{"id", 1}, {"textFontSize", fontSize}, {"pages", json::array({page})}}.dump())
        .Template("actor", {{"spriteRenderer", {{"sprite", "bg"}}}});
    return bundle;
}

void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    std::uint32_t crc = 0xffffffffu;
    for (std::uint8_t byte : typed) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    PutBigEndian(png, ~crc);
}

// A zlib stream of `count` zero bytes, compact: after one literal zero, each 258 bytes are one
// fixed-Huffman copy of the byte before (13 bits).
Bytes ZlibZeros(std::uint64_t count) {
    Bytes out{0x78, 0x01};
    std::uint32_t bits = 0;
    int used = 0;
    auto put = [&](std::uint32_t value, int length) { // LSB first
        bits |= value << used;
        used += length;
        while (used >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            used -= 8;
        }
    };
    auto code = [&](std::uint32_t value, int length) { // Huffman codes go MSB first
        for (int i = length - 1; i >= 0; --i)
            put((value >> i) & 1u, 1);
    };
    put(1, 1); // the last block
    put(1, 2); // fixed codes
    std::uint64_t left = count;
    code(0x30, 8); // literal 0
    --left;
    for (; left >= 258; left -= 258) {
        code(0xc5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (used > 0) put(0, 8 - used);
    // Adler-32 of zeros: a stays 1, b grows by 1 a byte.
    PutBigEndian(out, static_cast<std::uint32_t>(((count % 65521) << 16) | 1));
    return out;
}

// A greyscale PNG of `width` x `height`; with `realPixels` its data holds every row (one bit a
// pixel, all black), else only a few bytes.
Bytes Png(std::uint32_t width, std::uint32_t height, bool realPixels) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0}); // 1 bit, greyscale
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", ZlibZeros(realPixels ? std::uint64_t{height} * (1 + (width + 7) / 8) : 64));
    PngChunk(png, "IEND", {});
    return png;
}

// An 8-bit mono WAV of `bytes` samples of silence.
Bytes Wav8(std::uint32_t frequency, std::uint32_t bytes) {
    Bytes wav{'R', 'I', 'F', 'F'};
    PutLittleEndian(wav, 36 + bytes, 4);
    for (const char* part : {"WAVE", "fmt "})
        wav.insert(wav.end(), part, part + 4);
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // mono
    PutLittleEndian(wav, frequency, 4);
    PutLittleEndian(wav, frequency, 4);
    PutLittleEndian(wav, 1, 2);
    PutLittleEndian(wav, 8, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(wav, bytes, 4);
    wav.resize(wav.size() + bytes, 0x80);
    return wav;
}

// Writes `size` as the inflated size of `entry` in its local and central headers.
void ClaimSize(Bytes& zip, const std::string& entry, std::uint32_t size) {
    auto patch = [&](const char* signature, std::size_t nameLengthAt, std::size_t nameAt,
                     std::size_t sizeAt) {
        for (std::size_t at = 0; at + nameAt + entry.size() <= zip.size(); ++at) {
            if (std::memcmp(&zip[at], signature, 4) != 0) continue;
            const std::size_t nameLength = zip[at + nameLengthAt] | (zip[at + nameLengthAt + 1] << 8);
            if (nameLength != entry.size() || std::memcmp(&zip[at + nameAt], entry.data(), nameLength) != 0)
                continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
    };
    patch("PK\x03\x04", 26, 30, 22);
    patch("PK\x01\x02", 28, 46, 24);
}

#ifndef __EMSCRIPTEN__
long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}
#endif

// Opens the book scene on the bundle and runs a few frames: 0 when a line named the entry and the
// reason (or the case names no entry), 3 when none did.
int OpenBook(const Bytes& zip, const std::string& entry, const std::string& reason) {
    int status = entry.empty() ? 0 : 3;
    {
        engine::ScopedFontMetric fixedFont{std::make_shared<engine::FixedFontMetric>(20.0f, 40.0f)};
        auto analytics = RecordingAnalyticsService::Install();
        testsupport::TempFolder data;
        engine::LogCapture log;
        ShelfManager::SelectedBookFileName = "Hostile";
        ShelfManager::LoadedAssetBundle = engine::AssetBundle::LoadFromMemory(zip, "hostile");
        engine::Paths paths;
        paths.resources = testsupport::SourceDir() / "resources";
        paths.streamingAssets = data.path() / "StreamingAssets";
        paths.persistentData = data.path();
        {
            engine::HeadlessDriver driver(paths);
            RegisterBookScene(driver.engine);
            driver.engine.RegisterScene("shelf", [](engine::Scene&) {});
            driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
            driver.RunFrames(30);
            // Drawn once, as a window would draw it: text costs its pixels only then.
            (void)engine::RenderToImage(driver.engine);
        }
        ShelfManager::LoadedAssetBundle.reset();
        for (const auto& line : log.lines)
            if (line.text.find(entry) != std::string::npos && line.text.find(reason) != std::string::npos)
                status = 0;
        if (status != 0)
            for (const auto& line : log.lines)
                std::fprintf(stderr, "  log: %s\n", line.text.c_str());
    }
    return status;
}

#ifndef __EMSCRIPTEN__
// In the child: OpenBook's result is the exit status.
[[noreturn]] void OpenBookAndExit(const Bytes& zip, const std::string& entry, const std::string& reason) {
    const int status = OpenBook(zip, entry, reason);
    std::fflush(nullptr);
    _exit(status);
}
#endif

struct HostileCase {
    const char* name;
    std::function<Bytes()> bundle;
    const char* entry;     // the line names it...
    const char* reason;    // ...and says this
    unsigned seconds = 60; // the book opens within this, or the case fails
};

const HostileCase kCases[] = {
    {"TemplateNested50000Deep",
     [] {
         return HostileBook("deep").Raw("templates/deep.json", testsupport::NestedTemplate(50000)).Bytes();
     },
     "templates/deep.json", "nested deeper than the limit of 64 levels"},
    {"ZipHeaderClaiming4GiB",
     [] {
         auto zip = HostileBook().Raw("sprites/bg.png", Bytes(800000, 0)).Bytes();
         ClaimSize(zip, "sprites/bg.png", 0xfffffffeu);
         return zip;
     },
     "sprites/bg.png", "not the 4294967294 bytes its header gives"},
    {"EntryInflatingPastTheLimit",
     [] { return HostileBook().Raw("sprites/bg.png", Bytes((64u << 20) + 1, 0)).Bytes(); }, "sprites/bg.png",
     "more than the limit of 64 MiB for one entry"},
    {"PngDeclaring30000Square",
     [] { return HostileBook().Raw("sprites/bg.png", Png(30000, 30000, false)).Bytes(); }, "sprites/bg.png",
     "30000x30000 pixels, over the limit of 4096 per side"},
    {"RealPng30000Square",
     [] { return HostileBook().Raw("sprites/bg.png", Png(30000, 30000, true)).Bytes(); }, "sprites/bg.png",
     "30000x30000 pixels, over the limit of 4096 per side"},
    {"PngChunkClaiming2GiB",
     [] {
         // After the header, a text chunk whose length field says 2 GiB and whose data is one byte.
         Bytes png = Png(3, 3, true);
         Bytes lying;
         PutBigEndian(lying, 0x7ffffff0u);
         lying.insert(lying.end(), {'t', 'E', 'X', 't', 'x'});
         png.insert(png.begin() + 8 + 25, lying.begin(), lying.end());
         return HostileBook().Raw("sprites/bg.png", png).Bytes();
     },
     "sprites/bg.png", "its chunk \"tEXt\" claims 2147483632 bytes, and the file ends before that"},
    {"SvgDrawnAsFarAsItsShapesReach",
     [] { return HostileBook().SvgSprite("bg", R"(<svg><circle r="9000"/></svg>)").Bytes(); },
     "sprites/bg.svg", "it declares no size"},
    {"SvgDeclaring18000Square",
     [] {
         return HostileBook()
             .SvgSprite("bg", R"(<svg width="18000" height="18000"><circle r="9000"/></svg>)")
             .Bytes();
     },
     "sprites/bg.svg", "18000x18000 pixels, over the limit of 4096 per side"},
    {"SvgDeclaring3e100Wide",
     [] { return HostileBook().SvgSprite("bg", R"(<svg width="3e100" height="10"/>)").Bytes(); },
     "sprites/bg.svg", "3e+100x10 pixels, over the limit of 4096 per side"},
    {"Wav8BitMono8kHzOf20MiB",
     [] { return HostileBook().Raw("audio/narration.wav", Wav8(8000, 20u << 20)).Bytes(); },
     "audio/narration.wav", "over the limit of 600 seconds per clip"},
    {"OggWithoutSamples",
     [] {
         // Made with: sox -n -r 44100 -c 1 empty.ogg trim 0 0
         auto ogg = engine::ReadWholeFile(testsupport::SourceDir() / "tests/app/data/empty.ogg");
         return HostileBook().Raw("audio/narration.ogg", ogg.value_or("")).Bytes();
     },
     "audio/narration.ogg", "it holds no sound"},
    // 167 bytes that kept SDL_image busy for good.
    {"SvgTriangleDashedAtAMillionth",
     [] {
         return HostileBook()
             .SvgSprite("bg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                              R"(<path d="M10 10L90 10L50 90Z" fill="none" stroke="#000" )"
                              R"(stroke-dasharray="1e-06 1e-06"/></svg>)")
             .Bytes();
     },
     "sprites/bg.svg", "dashes, over the limit of 5000 per picture"},
    {"WordOf100000Characters", [] { return HostileBook("actor", std::string(100000, 'a')).Bytes(); },
     "hostile.json", "word 0 has 100000 characters, over the limit of 100 per word"},
    {"FontSize20000", [] { return HostileBook("actor", "The sun is up.", 20000).Bytes(); }, "hostile.json",
     "textFontSize: 20000 is over the limit of 300"},
    // The book's edition on the shelf is counted page by page, none of its pages kept.
    {"EditionOf20MillionPages",
     [] {
         std::string pages = R"({"pages": [)";
         for (int i = 0; i < 20000000; ++i)
             pages += i ? ",{}" : "{}";
         pages += "]}";
         const json shelf = {
             {"levels",
              json::array({{{"name", "L"},
                            {"books", json::array({{{"language", "English"}, {"file", "hostile"}},
                                                   {{"language", "Swahili"}, {"file", "big"}}})}}})}};
         return HostileBook().Text("shelf.json", shelf.dump()).Text("big.json", pages).Bytes();
     },
     "big.json", "has 20000000"},
    // Converting it failed in SDL without a word, and the clip was kept at 95 times its length.
    {"Wav8BitMonoAt4194302Hz",
     [] { return HostileBook().Raw("audio/narration.wav", Wav8(4194302, 32u << 20)).Bytes(); },
     "audio/narration.wav", "its sample rate is 4194302 Hz, outside the limits of 8000 to 192000 Hz"},
    {"Actors1000OnTopOfEachOtherAllMoving",
     [] {
         // Every actor has a body and touches every other; the narration's first word is a star
         // word paired with all of them, so all turn for the rest of the run.
         json page = {
             {"script", "GSManager"},
             {"texts", json::array({{{"text", "go"}}})},
             {"audioFile", "narration"},
             {"timestamps",
              json::array({{{"start", 0}, {"end", 400}, {"audio", "narration"}, {"starWord", "Yes"}}})}};
         for (int i = 0; i < 1000; ++i) {
             page["gameObjects"].push_back({{"imageName", "disc"},
                                            {"label", "disc" + std::to_string(i)},
                                            {"posX", 0.01 * (i % 17)},
                                            {"posY", 0.01 * (i % 13)},
                                            {"scaleX", 1},
                                            {"scaleY", 1}});
             page["triggers"].push_back(
                 {{"type", 10},
                  {"prompts", {1}},
                  {"sceneObjectId", i},
                  {"invokers", json::array({{{"invokerType", 0}, {"invokerID", 0}}})},
                  {"Params", R"({"duration": 2, "EndValues": {"x": 0, "y": 0, "z": 360}})"}});
         }
         TestBundle bundle;
         bundle.Text("hostile.json", json{{"id", 1}, {"pages", json::array({page})}}.dump())
             .Template("disc", {{"spriteRenderer", {{"sprite", "disc"}}}})
             .Sprite("disc", testsupport::TestImage::Disc(128, 60, {1, 1, 1, 1}))
             .Audio("narration", testsupport::Tone(1));
         return bundle.Bytes();
     },
     "", "nothing is over a limit: it only has to stay cheap"},
};

class HostileBundle : public ::testing::TestWithParam<HostileCase> {};

} // namespace

// Each case opens the book in a child process, so that its peak memory is its own.
TEST_P(HostileBundle, OpensWithALineNamingTheAssetAndLittleMemory) {
    const HostileCase& c = GetParam();
    const Bytes zip = c.bundle();
#ifdef __EMSCRIPTEN__
    // One process, no fork: the book opens in this one. Its memory never shrinks, so it grows only
    // where the case's peak passes every earlier one: a weaker check than a child's own peak, but a
    // bomb that is let in still shows.
    const long before = static_cast<long>(__builtin_wasm_memory_size(0)) * 65536;
    EXPECT_EQ(OpenBook(zip, c.entry, c.reason), 0)
        << "no line names " << c.entry << " with \"" << c.reason << "\"";
    const long growth = static_cast<long>(__builtin_wasm_memory_size(0)) * 65536 - before;
    EXPECT_LT(growth, kMaxGrowthBytes) << "peak memory grew by " << (growth >> 20) << " MiB";
#else
    const long before = ResidentBytes();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        // A book that keeps the reader busy ends the child here.
        alarm(c.seconds);
        OpenBookAndExit(zip, c.entry, c.reason);
    }

    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the book did not open within " << c.seconds << " seconds";
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died of signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no line names " << c.entry << " with \"" << c.reason << "\"";
    const long growth = usage.ru_maxrss * 1024L - before;
    EXPECT_LT(growth, kMaxGrowthBytes) << "peak memory grew by " << (growth >> 20) << " MiB";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileBundle, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });
