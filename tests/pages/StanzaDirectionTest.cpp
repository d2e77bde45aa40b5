#include "engine/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "runtime/StanzaObject.h"
#include "support/BookStage.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

// A stanza in one language, with the words its text cuts into, the font the book names for it (a
// system font the bundle carries as fonts/<name>.ttf; none: the built-in Andika alone), and the code
// point no font of the chain has.
struct Line {
    const char* name;
    const char* language;
    std::string text;
    std::size_t words;
    bool rightToLeft;
    const char* font = nullptr;
    const char* missing = nullptr;
    // The font is the shelf list's for the language, not the book's fontFamily.
    bool fontOnShelf = false;
};

const std::string kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kSymbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

const std::vector<Line> kLines = {
    {"English", "en", "The sun is up.", 4, false},
    {"Swahili", "sw", "Jua limechomoza.", 2, false},
    {"Swahili by its name", "Swahili", "Ni mchana!", 2, false},
    {"Arabic", "ar", "الشَّمْسُ فِي السَّمَاءِ.", 3, true, "NotoNaskhArabic-Regular"},
    {"Hebrew", "he", "השמש זורחת", 2, true, "NotoSansHebrew-Regular"},
    {"Arabic of a region", "ar-EG", "القِطُّ نَائِمٌ", 2, true, "NotoNaskhArabic-Regular"},
    {"combining marks", "hi", "नमस्ते दोस्त", 2, false, "NotoSansDevanagari-Regular"},
    {"Arabic in the shelf's font", "ar", "القِطُّ نَائِمٌ", 2, true, "NotoNaskhArabic-Regular", nullptr, true},
    {"emoji with a fallback", "en", "\xF0\x9F\x8C\x9E is up", 3, false, "Symbola_hint"},
    {"emoji without", "en", "\xF0\x9F\x8C\x9E is up", 3, false, nullptr, "U+1F31E"},
    {"no language", nullptr, "a b c", 3, false},
};

std::string FontFile(const char* font) {
    return std::string(font) == "Symbola_hint" ? kSymbola : kNoto + font + ".ttf";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every character is 10 wide: the words' boxes are known without a font.
class StanzaDirectionTest : public testsupport::BookStage, public ::testing::WithParamInterface<Line> {
protected:
    void SetUp() override {
        if (GetParam().font && !std::filesystem::exists(FontFile(GetParam().font)))
            GTEST_SKIP() << FontFile(GetParam().font)
                         << " is missing: install fonts-noto-core and fonts-symbola";
    }
    void OpenLine(json stanza, const std::vector<json>& timestamps = {}) {
        json page = {{"texts", json::array({std::move(stanza)})}};
        if (!timestamps.empty()) page["timestamps"] = timestamps;
        json book = Book(json::array({page}), 200);
        if (GetParam().language) book["language"] = GetParam().language;
        TestBundle bundle;
        if (GetParam().font) {
            const std::string entry = "fonts/" + std::string(GetParam().font) + ".ttf";
            if (GetParam().fontOnShelf)
                bundle.Text("shelf.json",
                            json{{"languages",
                                  {{{"code", "en"}, {"name", "English"}},
                                   {{"code", GetParam().language}, {"name", "العربية"}, {"font", entry}}}}}
                                .dump());
            else
                book["fontFamily"] = GetParam().font;
            bundle.Raw("fonts/" + std::string(GetParam().font) + ".ttf", FileText(FontFile(GetParam().font)));
        }
        Open(std::move(bundle), book,
             {.dispatcher = true, .narrationPlayer = true, .autoNarrate = !timestamps.empty()});
    }
    // The word's box on the canvas: left and right edges.
    std::pair<float, float> Box(std::size_t word) const {
        auto* canvasComponent = canvas->GetComponent<engine::Canvas>();
        const auto corners = engine::RectTransform::Of(*Word(word))->GetWorldCorners();
        return {canvasComponent->WorldToCanvasPoint(corners[0]).x,
                canvasComponent->WorldToCanvasPoint(corners[2]).x};
    }

    engine::ScopedFontMetric fixed{std::make_shared<engine::FixedFontMetric>(10.0f, 20.0f)};
};

} // namespace

