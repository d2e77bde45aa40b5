// The book checker against books with one mistake each: it must name the mistake where it is.
#include "tools/book-check/BookChecker.h"

#include "engine/assets/AssetBundle.h"
#include "shelf/ShelfManager.h"
#include "support/ExampleBook.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"
#include "tools/book-check/BookBuildCheck.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <tuple>

using engine::LogLevel;
using nlohmann::json;
using testsupport::TempFolder;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

const std::filesystem::path kResources = testsupport::SourceDir() / "resources";

// Pictures, templates, an animation and every clip the clean book names.
TestBundle Assets() {
    // A new builder is returned for each call, so a test can add to its own without changing
    // another's. The narration clips last 1 second, which leaves room for the last timestamp at
    // 600 ms. Word clips are named by page and word, as Timestamps names them: "p1w0" is word 0 of
    // page 1.
    TestBundle bundle;
    bundle.Sprite("sky", TestImage(16, 16))
        .Sprite("cat", TestImage(8, 8))
        .Sprite("cat-2", TestImage(8, 8))
        .Material("Paint", {1, 1, 1, 1})
        .Template("sky", {{"spriteRenderer", {{"sprite", "sky"}}}})
        .Template("cat", {{"spriteRenderer", {{"sprite", "cat"}, {"material", "Paint"}}}})
        .Animation("wave", {"cat", "cat-2"})
        .Audio("p0", testsupport::Tone(1.0f))
        .Audio("p1", testsupport::Tone(1.0f));
    for (const char* word : {"p0w0", "p0w1", "p1w0", "p1w1"})
        bundle.Audio(word, testsupport::Tone(0.2f));
    return bundle;
}

// `more` is merged last and wins over the defaults. `label` and `imageName` are separate: only the
// image has to match a template in the bundle.
json Actor(const char* label, const char* image, json more = json::object()) {
    json actor = {
        {"label", label}, {"imageName", image}, {"scaleX", 1}, {"scaleY", 1}, {"destroyOnCollision", "NIL"}};
    actor.update(more);
    return actor;
}

// Gives two entries, to match the two words on each page of the clean book: word 0 runs from 100
// to 300 ms and word 1 from 400 to 600 ms, with word 1 as the star word. A page text with another
// number of words would need a change here.
json Timestamps(int page) {
    json entries = json::array();
    for (int i = 0; i < 2; ++i)
        entries.push_back({{"start", 100 + 300 * i},
                           {"end", 300 + 300 * i},
                           {"audio", "p" + std::to_string(page) + "w" + std::to_string(i)},
                           {"starWord", i == 1 ? "Yes" : "No"}});
    return entries;
}

// "Params" is stored as a string that itself holds JSON, hence the dump. The mistakes below
// therefore replace it with raw text, which also lets them store something that is not JSON.
// `actor` is an index into the page's gameObjects.
json Trigger(int type, json prompts, int actor, json params, json invokers = json::array()) {
    return {{"type", type},
            {"prompts", std::move(prompts)},
            {"sceneObjectId", actor},
            {"invokers", std::move(invokers)},
            {"Params", params.dump()}};
}

// Type 0 refers to a word by its index, counted from 0; the "actor invoker" mistake uses type 1,
// which refers to an actor.
json WordInvoker(int word) {
    return {{"invokerType", 0}, {"invokerID", word}, {"symmetricallyPaired", true}};
}

