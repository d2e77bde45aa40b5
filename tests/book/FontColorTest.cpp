// The colour of a book's words: its fontColor, a page's own in its place, black without either;
// a value that is no colour is one warning at its place, and the words keep a colour they can have.
#include "book/FontColor.h"

#include "book/BookDiagnostics.h"
#include "engine/ui/Text.h"
#include "support/BookStage.h"

#include <optional>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

constexpr glm::vec4 kBlack{0, 0, 0, 1};

class FontColorTest : public testsupport::BookStage {
protected:
    void SetUp() override {
        problems.clear();
        previous =
            BookDiagnostics::SetListener([this](const BookProblem& problem) { problems.push_back(problem); });
    }
    void TearDown() override {
        BookStage::TearDown();
        BookDiagnostics::SetListener(std::move(previous));
    }
    glm::vec4 ColourOfWord(std::size_t index) const {
        return Word(index)->GetComponent<engine::Text>()->color;
    }
    // Two pages of two stanzas; `page0` and `book` add their keys.
    static json TwoPages(json book, json page0) {
        json pages = json::array();
        for (int i = 0; i < 2; ++i)
            pages.push_back({{"gameObjects", json::array()},
                             {"texts", json::array({{{"text", "a b"}}, {{"text", "c"}}})},
                             {"timestamps", json::array({{{"start", 100}, {"end", 200}},
                                                         {{"start", 300}, {"end", 400}},
                                                         {{"start", 500}, {"end", 600}}})},
                             {"triggers", json::array()}});
        pages[0].update(page0);
        json description = Book(pages);
        description.update(book);
        return description;
    }

    std::vector<BookProblem> problems;
    BookDiagnostics::Listener previous;
};

} // namespace

TEST(FontColorParseTest, SixOrEightHexDigitsAfterAHashAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<glm::vec4> colour;
    };
    const std::vector<Case> cases = {
        {"#FFFFFF", glm::vec4(1, 1, 1, 1)},
        {"#1d2B53", glm::vec4(0x1d, 0x2b, 0x53, 255) / 255.0f},
        {"#FF000080", glm::vec4(1, 0, 0, 128 / 255.0f)},
        {"#00000000", glm::vec4(0, 0, 0, 0)},
        {"", std::nullopt},
        {"white", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FFFFF", std::nullopt},
        {"#FFFFFFF", std::nullopt},
        {"#FFFFFFFFF", std::nullopt},
        {"FFFFFF", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {" #FFFFFF", std::nullopt},
        {"#FFFFFF ", std::nullopt},
        {"#+1+1+1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = FontColor::Parse(c.text);
        ASSERT_EQ(parsed.ok(), c.colour.has_value());
        if (!c.colour) {
            EXPECT_NE(parsed.error().find("\"#RRGGBB\" or \"#RRGGBBAA\""), std::string::npos)
                << parsed.error();
            continue;
        }
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR((*parsed)[channel], (*c.colour)[channel], 1e-6f);
        EXPECT_EQ(*FontColor::Parse(FontColor::Hex(*parsed)), *parsed) << FontColor::Hex(*parsed);
    }
    EXPECT_EQ(FontColor::Hex({1, 1, 1, 1}), "#FFFFFF") << "opaque colours without their opacity";
}

TEST_F(FontColorTest, EveryWordOfAPageTakesThePagesColourElseTheBooksElseBlack) {
    struct Case {
        const char* name;
        json book, page0;
        glm::vec4 page0Colour, page1Colour;
    };
    const glm::vec4 cream = glm::vec4(0xff, 0xf8, 0xe0, 0xff) / 255.0f;
    const glm::vec4 blue = glm::vec4(0x1d, 0x2b, 0x53, 0x80) / 255.0f;
    const std::vector<Case> cases = {
        {"neither", json::object(), json::object(), kBlack, kBlack},
        {"the book's", {{"fontColor", "#FFF8E0"}}, json::object(), cream, cream},
        {"a page's own", json::object(), {{"fontColor", "#1D2B5380"}}, blue, kBlack},
        {"a page's own over the book's",
         {{"fontColor", "#FFF8E0"}},
         {{"fontColor", "#1D2B5380"}},
         blue,
         cream},
        {"empty values choose none", {{"fontColor", ""}}, {{"fontColor", ""}}, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(TestBundle(), TwoPages(c.book, c.page0));
        ASSERT_EQ(loader->quibTextObjects.size(), 3u);
        for (std::size_t word = 0; word < 3; ++word)
            EXPECT_EQ(ColourOfWord(word), c.page0Colour) << "word " << word;
        loader->LoadPage(1);
        EXPECT_EQ(ColourOfWord(0), c.page1Colour);
        EXPECT_TRUE(problems.empty());
        TearDown();
        SetUp();
    }
}

TEST_F(FontColorTest, AValueThatIsNoColourIsOneWarningAtItsPlaceAndTheWordsKeepAColour) {
    Open(TestBundle(), TwoPages({{"fontColor", "red"}}, {{"fontColor", "#12345"}}));
    EXPECT_EQ(ColourOfWord(0), kBlack);
    loader->LoadPage(1);
    loader->LoadPage(0);
    EXPECT_EQ(ColourOfWord(0), kBlack);
    ASSERT_EQ(problems.size(), 3u) << "the book's once, the page's each time it is built";
    EXPECT_EQ(problems[0].Line(),
              "book.json, fontColor: \"red\" is no colour: a colour is \"#RRGGBB\" or "
              "\"#RRGGBBAA\" in hexadecimal digits (\"#FFFFFF\" is white, \"#1D2B53\" a dark "
              "blue); the words are black where a page has no fontColor of its own");
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(problems[i].page, 0);
        EXPECT_EQ(problems[i].record, "");
        EXPECT_EQ(problems[i].field, "fontColor");
        EXPECT_NE(problems[i].message.find("\"#12345\" is no colour"), std::string::npos);
        EXPECT_NE(problems[i].message.find("the page's words are black"), std::string::npos);
    }
    ASSERT_EQ(log.Of(engine::LogLevel::Warning).size(), 3u) << "each is a line of the log too";

    TearDown();
    SetUp();
    // A page's bad value leaves its words in the book's colour; a book's value cut short in the line.
    const std::string longValue = "#" + std::string(100, 'F');
    Open(TestBundle(), TwoPages({{"fontColor", "#FFFFFF"}}, {{"fontColor", longValue}}));
    EXPECT_EQ(ColourOfWord(0), glm::vec4(1, 1, 1, 1));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message.rfind("\"#FFFFFFFFFFFFFFFFFFFFFFF...\" is no colour", 0), 0u)
        << problems[0].message;
    EXPECT_NE(problems[0].message.find("take the book's fontColor, #FFFFFF"), std::string::npos);
}
