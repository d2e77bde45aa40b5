// Mistakes in a book description that the loader works around: each gives one warning that says
// where it is, and the checker's listener gets the same with its place.
#include "book/BookDiagnostics.h"
#include "support/BookStage.h"

#include <functional>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// Holds everything CleanPage() names, so that a warning can come only from the mistake a test puts
// in. The sprite, the object template and the animation frame are tied together by the name "cat".
TestBundle Assets() {
    TestBundle bundle;
    bundle.Sprite("cat", TestImage(8, 8))
        .Template("cat", {{"spriteRenderer", {{"sprite", "cat"}}}})
        .Animation("wave", {"cat"})
        .Audio("narration", testsupport::Tone(1.0f));
    // The same names CleanPage() builds from the word's index.
    for (const char* word : {"w0", "w1", "w2"})
        bundle.Audio(word, testsupport::Tone(0.1f));
    return bundle;
}

// A page without a mistake: an actor with an animation, three words with their clips, a trigger.
json CleanPage() {
    // The words run 100 to 250, 300 to 450 and 500 to 650 ms, in order and without overlap. The
    // two timing mistakes below rely on these numbers.
    json timestamps = json::array();
    for (int i = 0; i < 3; ++i)
        timestamps.push_back(
            {{"start", 100 + 200 * i}, {"end", 250 + 200 * i}, {"audio", "w" + std::to_string(i)}});
    return {
        {"gameObjects",
         {{{"imageName", "cat"}, {"label", "cat"}, {"scaleX", 1}, {"scaleY", 1}, {"Animations", {"wave"}}}}},
        {"texts", {{{"text", "The cat waves."}}}},
        {"audioFile", "narration"},
        {"timestamps", timestamps},
        {"triggers",
         {{{"type", 7},
           {"prompts", {0}},
           {"sceneObjectId", 0},
           {"Params", json{{"AnimationName", "wave"}}.dump()}}}}};
}

// One row of the table: a change that spoils a clean page in one place, and the place and words
// the warning must then have.
struct Mistake {
    const char* name;
    std::function<void(json& page)> make;
    // The path of the faulty entry within the page, empty when the page itself is at fault.
    std::string record;
    std::string field;
    // Left empty where only the place is checked, as for text that is not JSON.
    std::string message;
};

class BookMistakeLinesTest : public testsupport::BookStage {
protected:
    void SetUp() override {
        // The listener holds this fixture's address, so it must be taken out again before the
        // fixture goes.
        previous =
            BookDiagnostics::SetListener([this](const BookProblem& problem) { problems.push_back(problem); });
    }
    void TearDown() override {
        // The stage closes while the listener is still in place; only then does the former
        // listener return.
        BookStage::TearDown();
        BookDiagnostics::SetListener(std::move(previous));
    }
    std::vector<BookProblem> problems;
    BookDiagnostics::Listener previous;
};

} // namespace

TEST_F(BookMistakeLinesTest, ACleanPageHasNone) {
    // An array of one page: clang takes {page} for the page itself.
    Open(Assets(), Book(json::array({CleanPage()})), {.dispatcher = true});
    // The text after the check is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    EXPECT_TRUE(problems.empty());
}