// Two pages with every kind of trigger and nothing to say about them; light words, as the screen
// is dark round the small pictures. A list of one invoker is written as an array: clang takes
// {invoker} for the invoker itself.
json CleanBook() {
    json page0 = {
        {"script", "GSManager"},
        {"gameObjects", {Actor("sky", "sky"), Actor("cat", "cat", {{"Animations", {"wave"}}})}},
        {"texts", {{{"text", "Kiki waves."}}}},
        {"audioFile", "p0"},
        {"timestamps", Timestamps(0)},
        {"triggers",
         {Trigger(8, {0, 1}, 1, {{"ScaleMultiplier", 1.2}}, json::array({WordInvoker(1)})),
          Trigger(7, {0}, 1, {{"AnimationName", "wave"}}), Trigger(6, {0}, 0, {{"pageNumber", 1}})}}};
    json page1 = {
        {"script", "GSManager"},
        {"gameObjects", {Actor("sky", "sky"), Actor("sun", "cat")}},
        {"texts", {{{"text", "Sun shines."}, {"customPosition", true}, {"x", -100}, {"y", 200}}}},
        {"audioFile", "p1"},
        {"timestamps", Timestamps(1)},
        {"triggers",
         {Trigger(9, {1}, 1, {{"duration", 0.5}, {"Reset", true}, {"EndValues", {{"x", 1}, {"y", 2}}}},
                  json::array({WordInvoker(1)})),
          Trigger(10, {0}, 1, {{"EndValues", {{"z", 90}}}}),
          Trigger(11, {0}, 1, {{"YoYo", true}, {"EndValues", {{"x", 1.2}, {"y", 1.2}, {"z", 1}}}})}}};
    return {{"id", 9},
            {"textStartPositionY", -250},
            {"textFontSize", 40},
            {"fontColor", "#FFFFFF"},
            {"pages", {page0, page1}}};
}

// Where a finding is, and how bad: what the table states for each mistake.
struct Place {
    // An empty part means the finding is not tied to one: without a record it concerns the page
    // itself, as for a wrong audioFile, and without a page the whole description, as when it is
    // not JSON.
    LogLevel level;
    std::optional<int> page;
    std::optional<std::string> record;
    std::optional<std::string> field;
};

// Turns a place into one line, so that a failed comparison prints readable text. Missing parts
// become "-": after the level, the narration clip case reads "page 1 - audioFile".
std::string Show(const Place& p) {
    return std::string(engine::LogLevelName(p.level)) + " page " + (p.page ? std::to_string(*p.page) : "-") +
           " " + p.record.value_or("-") + " " + p.field.value_or("-");
}

// `make` edits a fresh clean book and `assets` adds to a fresh bundle, so the mistakes cannot
// affect each other. When `text` is set it is packed instead of the edited book. The last two
// members have defaults, so that most rows can leave them out.
struct Mistake {
    const char* name;
    std::function<void(json& book)> make;
    std::vector<Place> places;
    std::function<void(TestBundle&)> assets = [](TestBundle&) {};
    // The description as text, when the mistake cannot be made in a JSON tree.
    std::optional<std::string> text = std::nullopt;
};

// Returns a reference, so an edit through it changes the book. The page must exist: json's
// operator[] on a mutable array does not fail past the end but fills the gap with nulls.
json& Page(json& book, int page) {
    return book["pages"][page];
}
// `trigger` is the position in the page's list, the same number that appears in a finding's
// record, such as "triggers[2]".
json& TriggerOf(json& book, int page, int trigger) {
    return book["pages"][page]["triggers"][trigger];
}

class BookCheckerTest : public ::testing::Test {
protected:
    // Packs the book (as "book.json") with its assets and checks it.
    BookChecker::Report Check(
        const std::string& description, const std::function<void(TestBundle&)>& assets = [](TestBundle&) {}) {
        // The case's own assets go in before the description, and the bundle is written as a real
        // file, so the checker opens it as it would any other.
        TestBundle bundle = Assets();
        assets(bundle);
        bundle.Text("book.json", description).WriteZip(folder / "bundle");
        auto report = BookChecker::Check(folder / "bundle", {.resources = kResources});
        // The error text is read only when the expectation fails, which is just when the result
        // holds an error and no report.
        EXPECT_TRUE(report) << report.error();
        // An empty report lets the calling test go on to its own checks instead of reading a value
        // that is not there.
        return report ? *report : BookChecker::Report{};
    }

    testsupport::ScopedReaderState readerState;
    // The bundle is always written to the same path in here, so a later Check in the same test
    // replaces the earlier bundle.
    TempFolder folder;
};

} // namespace

// The baseline for the table of mistakes: a finding on the untouched book would turn up in its
// rows too. Notes count here as well, while the table leaves them out.
TEST_F(BookCheckerTest, ACleanBookHasNothingToSay) {
    const auto report = Check(CleanBook().dump());
    EXPECT_EQ(report.books, std::vector<std::string>{"book.json"});
    for (const auto& finding : report.findings)
        ADD_FAILURE() << finding.Line();
}

