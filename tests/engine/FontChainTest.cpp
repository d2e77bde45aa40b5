#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ContentLimits.h"
#include "engine/log/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LanguageScript.h"
#include "support/SourceTree.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using engine::FontChain;
using engine::FontLibrary;
using engine::TextDirection;

namespace {

// Where Debian's packages put the fonts; the tests that need one say which package to install.
struct SystemFont {
    const char* path;
    const char* package;
};
const SystemFont kNaskh{"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", "fonts-noto-core"};
const SystemFont kHebrew{"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", "fonts-noto-core"};
const SystemFont kDevanagari{"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                             "fonts-noto-core"};
const SystemFont kEthiopic{"/usr/share/fonts/truetype/noto/NotoSansEthiopic-Regular.ttf", "fonts-noto-core"};
const SystemFont kSymbola{"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", "fonts-symbola"};

std::vector<char32_t> CodePoints(std::u32string_view text) {
    std::vector<char32_t> points;
    for (char32_t c : text)
        if (std::find(points.begin(), points.end(), c) == points.end()) points.push_back(c);
    return points;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The alpha of each column of a picture, summed: the same glyphs give the same sums wherever on
// their line's height they sit.
std::vector<int> ColumnInk(const engine::Texture& texture, int from, int to) {
    std::vector<int> ink;
    for (int x = from; x < to; ++x) {
        int sum = 0;
        for (int y = 0; y < texture.height; ++y)
            sum += texture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                                   static_cast<std::size_t>(x)) *
                                      4 +
                                  3];
        ink.push_back(sum);
    }
    return ink;
}

class FontChainTest : public ::testing::Test {
protected:
    void SetUp() override { fonts.UseResourcesFolder(testsupport::SourceDir() / "resources"); }

    static bool Have(const SystemFont& font) { return std::filesystem::exists(font.path); }

    FontLibrary& fonts = FontLibrary::Shared();
};

struct Stanza {
    const char* name;
    const char* text;
    std::vector<SystemFont> fallbacks;
    const char* language;
    // The code points drawn as empty boxes: none when the chain covers the stanza.
    std::u32string missing;
};

// After the book's font (here the default), in the language's script and direction.
const std::vector<Stanza> kStanzas{
    {"English", "The cat sat on the mat.", {}, "en", U""},
    {"Swahili", "Twiga ana shingo ndefu.", {}, "sw", U""},
    {"Arabic", "القطة تجلس على الحصيرة.", {kNaskh}, "ar", U""},
    {"ArabicWithoutItsFont", "قطة كبيرة", {}, "ar", U"قطةكبير"},
    {"HebrewFromTheRight", "החתול יושב על השטיח", {kHebrew}, "he", U""},
    {"DevanagariMarks", "नमस्ते दुनिया", {kDevanagari}, "hi", U""},
    {"EthiopicSyllables", "ሰላም ልጆች", {kEthiopic}, "am", U""},
    {"EmojiWithAFallback", "I like cats 🐱!", {kSymbola}, "en", U""},
    {"EmojiWithoutOne", "I like cats 🐱!", {}, "en", U"🐱"},
    {"ArabicNameInALatinLine", "Salaam سلام rafiki", {kNaskh}, "sw", U""},
};

void PrintTo(const Stanza& stanza, std::ostream* out) {
    *out << stanza.name;
}

class StanzaTest : public FontChainTest, public ::testing::WithParamInterface<Stanza> {};

} // namespace