TEST_P(StanzaDirectionTest, WordsRunFromTheFirstWordsSideOfTheCentredLine) {
    const Line& line = GetParam();
    OpenLine({{"text", line.text}});
    ASSERT_EQ(loader->quibTextObjects.size(), line.words);
    for (std::size_t i = 0; i + 1 < line.words; ++i) {
        SCOPED_TRACE(i);
        // The next word in the text stands a gap beyond this one, on the side the line runs to.
        if (line.rightToLeft)
            EXPECT_FLOAT_EQ(Box(i + 1).second + 30, Box(i).first);
        else
            EXPECT_FLOAT_EQ(Box(i).second + 30, Box(i + 1).first);
    }
    // Centred either way: the first word ends the line on its side.
    const float first = line.rightToLeft ? Box(0).second : -Box(0).first;
    const float last = line.rightToLeft ? -Box(line.words - 1).first : Box(line.words - 1).second;
    EXPECT_NEAR(first, last, 1e-3f);
    EXPECT_GT(first, 0);
}

TEST_P(StanzaDirectionTest, EveryGlyphComesFromAFontOfTheChainOrIsNamedOnce) {
    const Line& line = GetParam();
    OpenLine({{"text", line.text}});
    std::vector<std::string> named;
    for (std::size_t i = 0; i < line.words; ++i) {
        SCOPED_TRACE(i);
        const auto& text = *Word(i)->GetComponent<engine::Text>();
        // The book's font first, then Andika; shaped as the language is written.
        EXPECT_EQ(text.fontPath, line.font ? "bundle:fonts/" + std::string(line.font) + ".ttf" : "");
        EXPECT_EQ(text.fallbackFonts, line.font ? std::vector<std::string>{""} : std::vector<std::string>{});
        EXPECT_EQ(text.direction,
                  line.rightToLeft ? engine::TextDirection::RightToLeft : engine::TextDirection::LeftToRight);
        for (char32_t missing : engine::FontLibrary::Shared().MissingGlyphs(text.fontChain(), text.text))
            named.push_back(engine::FontLibrary::CodePointName(missing));
    }
    EXPECT_EQ(named, line.missing ? std::vector<std::string>{line.missing} : std::vector<std::string>{});
    const std::vector<std::string> warnings = log.Of(engine::LogLevel::Warning);
    if (line.missing)
        EXPECT_EQ(warnings,
                  std::vector<std::string>{"book.json, page 0, texts[0].text: the word \"\xF0\x9F\x8C\x9E\" "
                                           "has U+1F31E, which no font of the book draws: it shows as an "
                                           "empty box; give the book a fontFamily that has it"});
    else
        EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_P(StanzaDirectionTest, APlacedLineBeginsAtItsXOnTheFirstWordsSide) {
    const Line& line = GetParam();
    OpenLine({{"text", line.text}, {"customPosition", true}, {"x", -100}, {"y", 50}});
    EXPECT_NEAR(line.rightToLeft ? Box(0).second : Box(0).first, -100, 1e-3f);
}

TEST_P(StanzaDirectionTest, NarrationLightsTheWordsInTheOrderOfTheText) {
    const Line& line = GetParam();
    std::vector<json> timestamps;
    for (std::size_t i = 0; i < line.words; ++i)
        timestamps.push_back({{"start", 200 + 1000 * static_cast<int>(i)},
                              {"end", 900 + 1000 * static_cast<int>(i)},
                              {"starWord", "No"}});
    OpenLine({{"text", line.text}}, timestamps);
    auto grown = [&](std::size_t word) { return Word(word)->transform().localScale().x > 1.01f; };
    for (std::size_t i = 0; i < line.words; ++i) {
        SCOPED_TRACE(i);
        driver->RunFor(i == 0 ? 0.45f : 1.0f);
        for (std::size_t other = 0; other < line.words; ++other)
            EXPECT_EQ(grown(other), other == i) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, StanzaDirectionTest, ::testing::ValuesIn(kLines), [](const auto& i_line) {
    std::string name;
    for (char c : std::string(i_line.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});