// Compares the complete list of errors and warnings in order, so a missing finding, an extra one
// or a wrong place each fails the row. The wording of the messages is not compared.
TEST_F(BookCheckerTest, EachMistakeIsNamedWhereItIs) {
    using L = LogLevel;
    // Columns are name, edit, expected places, then the optional assets and raw text. Indexes in
    // the places count from 0, as in the JSON.
    const std::vector<Mistake> mistakes = {
        // References of every kind.
        {"template",
         [](json& b) { Page(b, 0)["gameObjects"][1]["imageName"] = "dog"; },
         {{L::Error, 0, "gameObjects[1]", "imageName"}}},
        {"sprite of a template",
         [](json& b) { Page(b, 0)["gameObjects"][1]["imageName"] = "ghost"; },
         {{L::Error, 0, "gameObjects[1]", "imageName"}},
         [](TestBundle& a) {
             // The template exists but its sprite does not. The finding is still expected at the
             // actor's imageName, the place in the book that leads to the template.
             a.Template("ghost", {{"spriteRenderer", {{"sprite", "nothing"}}}});
         }},
        {"material of a template",
         [](json& b) { Page(b, 0)["gameObjects"][1]["imageName"] = "velvet"; },
         {{L::Error, 0, "gameObjects[1]", "imageName"}},
         [](TestBundle& a) {
             // The sprite is a real one, so the missing "Velvet" material is the only thing wrong;
             // Assets adds just "Paint".
             a.Template("velvet", {{"spriteRenderer", {{"sprite", "cat"}, {"material", "Velvet"}}}});
         }},
        {"animation",
         [](json& b) {
             // "wave" stays first and valid, so the finding has to point at entry 1 and not at the
             // list as a whole.
             Page(b, 0)["gameObjects"][1]["Animations"] = {"wave", "jump"};
         },
         {{L::Error, 0, "gameObjects[1]", "Animations[1]"}}},
        {"frame of an animation",
         [](json& b) {
             // Unlike "jump" above, "blink" is in the bundle, so the checker has to look inside
             // the animation to find the mistake.
             Page(b, 0)["gameObjects"][1]["Animations"] = {"wave", "blink"};
         },
         {{L::Error, 0, "gameObjects[1]", "Animations[1]"}},
         [](TestBundle& a) {
             // "cat" is a sprite in the bundle and "eyes-shut" is not; one missing frame is enough
             // for an error.
             a.Animation("blink", {"cat", "eyes-shut"});
         }},
        {"narration clip", [](json& b) { Page(b, 1)["audioFile"] = "p2"; }, {{L::Error, 1, {}, "audioFile"}}},
        {"word clip",
         [](json& b) { Page(b, 0)["timestamps"][1]["audio"] = "p0w9"; },
         {{L::Error, 0, "timestamps[1]", "audio"}}},
        {"performing actor",
         [](json& b) { TriggerOf(b, 1, 1)["sceneObjectId"] = 2; },
         {{L::Error, 1, "triggers[1]", "sceneObjectId"}}},
        {"word invoker",
         [](json& b) { TriggerOf(b, 0, 0)["invokers"][0]["invokerID"] = 2; },
         {{L::Error, 0, "triggers[0]", "invokers[0].invokerID"}}},
        {"actor invoker",
         [](json& b) {
             // Invoker type 1 counts actors instead of words. Page 1 has actors 0 and 1, so 5
             // names none.
             TriggerOf(b, 1, 0)["invokers"][0] = {{"invokerType", 1}, {"invokerID", 5}};
         },
         {{L::Error, 1, "triggers[0]", "invokers[0].invokerID"}}},
        {"navigation page",
         [](json& b) { TriggerOf(b, 0, 2)["Params"] = R"({"pageNumber": 2})"; },
         {{L::Error, 0, "triggers[2]", "Params.pageNumber"}}},
        {"animation of another actor",
         [](json& b) { TriggerOf(b, 0, 1)["Params"] = R"({"AnimationName": "jump"})"; },
         {{L::Error, 0, "triggers[1]", "Params.AnimationName"}}},
        {"page script", [](json& b) { Page(b, 1)["script"] = "GSManger"; }, {{L::Error, 1, {}, "script"}}},
        // Params for each trigger type: a key of the wrong kind or one the reader does not know.
        {"navigation Params",
         [](json& b) { TriggerOf(b, 0, 2)["Params"] = R"({"pageNumber": "1"})"; },
         {{L::Error, 0, "triggers[2]", "Params.pageNumber"}}},
        {"animation Params",
         [](json& b) { TriggerOf(b, 0, 1)["Params"] = R"({"AnimationName": 3})"; },
         {{L::Error, 0, "triggers[1]", "Params.AnimationName"}}},
        {"highlight Params",
         [](json& b) { TriggerOf(b, 0, 0)["Params"] = R"({"ScaleMultiplyer": 1.2})"; },
         {{L::Warning, 0, "triggers[0]", "Params.ScaleMultiplyer"}}},
        {"move Params",
         [](json& b) { TriggerOf(b, 1, 0)["Params"] = R"({"EndValues": [1, 2, 0]})"; },
         {{L::Error, 1, "triggers[0]", "Params.EndValues"}}},
        {"rotate Params",
         [](json& b) { TriggerOf(b, 1, 1)["Params"] = R"({"duration": "fast"})"; },
         {{L::Error, 1, "triggers[1]", "Params.duration"}}},
        {"scale Params",
         [](json& b) {
             // The known key is "duration", so the capital D makes it an unknown one: a warning,
             // where a known key with a wrong value is an error. The end values leave out z, and
             // that must give no finding.
             TriggerOf(b, 1, 2)["Params"] = R"({"Duration": 0.5, "EndValues": {"x": 2, "y": 2}})";
         },
         {{L::Warning, 1, "triggers[2]", "Params.Duration"}}},
        {"Params not JSON",
         [](json& b) { TriggerOf(b, 1, 2)["Params"] = "{duration: 1}"; },
         {{L::Error, 1, "triggers[2]", "Params"}}},
        {"trigger type",
         [](json& b) { TriggerOf(b, 1, 2)["type"] = 3; },
         {{L::Error, 1, "triggers[2]", "type"}}},
        {"prompt",
         [](json& b) { TriggerOf(b, 1, 2)["prompts"] = {7}; },
         {{L::Error, 1, "triggers[2]", "prompts[0]"}}},
        // Timestamps: one per word, in order, inside the clip.
        {"timestamps short",
         [](json& b) { Page(b, 0)["timestamps"].erase(1); },
         {{L::Error, 0, {}, "timestamps"}}},
        {"timestamps out of order",
         [](json& b) { Page(b, 1)["timestamps"][1]["start"] = 50; },
         {{L::Error, 1, "timestamps[1]", "start"}}},
        {"timestamps past the clip",
         [](json& b) { Page(b, 1)["timestamps"][1]["end"] = 1500; },
         {{L::Error, 1, "timestamps[1]", "end"}}},
        {"star word",
         [](json& b) { Page(b, 0)["timestamps"][1]["starWord"] = "yes"; },
         {{L::Warning, 0, "timestamps[1]", "starWord"}}},
        // Broken JSON.
        {"not JSON", [](json&) {}, {{L::Error, {}, {}, {}}}, [](TestBundle&) {}, R"({"pages": [})"},
        {"value of the wrong kind",
         [](json& b) { Page(b, 1)["gameObjects"][0]["posX"] = "left"; },
         {{L::Error, 1, "gameObjects[0]", "posX"}}},
        {"key in the wrong case",
         [](json& b) { Page(b, 1)["gameObjects"][0]["PosX"] = 1; },
         {{L::Warning, 1, "gameObjects[0]", "PosX"}}},
    };
    // Each row starts again from CleanBook and gets a bundle of its own.
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        json book = CleanBook();
        m.make(book);
        // For the row with raw text the edit does nothing and the text is packed instead; all
        // others pack the edited book.
        const auto report = Check(m.text.value_or(book.dump()), m.assets);
        std::vector<std::string> found, expected;
        for (const auto& f : report.findings) {
            EXPECT_EQ(f.book, "book.json");
            // Notes are left out of the comparison, since they are not mistakes, but they still
            // appear in the failure message and must still name the right book.
            if (f.level != LogLevel::Info) found.push_back(Show({f.level, f.page, f.record, f.field}));
        }
        for (const Place& place : m.places)
            expected.push_back(Show(place));
        // Holds the full finding lines, messages included, because the compared strings carry only
        // level and place.
        std::string all;
        for (const auto& f : report.findings)
            all += "\n  " + f.Line();
        EXPECT_EQ(found, expected) << all;
    }
}

