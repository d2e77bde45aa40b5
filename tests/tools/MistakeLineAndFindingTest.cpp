// Mistakes an author makes that the reader once told without their place, or not at all: the reader
// writes one line naming book, page, record and field, and the checker finds the same, word for word.
#include "book/BookDiagnostics.h"
#include "engine/assets/AssetNames.h"
#include "support/BookStage.h"
#include "tools/book-check/BookChecker.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using engine::LogLevel;
using nlohmann::json;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

TestBundle Assets() {
    TestBundle bundle;
    bundle.Sprite("sky", TestImage(16, 16))
        .Sprite("cat", TestImage(8, 8))
        .Sprite("cat-2", TestImage(8, 8))
        .Template("sky", {{"spriteRenderer", {{"sprite", "sky"}}}})
        .Template("cat", {{"spriteRenderer", {{"sprite", "cat"}}}})
        .Template("sun", {{"spriteRenderer", {{"sprite", "cat-2"}}}})
        .Animation("wave", {"cat", "cat-2"})
        .Audio("p0", testsupport::Tone(1.0f))
        .Audio("p1", testsupport::Tone(1.0f));
    for (const char* word : {"p0w0", "p0w1", "p1w0", "p1w1"})
        bundle.Audio(word, testsupport::Tone(0.2f));
    return bundle;
}

json Page(int page, json gameObjects, const char* text, json triggers) {
    json timestamps = json::array();
    for (int i = 0; i < 2; ++i)
        timestamps.push_back({{"start", 100 + 300 * i},
                              {"end", 300 + 300 * i},
                              {"audio", "p" + std::to_string(page) + "w" + std::to_string(i)},
                              {"starWord", "No"}});
    return {{"script", "GSManager"},       {"gameObjects", std::move(gameObjects)},
            {"texts", {{{"text", text}}}}, {"audioFile", "p" + std::to_string(page)},
            {"timestamps", timestamps},    {"triggers", std::move(triggers)}};
}

json Actor(const char* label, const char* image) {
    return {
        {"label", label}, {"imageName", image}, {"scaleX", 1}, {"scaleY", 1}, {"destroyOnCollision", "NIL"}};
}

// Two pages the checker has nothing to say about: a cat that waves and a sky that turns the page.
json CleanBook() {
    json cat = Actor("cat", "cat");
    cat["Animations"] = {"wave"};
    const json wave = {
        {"type", 7}, {"prompts", {0}}, {"sceneObjectId", 1}, {"Params", R"({"AnimationName": "wave"})"}};
    const json turn = {
        {"type", 6}, {"prompts", {0}}, {"sceneObjectId", 0}, {"Params", R"({"pageNumber": 1})"}};
    const json page0 = Page(0, {Actor("sky", "sky"), cat}, "Kiki waves.", {wave, turn});
    const json page1 = Page(1, {Actor("sky", "sky"), Actor("sun", "sun")}, "Sun shines.", json::array());
    // White words stand out from the empty stage under them.
    return {{"id", 9},
            {"textStartPositionY", -250},
            {"textFontSize", 40},
            {"fontColor", "#FFFFFF"},
            {"pages", {page0, page1}}};
}

// What a row expects: a finding at this place whose message holds these words.
struct Expected {
    LogLevel level;
    std::optional<int> page;
    std::optional<std::string> record;
    std::optional<std::string> field;
    std::string words;
};

struct Mistake {
    const char* name;
    std::function<void(json& book, TestBundle& bundle)> make;
    std::vector<Expected> expected;
    // The line with the format's fixed words that comes just before the placed one, if any.
    std::string fixedLine = {};
    // The book the reader opens; the checker checks them all.
    std::string book = "Book";
};

class MistakeLineAndFindingTest : public testsupport::BookStage {
protected:
    // The reader's placed lines while it builds every page of `book`.
    std::vector<BookProblem> ReaderLines(const TestBundle& bundle, const std::string& book) {
        std::vector<BookProblem> problems;
        auto previous = BookDiagnostics::SetListener([&](const BookProblem& p) { problems.push_back(p); });
        OpenBundle(bundle.Open(), book, {.dispatcher = true});
        const auto story = LoadAssetFromJSON::storyBookJson();
        for (int page = 1; loader && story && page < static_cast<int>(story->pages->size()); ++page)
            loader->LoadPage(page);
        BookDiagnostics::SetListener(std::move(previous));
        return problems;
    }
};

std::string Show(const CheckFinding& f) {
    return f.Line();
}

} // namespace