TEST_P(StanzaTest, IsDrawnAtTheSizeMeasuredWithoutEmptyBoxesWhereTheChainHasItsGlyphs) {
    const Stanza& stanza = GetParam();
    FontChain chain{{""}, {}, {}};
    for (const SystemFont& font : stanza.fallbacks) {
        if (!Have(font)) GTEST_SKIP() << font.path << " is missing: install " << font.package;
        chain.fonts.emplace_back(font.path);
    }
    const auto written = engine::ScriptOfLanguage(stanza.language);
    ASSERT_TRUE(written);
    chain.script = std::string(written->script);
    chain.direction = written->direction;

    EXPECT_EQ(fonts.MissingGlyphs(chain, stanza.text), CodePoints(stanza.missing));
    for (int outline : {0, 3}) {
        glm::ivec2 measured{0, 0};
        ASSERT_TRUE(fonts.MeasureLine(chain, 48, stanza.text, measured));
        const engine::Texture drawn = fonts.RenderLine(chain, 48, stanza.text, outline);
        EXPECT_EQ(glm::ivec2(drawn.width, drawn.height), measured + glm::ivec2(2 * outline))
            << "outline " << outline;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StanzaTest, ::testing::ValuesIn(kStanzas),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FontChainTest, FontsTheLineDoesNotNeedChangeNoPixelOfIt) {
    if (!Have(kNaskh)) GTEST_SKIP() << "install " << kNaskh.package;
    const std::string line = "Twiga ana shingo ndefu.";
    const engine::Texture alone = fonts.RenderLine("", 48, line);
    const engine::Texture chained = fonts.RenderLine(FontChain{{"", kNaskh.path}, "Latn", {}}, 48, line);
    EXPECT_EQ(chained.width, alone.width);
    EXPECT_EQ(chained.height, alone.height);
    EXPECT_TRUE(chained.pixels == alone.pixels);
}

TEST_F(FontChainTest, ArabicIsJoinedOnlyWhenShapedAsArabic) {
    if (!Have(kNaskh)) GTEST_SKIP() << "install " << kNaskh.package;
    const FontChain naskh{{kNaskh.path}, {}, TextDirection::RightToLeft};
    FontChain arabic = naskh;
    arabic.script = "Arab";
    const engine::Texture joined = fonts.RenderLine(arabic, 48, "سلام");
    const engine::Texture apart = fonts.RenderLine(naskh, 48, "سلام");
    EXPECT_FALSE(joined.width == apart.width && joined.pixels == apart.pixels)
        << "the letters took their joined forms";
}

// A line from the right of two fonts: the Hebrew word, first read, at the right; the Latin word
// after it at the left, each drawn as its font draws it alone.
TEST_F(FontChainTest, RunsOfARightToLeftLineArePlacedFromTheRight) {
    if (!Have(kHebrew)) GTEST_SKIP() << "install " << kHebrew.package;
    const FontChain chain{{"", kHebrew.path}, "Hebr", TextDirection::RightToLeft};
    const engine::Texture line = fonts.RenderLine(chain, 48, "שלום ABC");
    const engine::Texture hebrew =
        fonts.RenderLine(FontChain{{kHebrew.path}, "Hebr", TextDirection::RightToLeft}, 48, "שלום ");
    const engine::Texture latin = fonts.RenderLine("", 48, "ABC");
    ASSERT_EQ(line.width, hebrew.width + latin.width);
    EXPECT_EQ(ColumnInk(line, 0, latin.width), ColumnInk(latin, 0, latin.width));
    EXPECT_EQ(ColumnInk(line, latin.width, line.width), ColumnInk(hebrew, 0, hebrew.width));
}

TEST_F(FontChainTest, ABundleFontIsReadOnFirstUseAndOutlivesItsBundle) {
    if (!Have(kNaskh)) GTEST_SKIP() << "install " << kNaskh.package;
    engine::BundleWriter writer;
    writer.Add("fonts/NotoNaskhArabic-Regular.ttf", FileBytes(kNaskh.path));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "fonts-bundle");
    ASSERT_TRUE(bundle);
    const auto names = fonts.RegisterBundleFonts(bundle);
    ASSERT_EQ(names, std::vector<std::string>{"bundle:fonts/NotoNaskhArabic-Regular.ttf"});
    EXPECT_EQ(fonts.FindBundleFont("NotoNaskhArabic-Regular"), names.front());
    EXPECT_EQ(fonts.FindBundleFont("fonts/NotoNaskhArabic-Regular.ttf"), names.front());
    EXPECT_EQ(fonts.FindBundleFont("Missing"), "");

    const FontChain chain{{names.front()}, "Arab", TextDirection::RightToLeft};
    const engine::Texture fromBundle = fonts.RenderLine(chain, 40, "سلام");
    bundle.reset();
    EXPECT_EQ(fonts.RenderLine(chain, 40, "سلام").pixels, fromBundle.pixels);
    EXPECT_EQ(fonts.RenderLine(chain, 41, "سلام").height, fonts.LineHeight(chain, 41)) << "a new size opens";
    EXPECT_EQ(
        fromBundle.pixels,
        fonts.RenderLine(FontChain{{kNaskh.path}, "Arab", TextDirection::RightToLeft}, 40, "سلام").pixels);

    // Read now, for a caller that lets the bundle go before it draws; on first use, refused then.
    for (const auto reading : {FontLibrary::Reading::Now, FontLibrary::Reading::OnFirstUse}) {
        bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "fonts-bundle");
        fonts.RegisterBundleFonts(bundle, reading);
        bundle.reset();
        engine::LogCapture log;
        glm::ivec2 size{0, 0};
        const bool read = reading == FontLibrary::Reading::Now;
        EXPECT_EQ(fonts.MeasureLine(chain, 40, "سلام", size), read);
        EXPECT_EQ(
            log.Of(engine::LogLevel::Error),
            read ? std::vector<std::string>{}
                 : std::vector<std::string>{"Font " + names.front() + " is refused: its bundle is closed"});
    }
}

