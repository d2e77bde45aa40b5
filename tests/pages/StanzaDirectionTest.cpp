#include "engine/ui/Canvas.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/RectTransform.h"
#include "runtime/StanzaObject.h"
#include "support/BookStage.h"

#include <cctype>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

// A stanza in one language, with the words its text cuts into.
struct Line {
    const char* name;
    const char* language;
    std::string text;
    std::size_t words;
    bool rightToLeft;
};

const std::vector<Line> kLines = {
    {"English", "en", "The sun is up.", 4, false},
    {"Swahili", "sw", "Jua limechomoza.", 2, false},
    {"Swahili by its name", "Swahili", "Ni mchana!", 2, false},
    {"Arabic", "ar", "الشَّمْسُ فِي السَّمَاءِ.", 3, true},
    {"Hebrew", "he", "השמש זורחת", 2, true},
    {"Arabic of a region", "ar-EG", "القِطُّ نَائِمٌ", 2, true},
    {"combining marks", "hi", "नमस्ते दोस्त", 2, false},
    {"emoji", "en", "\xF0\x9F\x8C\x9E is up", 3, false},
    {"no language", nullptr, "a b c", 3, false},
};

// Every character is 10 wide: the words' boxes are known without a font.
class StanzaDirectionTest : public testsupport::BookStage, public ::testing::WithParamInterface<Line> {
protected:
    void OpenLine(json stanza, const std::vector<json>& timestamps = {}) {
        json page = {{"texts", json::array({std::move(stanza)})}};
        if (!timestamps.empty()) page["timestamps"] = timestamps;
        json book = Book(json::array({page}), 200);
        if (GetParam().language) book["language"] = GetParam().language;
        Open(TestBundle(), book,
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