// The reader's chain of fonts for a book: its fontFamily's font of the bundle, then Andika.
TEST_F(BookCheckerTest, AWordWithALetterNoFontOfTheBookHasIsAWarningNamingItsCodePoints) {
    const std::string naskh = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
    if (!std::filesystem::exists(naskh)) GTEST_SKIP() << naskh << " is missing: install fonts-noto-core";
    std::ifstream in(naskh, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json book = CleanBook();
    Page(book, 1)["texts"][0]["text"] = "سلام 🐱.";
    book["language"] = "sw";
    for (const bool withFont : {false, true}) {
        SCOPED_TRACE(withFont ? "with the font" : "without");
        book["fontFamily"] = "NotoNaskhArabic-Regular";
        const auto report = Check(book.dump(), [&](TestBundle& assets) {
            if (withFont) assets.Raw("fonts/NotoNaskhArabic-Regular.ttf", font);
        });
        std::vector<std::string> found;
        for (const auto& f : report.findings)
            if (f.level != LogLevel::Info) found.push_back(f.Line());
        std::vector<std::string> expected;
        if (!withFont)
            expected.push_back(
                "warning: book.json, page 1, texts[0].text: the word \"سلام\" has U+0633, U+0644, "
                "U+0627, U+0645, which no font of the book has: the reader draws an empty box for "
                "each; give the book a fontFamily (or its language a font on the shelf) of the "
                "bundle's fonts/ that has them");
        expected.push_back(
            "warning: book.json, page 1, texts[0].text: the word \"🐱.\" has U+1F431, which no "
            "font of the book has: the reader draws an empty box for it; give the book a "
            "fontFamily (or its language a font on the shelf) of the bundle's fonts/ that has it");
        // Building its pages, the reader says the font is not there.
        if (!withFont)
            expected.push_back(
                "warning: book.json, fontFamily: no font \"NotoNaskhArabic-Regular\" in the book "
                "bundle (fonts/<fontFamily>.ttf or .otf); the words are drawn with the built-in font");
        EXPECT_EQ(found, expected);
    }
}

TEST_F(BookCheckerTest, TheBuildPassGivesWhatTheReaderSaysAtThePageItWasBuilding) {
    json book = CleanBook();
    Page(book, 1)["gameObjects"][1]["imageName"] = "dog";
    Page(book, 1).erase("triggers");
    Assets().Text("book.json", book.dump()).WriteZip(folder / "bundle");
    CheckFindings found;
    {
        BookBuildCheck build(engine::AssetBundle::LoadFromFile(folder / "bundle"), kResources);
        build.Check("book.json", found);
    }
    ASSERT_EQ(found.size(), 2u);
    // Told by the loader with its place...
    EXPECT_EQ(found[0],
              (CheckFinding{LogLevel::Warning, "book.json", 1, "gameObjects[1]", "imageName",
                            "no object template \"dog\" in the book bundle; the actor is made empty, "
                            "shows nothing and cannot be touched"}));
    // ...or only in words, and then as the reader said it.
    EXPECT_EQ(found[1],
              (CheckFinding{LogLevel::Error, "book.json", 1, std::nullopt, "triggers",
                            "the reader says: Page triggers object is null, not loading any triggers"}));
    EXPECT_FALSE(ShelfManager::LoadedAssetBundle()) << "the hand-over fields are cleared again";
}

// Of the three listed books, "Book" has to be matched to book.json despite its capital, "kiki_en"
// has no description, and the last is faulted for its language and not for its file.
TEST_F(BookCheckerTest, ABundleShelfListMustNameBooksTheBundleHolds) {
    const json shelf = {
        {"levels",
         {{{"name", "Level1"},
           {"books",
            {{{"language", "English"}, {"file", "Book"}}, {{"language", "English"}, {"file", "kiki_en"}}}}},
          {{"books", {{{"language", "French"}, {"file", "book"}}}}}}}};
    // The list is packed with the same call as a description, so the checker has to tell the two
    // apart by the name shelf.json.
    const auto report = Check(CleanBook().dump(), [&](TestBundle& a) { a.Text("shelf.json", shelf.dump()); });
    EXPECT_EQ(report.books, std::vector<std::string>{"book.json"}) << "the shelf list is no book";
    ASSERT_EQ(report.findings.size(), 2u);
    EXPECT_EQ(report.findings[0],
              (CheckFinding{LogLevel::Error, "shelf.json", std::nullopt, "levels[0]", "books[1].file",
                            "the bundle has no book description kiki_en.json for the book \"kiki_en\""}));
    // Only the place of this finding is fixed here; its wording may change without breaking the
    // test.
    EXPECT_EQ(report.findings[1].record, "levels[1]");
    EXPECT_EQ(report.findings[1].field, "books[0].language");
}

TEST_F(BookCheckerTest, AShelfListsOwnLanguagesAreCheckedAndItsBooksMustNameOneOfThem) {
    const json enSw = {{{"code", "en"}, {"name", "English"}}, {{"code", "sw"}, {"name", "Kiswahili"}}};
    auto with = [&](json more) {
        json languages = enSw;
        languages.push_back(std::move(more));
        return languages;
    };
    struct Case {
        const char* name;
        json languages;
        // Fields of shelf.json with the start of their message.
        std::vector<std::pair<std::string, std::string>> findings;
    };
    const std::vector<Case> cases = {
        {"a third language listed, with its font and picture",
         with({{"code", "ha"}, {"name", "Hausa"}, {"font", "fonts/Hausa.ttf"}, {"picture", "flag"}}),
         {}},
        {"the third language unlisted",
         enSw,
         {{"books[1].language", R"("ha" is no reader language (English or Kiswahili))"}}},
        {"a repeated code",
         with({{"code", "sw"}, {"name", "Hausa"}}),
         {{"languages[2].code", R"("sw" is also the code or name of languages[1])"},
          {"books[1].language", R"("ha" is no reader language)"}}},
        {"a direction that is neither",
         with({{"code", "ha"}, {"name", "Hausa"}, {"direction", "down"}}),
         {{"languages[2].direction", R"("down" is neither "ltr" nor "rtl")"}}},
        {"a font and a picture the bundle lacks",
         with({{"code", "ha"}, {"name", "Hausa"}, {"font", "fonts/None.ttf"}, {"picture", "no-flag"}}),
         {{"languages[2].font", R"(the bundle has no font file "fonts/None.ttf")"},
          {"languages[2].picture",
           R"(neither the bundle nor the built-in resources have the picture "no-flag")"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json shelf = {
            {"languages", c.languages},
            {"levels",
             {{{"books",
                {{{"language", "en"}, {"file", "book"}}, {{"language", "ha"}, {"file", "book"}}}}}}}};
        const auto report = Check(CleanBook().dump(), [&](TestBundle& a) {
            a.Text("shelf.json", shelf.dump()).Sprite("flag", TestImage(4, 4)).Raw("fonts/Hausa.ttf", "ttf");
        });
        std::vector<std::pair<std::string, std::string>> found;
        for (const CheckFinding& finding : report.findings) {
            EXPECT_EQ(finding.level, LogLevel::Error) << finding.Line();
            EXPECT_EQ(finding.book, "shelf.json") << finding.Line();
            found.emplace_back(finding.field.value_or(""), finding.message);
        }
        ASSERT_EQ(found.size(), c.findings.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, c.findings[i].first);
            EXPECT_EQ(found[i].second.rfind(c.findings[i].second, 0), 0u) << found[i].second;
        }
    }
}

TEST_F(BookCheckerTest, BooksOfABundleThatShareAnIdAreWarnedOfOnce) {
    json other = CleanBook();
    other["id"] = 10;
    Assets()
        .Text("book_en.json", CleanBook().dump())
        .Text("book_sw.json", CleanBook().dump())
        .Text("other.json", other.dump())
        .WriteZip(folder / "bundle");
    const auto report = BookChecker::Check(folder / "bundle", {.resources = kResources});
    ASSERT_TRUE(report) << report.error();
    ASSERT_EQ(report->findings.size(), 1u);
    EXPECT_EQ(
        report->findings[0].Line(),
        "warning: book_sw.json, id: the id 9 is also book_en.json's: analytics report both as APP_ID 9; "
        "give each book its own id");
}

// Exit code 0 means no errors, 1 means errors were found or the requested book is not in the
// bundle, and 2 means the bundle itself could not be checked.
TEST_F(BookCheckerTest, TheExitCodeSaysWhetherThereAreErrorsOrNoBundleAtAll) {
    json broken = CleanBook();
    Page(broken, 0)["audioFile"] = "p9";
    TestBundle wrapped;
    // Raw keeps entry names as given, so both entries sit under "folder/" and not in the kind
    // folders at the top of the zip, as when someone zips the folder instead of its contents.
    wrapped.Raw("folder/text/book.json", CleanBook().dump()).Raw("folder/sprites/readme.txt", "");
    // `make` receives the path to write to and may leave it unwritten; `book` is empty when the
    // whole bundle is to be checked.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::optional<std::string> book;
        int exit;
        std::string out; // the start of the output's last line, or of the error text
    };
    // The rows that capture by reference use `broken` and `wrapped` from above, which must outlive
    // the table.
    const std::vector<Case> cases = {
        {"clean",
         [](auto& file) { Assets().Text("book.json", CleanBook().dump()).WriteZip(file); },
         {},
         0,
         "1 book checked: 0 errors, 0 warnings, 0 notes"},
        {"an error",
         [&](auto& file) { Assets().Text("book.json", broken.dump()).WriteZip(file); },
         {},
         1,
         "1 book checked: 1 error, 0 warnings, 0 notes"},
        {"no such book", [](auto& file) { Assets().Text("book.json", CleanBook().dump()).WriteZip(file); },
         "NoSuch", 1,
         "error: nosuch.json: the bundle has no book description text/nosuch.json for the book \"NoSuch\"; "
         "it "
         "holds book.json"},
        {"no bundle", [](auto&) {}, {}, 2, "picturebook-check: "},
        {"a zip of the folder", [&](auto& file) { wrapped.WriteZip(file); }, {}, 2, "picturebook-check: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file named after it, so nothing is left over from an earlier one: for
        // "no bundle" the path really does not exist.
        const auto file = folder / c.name;
        c.make(file);
        std::ostringstream out, err;
        EXPECT_EQ(BookChecker::Run(file, {.book = c.book, .resources = kResources}, BookChecker::Format::Text,
                                   out, err),
                  c.exit);
        // With exit code 2 the message is expected on the error stream; in the other cases the
        // findings and the summary are on the normal output.
        const std::string text = c.exit == 2 ? err.str() : out.str();
        EXPECT_NE(text.find(c.out), std::string::npos) << text;
        if (c.exit == 2) {
            // A caller that reads the output must not take a bundle that could not be opened for a
            // checked one.
            EXPECT_TRUE(out.str().empty());
        }
    }
    // Uses the zip that the last case left behind, so the name must stay the same as in the table.
    // The message has to name the folder that wraps the entries, not merely fail.
    std::ostringstream out, err;
    BookChecker::Run(folder / "a zip of the folder", {.resources = kResources}, BookChecker::Format::Text,
                     out, err);
    EXPECT_NE(err.str().find("every entry sits under the folder \"folder/\""), std::string::npos)
        << err.str();
}

TEST_F(BookCheckerTest, TheProgramWritesOneJsonArrayOfFindings) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "runs picturebook-check as a program: a WebAssembly program cannot start another";
#endif
    json broken = CleanBook();
    TriggerOf(broken, 1, 0)["Params"] = R"({"duration": "1"})";
    Assets().Text("book.json", broken.dump()).WriteZip(folder / "bundle");
    const std::string command = (testsupport::BinaryDir() / "tools/book-check/picturebook-check").string() +
                                " " + (folder / "bundle").string() +
                                " --book Book --format json --resources " + kResources.string();
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto findings = nlohmann::ordered_json::parse(output);
    ASSERT_TRUE(findings.is_array());
    ASSERT_EQ(findings.size(), 1u) << output;
    const auto& finding = findings[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : finding.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "book", "page", "record", "field", "message"}));
    EXPECT_EQ(finding["level"], "error");
    EXPECT_EQ(finding["book"], "book.json");
    EXPECT_EQ(finding["page"], 1);
    EXPECT_EQ(finding["record"], "triggers[0]");
    EXPECT_EQ(finding["field"], "Params.duration");

    Assets().Text("book.json", R"({"pages": [})").WriteZip(folder / "bundle");
    pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    output.clear();
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    const json unreadable = json::parse(output);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_TRUE(unreadable[0]["page"].is_null());
    EXPECT_TRUE(unreadable[0]["record"].is_null());
}