TEST_F(FontChainTest, ABundleFontTooLargeOrUnreadableIsRefusedInOneLineAndTheChainFallsBack) {
    engine::BundleWriter writer;
    writer.Add("fonts/Huge.ttf", std::vector<std::uint8_t>(engine::ContentLimits::kMaxFontBytes + 1, 0));
    writer.Add("fonts/Broken.otf", std::string("not a font at all"));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "bad-fonts");
    ASSERT_TRUE(bundle);
    fonts.RegisterBundleFonts(bundle);
    glm::ivec2 alone{0, 0};
    ASSERT_TRUE(fonts.MeasureLine("", 40, "Twiga", alone));
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Huge.ttf", "over the limit of " + std::to_string(engine::ContentLimits::kMaxFontBytes) + " bytes"},
        {"Broken.otf", "refused"}};
    for (const auto& [file, why] : cases) {
        engine::LogCapture log;
        const FontChain chain{{fonts.FindBundleFont("fonts/" + file), ""}, {}, {}};
        for (int size : {40, 50}) {
            glm::ivec2 measured{0, 0};
            ASSERT_TRUE(fonts.MeasureLine(chain, size, "Twiga", measured)) << file;
            EXPECT_FALSE(fonts.RenderLine(chain, size, "Twiga").empty()) << file;
            if (size == 40) {
                EXPECT_EQ(measured, alone) << file << " falls back to the default font";
            }
        }
        const auto errors = log.Of(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << file;
        EXPECT_NE(errors.front().find("fonts/" + file), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(why), std::string::npos) << errors.front();
    }
}

TEST(FontLibraryRegistration, AFontFromMemoryIsCheckedWhenRegistered) {
    engine::LogCapture log;
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(16, 0);
    EXPECT_FALSE(FontLibrary::Shared().RegisterFont("test:zeros", bytes));
    EXPECT_EQ(log.Of(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(FontLibrary::CodePointName(0x627), "U+0627");
    EXPECT_EQ(FontLibrary::CodePointName(0x1F431), "U+1F431");
}

TEST(LanguageScript, ALanguageTagGivesItsScriptAndDirection) {
    using engine::LanguageScript;
    const std::vector<std::pair<const char*, std::optional<LanguageScript>>> cases{
        {"en", LanguageScript{"Latn", TextDirection::LeftToRight}},
        {"sw-KE", LanguageScript{"Latn", TextDirection::LeftToRight}},
        {"AR", LanguageScript{"Arab", TextDirection::RightToLeft}},
        {"he", LanguageScript{"Hebr", TextDirection::RightToLeft}},
        {"am_ET", LanguageScript{"Ethi", TextDirection::LeftToRight}},
        {"hi", LanguageScript{"Deva", TextDirection::LeftToRight}},
        {"pa-Arab-PK", LanguageScript{"Arab", TextDirection::RightToLeft}},
        {"sr-Latn", LanguageScript{"Latn", TextDirection::LeftToRight}},
        {"xx", std::nullopt},
        {"", std::nullopt},
        {"en-Qaaa", std::nullopt},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(engine::ScriptOfLanguage(tag), expected) << tag;
    EXPECT_EQ(engine::ParseTextDirection("RTL"), TextDirection::RightToLeft);
    EXPECT_EQ(engine::ParseTextDirection("sideways"), std::nullopt);
}