TEST_F(BookMistakeLinesTest, EachMistakeIsOneWarningThatSaysWhereItIs) {
    const std::vector<Mistake> mistakes = {
        {"template", [](json& p) { p["gameObjects"][0]["imageName"] = "dog"; }, "gameObjects[0]", "imageName",
         "no object template \"dog\" in the book bundle; the actor is made empty, shows nothing and cannot "
         "be "
         "touched"},
        {"animation",
         [](json& p) {
             p["gameObjects"][0]["Animations"] = {"wave", "jump"};
         },
         "gameObjects[0]", "Animations[1]", "no frame animation \"jump\" in the book bundle; it never plays"},
        {"no texts",
         [](json& p) {
             p.erase("texts");
             p["timestamps"] = json::array();
         },
         "", "texts", "the page has no \"texts\", so it shows no words"},
        {"narration clip", [](json& p) { p["audioFile"] = "naration"; }, "", "audioFile",
         "no audio clip \"naration\" in the book bundle; the page is not narrated"},
        {"word clip", [](json& p) { p["timestamps"][1]["audio"] = "w9"; }, "timestamps[1]", "audio",
         "no audio clip \"w9\" in the book bundle; the word is silent when tapped"},
        {"Params not JSON", [](json& p) { p["triggers"][0]["Params"] = "{AnimationName: wave}"; },
         "triggers[0]", "Params", ""},
        {"Params of the wrong shape", [](json& p) { p["triggers"][0]["Params"] = R"({"AnimationName": 3})"; },
         "triggers[0]", "Params", "AnimationName: expected a string, found number 3; the trigger is skipped"},
        {"no Params", [](json& p) { p["triggers"][0].erase("Params"); }, "triggers[0]", "Params",
         "no parameter text; the trigger is skipped"},
        {"no prompts", [](json& p) { p["triggers"][0]["prompts"] = json::array(); }, "triggers[0]", "prompts",
         "no prompts, so nothing sets the trigger off"},
        {"animation of another actor",
         [](json& p) {
             p["triggers"][0]["Params"] = json{{"AnimationName", "jump"}}.dump();
         },
         "triggers[0]", "Params.AnimationName",
         "\"jump\" is none of the Animations of the actor \"cat\"; the animation never plays"},
        {"actor without animations", [](json& p) { p["gameObjects"][0].erase("Animations"); }, "triggers[0]",
         "sceneObjectId", "the actor \"cat\" has no Animations, so this animation trigger is skipped"},
        {"key in the wrong case", [](json& p) { p["gameObjects"][0]["posx"] = 2; }, "gameObjects[0]", "posx",
         "\"posx\" is no key of an actor, so it is ignored; keys are case-sensitive: did you mean \"posX\"?"},
        {"script words of no list",
         [](json& p) {
             p["scriptWords"] = {{"day", {"jua"}}, {"dia", {"sol"}}};
         },
         "", "scriptWords.dia", "\"dia\" is no key of the script words, so it is ignored"},
        {"key of no Params",
         [](json& p) { p["triggers"][0]["Params"] = R"({"AnimationName": "wave", "loop": true})"; },
         "triggers[0]", "Params.loop", "\"loop\" is no key of the Params of an animation, so it is ignored"},
        {"invoker type",
         [](json& p) {
             p["triggers"][0]["invokers"] = {{{"invokerType", 5}, {"invokerID", 0}}};
         },
         "triggers[0]", "invokers[0].invokerType",
         "5 is no invoker type (0 a word, 1 an actor): it is looked up as an actor and pairs nothing"},
        {"prompt never sent",
         [](json& p) {
             p["triggers"][0]["prompts"] = {0, 2};
         },
         "triggers[0]", "prompts[1]", "OnPageLoad is never sent to an actor: this performance never runs"},
        {"star mark", [](json& p) { p["timestamps"][2]["starWord"] = "yes"; }, "timestamps[2]", "starWord",
         "\"yes\" does not mark a star word: only \"Yes\" does"},
        {"timestamps out of order", [](json& p) { p["timestamps"][2]["start"] = 120; }, "timestamps[2]",
         "start", "the word starts (120 ms) before the word before it (300 ms)"},
        {"word that ends before it starts", [](json& p) { p["timestamps"][0]["end"] = 50; }, "timestamps[0]",
         "end", "the word ends (50 ms) before it starts (100 ms)"},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        TearDown();
        log.Clear();
        problems.clear();
        SetUp();
        json page = CleanPage();
        m.make(page);
        // The mistake sits on the second page: the line names the page it is on.
        Open(Assets(), Book({CleanPage(), page}), {.dispatcher = true});
        loader->LoadPage(1);
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[1].Line());
        const BookProblem& problem = problems[0];
        EXPECT_EQ(problem.level, engine::LogLevel::Warning);
        EXPECT_EQ(problem.book, "book.json");
        EXPECT_EQ(problem.page, 1);
        EXPECT_EQ(problem.record, m.record);
        EXPECT_EQ(problem.field, m.field);
        if (!m.message.empty()) {
            EXPECT_EQ(problem.message, m.message);
        }
        EXPECT_EQ(log.Of(engine::LogLevel::Warning), std::vector<std::string>{problem.Line()});
        EXPECT_EQ(problem.Line().rfind(
                      "book.json, page 1, " + (m.record.empty() ? "" : m.record + ".") + m.field + ": ", 0),
                  0u);
    }
}