TEST_F(MistakeLineAndFindingTest, TheReaderAndTheCheckerNameEachMistakeAlikeWhereItIs) {
    using L = LogLevel;
    const json shelf = json::parse(R"({"levels": [{"name": "Level1", "books": [
        {"language": "English", "file": "Book"}, {"language": "Swahili", "file": "Book_sw"}]}]})");
    const std::vector<Mistake> mistakes = {
        {"clean", [](json&, TestBundle&) {}, {}},
        {"an actor index past the end",
         [](json& b, TestBundle&) { b["pages"][0]["triggers"][0]["sceneObjectId"] = 7; },
         {{L::Error, 0, "triggers[0]", "sceneObjectId",
           "no actor 7 on the page (it has 2): the trigger is skipped"}},
         "Unable to validate quib graphic object (7)"},
        {"a navigation past the last page",
         [](json& b, TestBundle&) { b["pages"][0]["triggers"][1]["Params"] = R"({"pageNumber": 99})"; },
         {{L::Error, 0, "triggers[1]", "Params.pageNumber",
           "no page 99 (the book has 2): the navigation is not wired"}},
         "Error: trigger 1 pointed to invalid page number 99"},
        {"a misspelt key on a later page",
         [](json& b, TestBundle&) { b["pages"][1]["gameObjects"][1]["posx"] = 2; },
         {{L::Warning, 1, "gameObjects[1]", "posx",
           "\"posx\" is no key of an actor, so it is ignored; keys are case-sensitive: did you mean "
           "\"posX\"?"}}},
        {"a word timed past the end of its clip",
         [](json& b, TestBundle&) { b["pages"][1]["timestamps"][1]["end"] = 1500; },
         {{L::Error, 1, "timestamps[1]", "end",
           "the word \"shines.\" ends at 1500 ms, after the end of the narration clip (1000 ms)"}}},
        {"two editions with different page counts",
         [&](json& b, TestBundle& bundle) {
             json swahili = b;
             swahili["id"] = 10;
             swahili["pages"].push_back(swahili["pages"][1]);
             bundle.Text("book_sw.json", swahili.dump()).Text("shelf.json", shelf.dump());
         },
         {{L::Warning,
           {},
           {},
           "pages",
           "3 pages, but its English edition book.json on the shelf (level \"Level1\") has 2"}},
         "",
         "Book_sw"},
        {"unknown keys in a template's child",
         [](json&, TestBundle& bundle) {
             bundle.Template("cat",
                             {{"spriteRenderer", {{"sprite", "cat"}}},
                              {"children", {{{"name", "tail"}, {"template", "tail"}, {"prefab", "tail"}}}}});
         },
         {{L::Warning, 0, "gameObjects[1]", "imageName",
           "object template \"cat\" (templates/cat.json) has \"children[0].prefab\", which is no key"},
          {L::Warning, 0, "gameObjects[1]", "imageName",
           "object template \"cat\" (templates/cat.json) has \"children[0].template\", which is no key"}}},
        {"a picture file that is not a picture",
         [](json& b, TestBundle& bundle) {
             b["pages"][1]["gameObjects"][1]["imageName"] = "ghost";
             bundle.Template("ghost", {{"spriteRenderer", {{"sprite", "ghost"}}}})
                 .Raw("sprites/ghost.png", "not a picture");
         },
         {{L::Error, 1, "gameObjects[1]", "imageName",
           "object template \"ghost\" (templates/ghost.json) names the picture \"ghost\", whose file "
           "\"sprites/ghost.png\" cannot be read as one"}}},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        json book = CleanBook();
        TestBundle bundle = Assets();
        m.make(book, bundle);
        bundle.Text("book.json", book.dump());

        TearDown();
        log.Clear();
        const std::vector<BookProblem> lines = ReaderLines(bundle, m.book);
        std::vector<std::string> reader;
        for (const BookProblem& line : lines)
            reader.push_back(Show(CheckFinding::Of(line)));
        // Each placed line is in the log as it is, right after the fixed one when there is one.
        std::vector<std::string> logged;
        for (const auto& line : log.lines)
            logged.push_back(line.text);
        for (const BookProblem& line : lines) {
            const auto at = std::find(logged.begin(), logged.end(), line.Line());
            ASSERT_NE(at, logged.end()) << line.Line();
            if (!m.fixedLine.empty()) {
                ASSERT_NE(at, logged.begin());
                EXPECT_EQ(*(at - 1), m.fixedLine);
            }
        }

        TearDown(); // the checker builds the pages in a book scene of its own
        const std::string asset = engine::AsciiLower(m.book) + ".json";
        bundle.WriteZip(data.path() / "bundle");
        const auto report =
            BookChecker::Check(data.path() / "bundle", {.resources = testsupport::SourceDir() / "resources"});
        ASSERT_TRUE(report) << report.error();
        std::vector<std::string> checker;
        for (const CheckFinding& finding : report->findings)
            if (finding.book == asset && finding.level != LogLevel::Info) checker.push_back(Show(finding));

        std::sort(reader.begin(), reader.end());
        std::sort(checker.begin(), checker.end());
        EXPECT_EQ(reader, checker) << "the reader's lines and the checker's findings";
        ASSERT_EQ(reader.size(), m.expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const CheckFinding found = CheckFinding::Of(lines[i]);
            const Expected& want = m.expected[i];
            EXPECT_EQ(found.level, want.level) << found.Line();
            EXPECT_EQ(found.book, asset);
            EXPECT_EQ(found.page, want.page) << found.Line();
            EXPECT_EQ(found.record, want.record) << found.Line();
            EXPECT_EQ(found.field, want.field) << found.Line();
            EXPECT_NE(found.message.find(want.words), std::string::npos) << found.Line();
        }
    }
}