// Keeps the example book in step with the checker: a new rule that the example breaks fails here,
// with each finding printed.
TEST_F(BookCheckerTest, TheDocumentedExampleHasNothingToSay) {
    testsupport::ExampleBook().WriteZip(folder / "bundle");
    auto report = BookChecker::Check(folder / "bundle", {.resources = kResources});
    // Has to stop the test, because the lines below dereference the report.
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->books, std::vector<std::string>{"first_book.json"});
    for (const auto& finding : report->findings)
        ADD_FAILURE() << finding.Line();
}

TEST_F(BookCheckerTest, WordsThatHardlyStandOutFromThePictureUnderThemAreAWarningAtThePagesFontColor) {
    using L = LogLevel;
    // Page 0 stands on a night sky that fills the screen; page 1 keeps light words of its own.
    const auto night = [](TestBundle& a) {
        a.Sprite("night", TestImage(16, 10, {0x1d / 255.0f, 0x2b / 255.0f, 0x53 / 255.0f, 1}))
            .Template("night", {{"spriteRenderer", {{"sprite", "night"}}}});
    };
    struct Case {
        const char* name;
        json bookColour, pageColour;
        std::vector<Place> places;
        std::string firstMessage;
    };
    const std::vector<Case> cases = {
        {"no fontColor: black",
         nullptr,
         nullptr,
         {{L::Warning, 0, {}, "fontColor"}},
         "the words of texts[0] (\"Kiki waves.\") are #000000, black, as no fontColor is given: 1.5:1 "
         "against "
         "the picture under them, where 4.5:1 reads easily; a light fontColor for the page, such as #FFFFFF, "
         "gives 13.8:1"},
        {"the book's, too dark", "#102030", nullptr, {{L::Warning, 0, {}, "fontColor"}}, ""},
        {"the book's, light", "#FFFFFF", nullptr, {}, ""},
        {"the page's own, light", "#000000", "#fff8e0", {}, ""},
        {"the page's own, faint", "#FFFFFF", "#FFFFFF20", {{L::Warning, 0, {}, "fontColor"}}, ""},
        {"the page's, no colour",
         "#FFFFFF",
         "white",
         {{L::Warning, 0, {}, "fontColor"}},
         "\"white\" is no colour: a colour is \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits "
         "(\"#FFFFFF\" "
         "is white, \"#1D2B53\" a dark blue); the page's words take the book's fontColor, #FFFFFF"},
        {"the book's, no colour",
         "#FFF",
         nullptr,
         {{L::Warning, {}, {}, "fontColor"}, {L::Warning, 0, {}, "fontColor"}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json book = CleanBook();
        book["fontColor"] = c.bookColour;
        Page(book, 0)["gameObjects"][0] =
            Actor("sky", "night", {{"scaleX", 100}, {"scaleY", 100}, {"posZ", 10}, {"orderInLayer", -10}});
        if (!c.pageColour.is_null()) Page(book, 0)["fontColor"] = c.pageColour;
        Page(book, 1)["fontColor"] = "#FFFFFF";
        const auto report = Check(book.dump(), night);
        std::vector<std::string> found, expected;
        std::string all;
        for (const auto& f : report.findings) {
            found.push_back(Show({f.level, f.page, f.record, f.field}));
            all += "\n  " + f.Line();
        }
        for (const Place& place : c.places)
            expected.push_back(Show(place));
        EXPECT_EQ(found, expected) << all;
        if (!c.firstMessage.empty() && !report.findings.empty()) {
            EXPECT_EQ(report.findings[0].message, c.firstMessage);
        }
    }
}
