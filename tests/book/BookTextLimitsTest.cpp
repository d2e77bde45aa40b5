#include "book/BookTextLimits.h"

#include "book/BookDiagnostics.h"
#include "book/BookJsonMapper.h"
#include "engine/assets/CharacterCount.h"
#include "engine/log/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One page with one stanza and one actor.
StoryBookJson Book(const std::string& text, const std::string& label = "cat", int fontSize = 40) {
    const json page = {{"texts", {{{"text", text}}}},
                       {"gameObjects", {{{"label", label}, {"tag", "Player"}}}}};
    auto book = BookJsonMapper::ParseStoryBook(json{{"textFontSize", fontSize}, {"pages", {page}}}.dump());
    EXPECT_TRUE(book) << book.error();
    return *std::move(book);
}

const std::string& StanzaText(const StoryBookJson& book) {
    return *(*(*book.pages)[0]->texts)[0]->text;
}

struct LimitCase {
    const char* name;
    StoryBookJson book;
    std::function<std::string(const StoryBookJson&)> kept; // what the records hold afterwards
    std::string expected;
    std::string line; // the warning, empty when there is none
};

std::vector<LimitCase> Cases() {
    const auto stanza = [](const StoryBookJson& b) { return StanzaText(b); };
    const auto label = [](const StoryBookJson& b) { return *(*(*b.pages)[0]->gameObjects)[0]->label; };
    const auto fontSize = [](const StoryBookJson& b) { return std::to_string(b.textFontSize); };
    // 1000 characters: 199 words of four letters with their spaces, and one of five.
    const std::string fullStanza = Repeat("abcd ", 199) + "abcde";
    return {
        {"WordAtTheLimit", Book(std::string(100, 'a') + " b"), stanza, std::string(100, 'a') + " b", ""},
        {"WordOverTheLimit", Book("a " + std::string(101, 'b') + " c"), stanza,
         "a " + std::string(100, 'b') + " c",
         "book.json, page 0, texts[0].text: word 1 has 101 characters, over the limit of 100 per word; it is "
         "cut "
         "to the first 100"},
        // Characters, not bytes: each "é" is two bytes.
        {"WordOfTwoByteCharacters", Book(Repeat("é", 101)), stanza, Repeat("é", 100),
         "book.json, page 0, texts[0].text: word 0 has 101 characters"},
        {"ManyWordsOverTheLimit", Book(std::string(101, 'a') + " " + std::string(102, 'b')), stanza,
         std::string(100, 'a') + " " + std::string(100, 'b'),
         "word 0 has 101 characters, over the limit of 100 per word, and 1 more words are too; they are cut"},
        {"StanzaAtTheLimit", Book(fullStanza), stanza, fullStanza, ""},
        // The word that would be cut in two is left out; the space before it too.
        {"StanzaOverTheLimit", Book(fullStanza + "f"), stanza, Repeat("abcd ", 198) + "abcd",
         "book.json, page 0, texts[0].text: the stanza has 1001 characters, over the limit of 1000 per "
         "stanza"},
        {"StanzaCutBetweenWords", Book(fullStanza + " more"), stanza, fullStanza,
         "the stanza has 1005 characters, over the limit of 1000 per stanza"},
        {"LabelAtTheLimit", Book("hi", std::string(256, 'x')), label, std::string(256, 'x'), ""},
        {"LabelOverTheLimit", Book("hi", std::string(257, 'x')), label, std::string(256, 'x'),
         "book.json, page 0, gameObjects[0].label: it has 257 characters, over the limit of 256 per name; it "
         "is "
         "cut to its first 256"},
        {"FontSizeAtTheLimit", Book("hi", "cat", 300), fontSize, "300", ""},
        {"FontSizeOverTheLimit", Book("hi", "cat", 301), fontSize, "300",
         "book.json, textFontSize: 301 is over the limit of 300; the words are drawn at 300"},
    };
}

class BookTextLimitsCase : public ::testing::TestWithParam<LimitCase> {};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

} // namespace

TEST_P(BookTextLimitsCase, WhatIsOverALimitIsCutWithOneWarning) {
    LimitCase c = GetParam();
    engine::LogCapture log;
    BookTextLimits::Apply(c.book, "book.json");
    EXPECT_EQ(c.kept(c.book), c.expected);
    if (c.line.empty()) {
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        return;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines[0].text.find(c.line), std::string::npos) << log.lines[0].text;
}

INSTANTIATE_TEST_SUITE_P(Limits, BookTextLimitsCase, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Timestamps and triggers count words: cutting never changes how many a stanza has.
TEST(BookTextLimits, WordsKeepTheirPlaces) {
    StoryBookJson book = Book("a " + std::string(5000, 'b') + "  c " + std::string(300, 'd'));
    engine::LogCapture log;
    BookTextLimits::Apply(book, "book.json");
    EXPECT_EQ(StanzaText(book), "a " + std::string(100, 'b') + "  c " + std::string(100, 'd'));
    EXPECT_EQ(log.lines.size(), 1u) << "one line for the stanza's words";
}
