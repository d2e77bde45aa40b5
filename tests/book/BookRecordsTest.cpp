#include "book/BookJsonMapper.h"
#include "book/FieldTable.h"
#include "book/HighlightParams.h"
#include "book/MoveParams.h"
#include "book/NavigationParams.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "book/SpriteAnimationParams.h"
#include "engine/assets/SpriteAnimation.h"

#include <any>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

using namespace Vellora::Performance;

namespace {

// Reports the parser's own message when the text is refused and returns null, so a caller tests
// the pointer before using it.
std::shared_ptr<StoryBookJson> ParseOrFail(const std::string& text) {
    auto book = BookJsonMapper::ParseStoryBook(text);
    EXPECT_TRUE(book) << book.error();
    // Moves the book out of the result into shared ownership instead of copying it.
    return book ? std::make_shared<StoryBookJson>(*std::move(book)) : nullptr;
}

// The first page's first entry of each array, for short checks.
const GameObjectClass& Actor(const StoryBookJson& book) {
    // at() throws when the entry is missing, so a short list fails the test instead of reading
    // past its end.
    return *book.pages->at(0)->gameObjects->at(0);
}
const TimeStampClass& Stamp(const StoryBookJson& book) {
    return *book.pages->at(0)->timestamps->at(0);
}
const TriggerClass& Trigger(const StoryBookJson& book) {
    return *book.pages->at(0)->triggers->at(0);
}

// One row of the reading table: the text, and a function that looks at the records it gave.
struct ReadingCase {
    const char* name;
    const char* json;
    std::function<void(const StoryBookJson&)> check;
};

class ReadingRules : public testing::TestWithParam<ReadingCase> {};

// The body is the same for every row; a row's name becomes the last part of the test's name.
TEST_P(ReadingRules, FillsRecordsAsTheTextSays) {
    auto book = ParseOrFail(GetParam().json);
    // Stops here when the text was refused, as the check below needs a book.
    ASSERT_TRUE(book);
    GetParam().check(*book);
}

// A book opened for reading maps each page when it is asked for, into the same records.
TEST_P(ReadingRules, FillTheSameRecordsPageByPage) {
    auto book =
        BookJsonMapper::OpenStoryBook(std::make_shared<const std::string>(GetParam().json), nullptr, nullptr);
    ASSERT_TRUE(book) << book.error();
    GetParam().check(*book);
}

// Each row fixes one rule of reading. The checks look at the records directly, so a difference
// such as absent against empty is seen before any other code has smoothed it over.
const ReadingCase kReadingCases[] = {
    {"KeyDifferingInCaseIsIgnored", R"({"pages":[{"gameObjects":[{"PosX":3,"posx":4,"posY":2}]}]})",
     [](const StoryBookJson& b) {
         // Both PosX and posx are passed over, so posX keeps its initial 0, while the correctly
         // written posY beside them is read.
         EXPECT_EQ(Actor(b).posX, 0.0f);
         EXPECT_EQ(Actor(b).posY, 2.0f);
     }},
    {"StarWordKeptAsGiven", R"({"pages":[{"timestamps":[{"starWord":"yes"},{"starWord":"Yes"},{}]}]})",
     [](const StoryBookJson& b) {
         const auto& stamps = *b.pages->at(0)->timestamps;
         // Reading does not judge the word: "yes" arrives unchanged, though only "Yes" marks a
         // star word when the page is built.
         EXPECT_EQ(stamps[0]->starWord, "yes");
         EXPECT_EQ(stamps[1]->starWord, "Yes");
         EXPECT_FALSE(stamps[2]->starWord.has_value());
     }},
    {"AbsentArraysAreAbsent", R"({"pages":[{}]})",
     [](const StoryBookJson& b) {
         const auto& page = *b.pages->at(0);
         // Optional values keep a key that was not written apart from one written as an empty
         // array, which the next row shows.
         EXPECT_FALSE(page.gameObjects.has_value());
         EXPECT_FALSE(page.texts.has_value());
         EXPECT_FALSE(page.timestamps.has_value());
         EXPECT_FALSE(page.triggers.has_value());
         EXPECT_FALSE(page.audioFile.has_value());
         EXPECT_FALSE(page.audio);
     }},
    {"EmptyArraysArePresentAndEmpty",
     R"({"pages":[{"gameObjects":[],"texts":[],"timestamps":[],"triggers":[]}]})",
     [](const StoryBookJson& b) {
         const auto& page = *b.pages->at(0);
         // Tests that all four arrays are present before looking into them.
         ASSERT_TRUE(page.gameObjects && page.texts && page.timestamps && page.triggers);
         EXPECT_TRUE(page.gameObjects->empty());
         EXPECT_TRUE(page.triggers->empty());
     }},
    {"NoPagesKeyVersusNoPages", R"({"id":3,"pages":[]})",
     [](const StoryBookJson& b) {
         // A book whose page list is empty is still a valid book, with a list that can be walked.
         ASSERT_TRUE(b.pages);
         EXPECT_TRUE(b.pages->empty());
     }},
    {"AbsentAndEmptyStringsDiffer",
     R"({"pages":[{"gameObjects":[{"label":""},{"tag":"cat","destroyOnCollision":"NIL"}]}]})",
     [](const StoryBookJson& b) {
         const auto& actors = *b.pages->at(0)->gameObjects;
         // An empty label is a value; a label that was never written is none.
         EXPECT_EQ(actors[0]->label, "");
         EXPECT_FALSE(actors[0]->tag.has_value());
         EXPECT_FALSE(actors[0]->destroyOnCollision.has_value());
         EXPECT_EQ(actors[1]->tag, "cat");
         // "NIL" is kept as ordinary text and is not turned into an absent value.
         EXPECT_EQ(actors[1]->destroyOnCollision, "NIL");
     }},
    {"NullReadsAsAbsent",
     R"({"fontColor":null,"pages":[{"texts":null,"gameObjects":[null,{"label":null}]}]})",
     [](const StoryBookJson& b) {
         EXPECT_FALSE(b.fontColor.has_value());
         const auto& page = *b.pages->at(0);
         EXPECT_FALSE(page.texts.has_value());
         // The null actor keeps its place as an empty pointer, so the one after it is still at
         // index 1. Code that walks such a list has to test each entry.
         ASSERT_EQ(page.gameObjects->size(), 2u);
         EXPECT_FALSE(page.gameObjects->at(0));
         EXPECT_FALSE(page.gameObjects->at(1)->label.has_value());
     }},
    {"InMemoryOnlyKeysIgnored",
     R"({"pages":[{"Show":true,"gameObjects":[{"Show":true,"ImageIndex":4,"AnimationsID":[1,2],"editorImageObject":{}}],
        "timestamps":[{"IsPlaying":true,"AudioData":[0.5],"AudioClip":"x"}],
        "triggers":[{"showPrompts":true,"showInvokers":true,"EditorFields":[{}],"PerformanceParams":{"AllowInterrupt":false},
                     "invokers":[{"showVars":true}]}]}]})",
     [](const StoryBookJson& b) {
         // These members are filled while the program runs. The text gives each of them a value,
         // some of them of a shape that would not fit, and the records still hold their initial
         // state.
         EXPECT_FALSE(b.pages->at(0)->Show);
         EXPECT_FALSE(Actor(b).Show);
         // The text says 4; the initial 0 shows that it was not read.
         EXPECT_EQ(Actor(b).ImageIndex, 0);
         EXPECT_FALSE(Actor(b).AnimationsID.has_value());
         EXPECT_FALSE(Stamp(b).IsPlaying);
         EXPECT_FALSE(Stamp(b).AudioData.has_value());
         EXPECT_FALSE(Trigger(b).showPrompts);
         EXPECT_FALSE(Trigger(b).EditorFields.has_value());
         EXPECT_FALSE(Trigger(b).PerformanceParams);
         EXPECT_FALSE(Trigger(b).invokers->at(0)->showVars);
     }},
    {"UnknownKeysIgnored",
     R"({"id":7,"title":{"deep":[1,{"x":2}]},"pages":[{"colour":"red","texts":[{"text":"a cat","size":3}]}]})",
     [](const StoryBookJson& b) {
         // The unknown title holds nested arrays and objects, and skipping it does not disturb the
         // keys that follow.
         EXPECT_EQ(b.id, 7);
         EXPECT_EQ(b.pages->at(0)->texts->at(0)->text, "a cat");
     }},
    {"EveryActorKey",
     R"({"pages":[{"gameObjects":[{"id":2,"tag":"t","posX":1.5,"posY":-2,"posZ":3,"scaleX":0.5,"scaleY":2,
        "rotX":10,"rotY":20,"rotZ":-90,"orderInLayer":4,"imageName":"cat","inText":true,"label":"Cat",
        "draggable":true,"Animations":["cat-walk","cat-sit"],
        "anim":[{"animName":"w","secPerFrame":[0.1,0.2],"sequences":[{"noOfLoops":2,"movable":{"speed":3}}]}]}]}]})",
     [](const StoryBookJson& b) {
         // Gives the actor many keys at once, so a key bound to the wrong member shows up as a
         // swapped value.
         const auto& a = Actor(b);
         EXPECT_EQ(a.id, 2);
         EXPECT_EQ(a.posX, 1.5f);
         EXPECT_EQ(a.posY, -2.0f);
         EXPECT_EQ(a.scaleX, 0.5f);
         EXPECT_EQ(a.rotZ, -90.0f);
         EXPECT_EQ(a.orderInLayer, 4);
         EXPECT_EQ(a.imageName, "cat");
         EXPECT_TRUE(a.inText);
         EXPECT_TRUE(a.draggable);
         EXPECT_EQ(a.Animations, (std::vector<std::string>{"cat-walk", "cat-sit"}));
         // The JSON numbers are narrowed to float, which gives the same values as the literals
         // 0.1f and 0.2f, so exact comparison works.
         EXPECT_EQ(a.anim->at(0)->secPerFrame, (std::vector<float>{0.1f, 0.2f}));
         EXPECT_EQ(a.anim->at(0)->sequences->at(0)->movable->speed, 3.0f);
     }},
    {"EveryTriggerKey",
     R"({"pages":[{"triggers":[{"stanzaID":1,"type":3,"prompts":[0,1,4],"timing":0.5,"sceneObjectId":2,
        "invokers":[null,{"invokerType":1,"invokerID":-1,"symmetricallyPaired":true}],"Params":"{\"duration\":2}"}]}]})",
     [](const StoryBookJson& b) {
         const auto& t = Trigger(b);
         EXPECT_EQ(static_cast<int>(t.type), 3); // not Deactivate: kept as read
         // The numbers 0, 1 and 4 become Click, PairedClick and AutoPlay in the order written.
         EXPECT_EQ(t.prompts, (std::vector<PromptType>{PromptType::Click, PromptType::PairedClick,
                                                       PromptType::AutoPlay}));
         EXPECT_EQ(t.sceneObjectId, 2);
         ASSERT_EQ(t.invokers->size(), 2u);
         // As with actors, a null invoker stays in the list as an empty pointer, and the real one
         // keeps index 1.
         EXPECT_FALSE(t.invokers->at(0));
         EXPECT_EQ(t.invokers->at(1)->invokerType, TriggerInvokerType::Actor);
         // A negative number is read as it stands; the parser sets no lower limit here.
         EXPECT_EQ(t.invokers->at(1)->invokerID, -1);
         EXPECT_TRUE(t.invokers->at(1)->symmetricallyPaired);
         // One level of escaping is gone, but the content is still text; ParseParams turns it into
         // a record later.
         EXPECT_EQ(t.Params, R"({"duration":2})");
     }},
    {"IntegralFloatIsAnInteger", R"({"id":12.0,"textFontSize":40,"textStartPositionY":120.5})",
     [](const StoryBookJson& b) {
         // 12.0 has no fraction and is accepted for an integer, whereas 1.5 is refused in the
         // failure table. The plain 40 and the fractional 120.5 show both kinds of number beside
         // it.
         EXPECT_EQ(b.id, 12);
         EXPECT_EQ(b.textFontSize, 40);
         EXPECT_EQ(b.textStartPositionY, 120.5f);
     }},
};

// The test framework accepts only letters, digits and underscores in these names and wants each
// one once, which is why the rows are named without spaces.
INSTANTIATE_TEST_SUITE_P(Book, ReadingRules, testing::ValuesIn(kReadingCases),
                         [](const auto& param) { return std::string(param.param.name); });

// One row of the failure table: a text that must be refused and a part of the message it must
// give.
struct FailureCase {
    const char* name;
    const char* json;
    const char* where; // must appear in the message
};

class FailingTexts : public testing::TestWithParam<FailureCase> {};

TEST_P(FailingTexts, FailWithAMessageThatSaysWhere) {
    // Refusal is returned as a result with a message, not thrown, so the test needs no exception
    // handling.
    auto book = BookJsonMapper::ParseStoryBook(GetParam().json);
    EXPECT_FALSE(book);
    EXPECT_NE(book.error().find(GetParam().where), std::string::npos) << book.error();
}

// Opened for reading, a text fails as it does parsed whole: at once when the part around its
// pages is at fault, else at the first page asked for that cannot be read, in the same words.
TEST_P(FailingTexts, FailInTheSameWordsWhenTheirPagesAreReadOneByOne) {
    const std::string text = GetParam().json;
    auto book = BookJsonMapper::OpenStoryBook(std::make_shared<const std::string>(text), nullptr, nullptr);
    std::string failure = book ? "" : book.error();
    for (std::size_t i = 0; book && book->pages && i < book->pages->size() && failure.empty(); ++i)
        if (!(*book->pages)[i] && book->pages->Failure(i)) failure = *book->pages->Failure(i);
    EXPECT_EQ(failure, BookJsonMapper::ParseStoryBook(text).error());
}

// Arrays nested far deeper than any book; the parse stops before building them.
const std::string kNestedTooDeep = R"({"pages":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
const std::string kTooDeepInAPage =
    R"({"pages":[{},{"texts":)" + std::string(70, '[') + std::string(70, ']') + "}]}";

const FailureCase kFailureCases[] = {
    {"NestedTooDeep", kNestedTooDeep.c_str(), "nested deeper than the limit of 64 levels"},
    {"NotJson", R"({"id": 1,, })", "byte 10"},
    {"Truncated", R"({"pages":[{"texts":[)", "not valid JSON"},
    {"Empty", "", "byte 1"},
    {"RootIsAnArray", "[1,2]", "(root): expected an object, found array"},
    {"NumberAsString", R"({"pages":[{},{"gameObjects":[{},{"posX":"left"}]}]})",
     "pages[1].gameObjects[1].posX: expected a number, found string \"left\""},
    {"FractionForAnInteger", R"({"id":1.5})", "id: expected an integer"},
    {"IntegerOutOfRange", R"({"textFontSize":4294967296})", "textFontSize: expected a 32-bit integer"},
    {"PagesNotAnArray", R"({"pages":{}})", "pages: expected an array, found object"},
    {"PageNotAnObject", R"({"pages":[3]})", "pages[0]: expected an object, found number"},
    {"BoolAsNumber", R"({"pages":[{"texts":[{"customPosition":1}]}]})", "pages[0].texts[0].customPosition"},
    {"NullAnimationName", R"({"pages":[{"gameObjects":[{"Animations":["a",null]}]}]})",
     "pages[0].gameObjects[0].Animations[1]: expected a string, found null"},
    {"ParamsNotAString", R"({"pages":[{"triggers":[{"Params":{"duration":2}}]}]})",
     "pages[0].triggers[0].Params"},
    // Where a page's own parse stops, counted from the start of the whole text.
    {"NotJsonInALaterPage", "{\"id\": 2,\n \"pages\": [{},\n  {\"texts\": [{\"text\": \"a\"}, , {}]}]}",
     "byte 54: parse error at line 3, column 29"},
    {"NotJsonAfterTheFirstLine", "{\"pages\": [{}, {\"texts\":\n [tru]}]}", "line 2, column 6"},
    {"NoCommaBetweenPages", R"({"pages":[{} {}]})", "byte 14"},
    {"PageIsABrokenNumber", R"({"pages":[{},1e]})", "invalid number"},
    {"TooDeepInAPage", kTooDeepInAPage.c_str(), "nested deeper than the limit of 64 levels"},
    {"TextAfterTheBook", R"({"pages":[{}]} x)", "byte 16"},
    {"TwoPagesKeys", R"({"pages":[{}],"pages":[{"pageNumber":"x"}]})",
     "pages[0].pageNumber: expected an integer"},
};

INSTANTIATE_TEST_SUITE_P(Book, FailingTexts, testing::ValuesIn(kFailureCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Pins down that the lists hold shared pointers: a change made through one holder is seen by every
// other.
TEST(BookRecords, AreSharedNotCopied) {
    auto book = ParseOrFail(R"({"pages":[{"gameObjects":[{"posX":1}],"texts":[{"text":"a"}]}]})");
    // What a built actor and stanza keep: the records themselves.
    std::shared_ptr<GameObjectClass> actorRecord = book->pages->at(0)->gameObjects->at(0);
    // A second pointer to the same record, so the writes below go into the book itself.
    std::shared_ptr<TextClass> stanzaRecord = book->pages->at(0)->texts->at(0);
    actorRecord->posX = 5;
    stanzaRecord->text = "b";
    EXPECT_EQ(Actor(*book).posX, 5.0f);
    EXPECT_EQ(book->pages->at(0)->texts->at(0)->text, "b");
}

// pageNumber does not identify a page. Pages are told apart by their place in the list, and a
// repeated number neither merges nor replaces them.
TEST(BookRecords, TwoPagesWithOnePageNumberAreTwoPages) {
    auto book = ParseOrFail(R"({"pages":[{"pageNumber":1,"script":"GSManager"},{"pageNumber":1}]})");
    ASSERT_EQ(book->pages->size(), 2u);
    // Compares the pointers, so two records with equal content would still count as two.
    EXPECT_NE(book->pages->at(0), book->pages->at(1));
    EXPECT_EQ(book->pages->at(0)->script, "GSManager");
    EXPECT_FALSE(book->pages->at(1)->script.has_value());
}

// A check of the text walks the tree the records came from; a text that gives no book gives no tree.
TEST(BookRecords, HandOverTheTreeTheyWereReadFromOnlyWhenTheyAreRead) {
    const std::string text = R"({"pages":[{"gameObjects":[{"posx":1}]}],"id":3})";
    int calls = 0;
    auto book = BookJsonMapper::ParseStoryBook(text, [&](const nlohmann::json& document) {
        ++calls;
        EXPECT_EQ(document, nlohmann::json::parse(text));
    });
    ASSERT_TRUE(book) << book.error();
    EXPECT_EQ(book->id, 3);
    EXPECT_EQ(calls, 1);

    for (const char* failing : {R"({"pages":5})", R"({"pages":[)", ""}) {
        auto none = BookJsonMapper::ParseStoryBook(failing, [&](const nlohmann::json&) { ++calls; });
        EXPECT_FALSE(none) << failing;
    }
    EXPECT_EQ(calls, 1);
}

// Params texts: each record's initial values, the keys it reads, and the texts that give none.
TEST(ParamsRecords, EmptyObjectGivesInitialValues) {
    // An object without keys is a valid text, unlike the empty string, which gives no record in
    // the test further down.
    auto scale = BookJsonMapper::ParseParams<ScaleParams>(std::string("{}"));
    ASSERT_TRUE(scale);
    // The initial duration is 1 and not 0, so a text that leaves it out still describes a change
    // that takes time.
    EXPECT_EQ(scale->duration, 1.0f);
    EXPECT_EQ(scale->speed, 0.0f);
    // Interrupting is allowed unless the text forbids it, while the other switches begin as false.
    EXPECT_TRUE(scale->AllowInterrupt);
    EXPECT_FALSE(scale->Reset);
    EXPECT_FALSE(scale->YoYo);
    EXPECT_EQ(scale->EndValues, glm::vec3(0.0f));
    EXPECT_TRUE(scale->InvokerList.empty());
    EXPECT_FALSE(scale->OnComplete);

    auto highlight = BookJsonMapper::ParseParams<HighlightParams>(std::string(R"({"duration":0.5})"));
    // A text with one key changes only that value: duration becomes 0.5 and ScaleMultiplier keeps
    // its 1.5.
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->ScaleMultiplier, 1.5f);
    EXPECT_EQ(highlight->duration, 0.5f);

    auto navigation = BookJsonMapper::ParseParams<NavigationParams>(std::string("{}"));
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->pageNumber, 0);
    EXPECT_FALSE(navigation->deactivateNextButton);

    auto animation = BookJsonMapper::ParseParams<SpriteAnimationParams>(std::string("{}"));
    ASSERT_TRUE(animation);
    // There is no default animation; the missing name can be told from an empty one.
    EXPECT_FALSE(animation->AnimationName.has_value());
}

TEST(ParamsRecords, ReadEveryKeyOfTheirRecordAndItsBases) {
    // Every value differs from the initial one, so a key that was not read cannot pass by chance.
    auto move = BookJsonMapper::ParseParams<MoveParams>(std::string(
        R"({"AllowInterrupt":false,"duration":2,"speed":3,"Reset":true,"YoYo":true,"EndValues":{"x":1,"y":-2}})"));
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->AllowInterrupt);
    EXPECT_EQ(move->duration, 2.0f);
    EXPECT_EQ(move->speed, 3.0f);
    EXPECT_TRUE(move->Reset);
    EXPECT_TRUE(move->YoYo);
    // The z that was left out stays 0, so a movement in the plane needs only x and y.
    EXPECT_EQ(move->EndValues, glm::vec3(1, -2, 0));

    auto highlight = BookJsonMapper::ParseParams<HighlightParams>(std::string(R"({"ScaleMultiplier":2})"));
    EXPECT_EQ(highlight->ScaleMultiplier, 2.0f);
    auto navigation = BookJsonMapper::ParseParams<NavigationParams>(
        std::string(R"({"pageNumber":3,"deactivateNextButton":true})"));
    EXPECT_EQ(navigation->pageNumber, 3);
    EXPECT_TRUE(navigation->deactivateNextButton);
    auto animation =
        BookJsonMapper::ParseParams<SpriteAnimationParams>(std::string(R"({"AnimationName":"bird-fly"})"));
    EXPECT_EQ(animation->AnimationName, "bird-fly");
}

TEST(ParamsRecords, IgnoreCodeOnlyAndMiscasedKeys) {
    // StartValues, InvokerList and OnComplete are members set by code, allowInterrupt and Duration
    // are in the wrong case, and ScaleMultiplier belongs to HighlightParams. Each is ignored, even
    // where its value has the wrong shape.
    auto rotate = BookJsonMapper::ParseParams<RotateParams>(std::string(
        R"({"StartValues":{"x":9},"InvokerList":[1],"OnComplete":"x","allowInterrupt":false,"Duration":5,
            "ScaleMultiplier":3})"));
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->StartValues, glm::vec3(0.0f));
    EXPECT_TRUE(rotate->InvokerList.empty());
    EXPECT_TRUE(rotate->AllowInterrupt);
    // Still the initial 1, not the 5 written under "Duration".
    EXPECT_EQ(rotate->duration, 1.0f);
}

TEST(ParamsRecords, TextsThatYieldNoRecord) {
    // In order: no text, an empty text, valid JSON that is not an object, text that is not JSON,
    // and objects in which a known key has a value of the wrong type. The fifth is a JSON string
    // that merely contains braces, so it is not an object either.
    const std::optional<std::string> texts[] = {std::nullopt,
                                                "",
                                                "[1]",
                                                "3",
                                                "\"{}\"",
                                                "not json",
                                                R"({"duration":"long"})",
                                                R"({"EndValues":[1,2,3]})"};
    // All of them end the same way, without a record and with a reason that can be shown to the
    // book's writer.
    for (const auto& text : texts) {
        auto move = BookJsonMapper::ParseParams<MoveParams>(text);
        EXPECT_FALSE(move) << text.value_or("(absent)");
        EXPECT_FALSE(move.error().empty());
    }
}

// What the editor offers is what a book's text sets: every offered scalar field, written under its
// name in a trigger's Params, is read into the record where the editor finds it again.
template <typename Record> void ExpectOfferedFieldsAreReadFromTheirKeys() {
    using Vellora::BookBuilder::FieldTable;
    // Counts the fields really tried, so that a table with nothing to offer cannot pass by
    // skipping every entry.
    int checked = 0;
    for (const auto& field : FieldTable::Of<Record>()) {
        // Only fields marked for the editor are promised to be readable from a book's text.
        if (!field->Expose) continue;
        nlohmann::json value;
        // Picks a value the field's type can hold and that is unlikely to be its initial one. 7.25
        // has an exact binary form, so it comes back equal. Other types, such as vectors, are left
        // out of this check.
        if (field->FieldType == typeid(float))
            value = 7.25;
        else if (field->FieldType == typeid(int))
            value = 3;
        else if (field->FieldType == typeid(bool))
            value = true;
        else if (field->FieldType == typeid(std::string))
            value = "walk";
        else
            continue;
        // Builds an object with the one key, for example {"duration":7.25}, and reads it as a
        // trigger's Params would be read.
        auto record = BookJsonMapper::ParseParams<Record>(nlohmann::json{{field->Name, value}}.dump());
        ASSERT_TRUE(record) << field->Name << ": " << record.error();
        // Read back through the same description, so the name in the table and the member it
        // reaches are checked together.
        const std::any read = field->Get(*record);
        // The JSON value's type tells which cast to use. any_cast throws when the description
        // returns another type than it declares, and that fails the test too.
        if (value.is_number_float())
            EXPECT_EQ(std::any_cast<float>(read), 7.25f) << field->Name;
        else if (value.is_number_integer())
            EXPECT_EQ(std::any_cast<int>(read), 3) << field->Name;
        else if (value.is_boolean())
            EXPECT_TRUE(std::any_cast<bool>(read)) << field->Name;
        else
            EXPECT_EQ(std::any_cast<std::string>(read), "walk") << field->Name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(BookBuilderMarkers, WhatTheEditorOffersIsWhatTheBookReads) {
    // One call for each record type. A fatal failure inside leaves only that call, and the next
    // types are still checked.
    ExpectOfferedFieldsAreReadFromTheirKeys<HighlightParams>();
    ExpectOfferedFieldsAreReadFromTheirKeys<MoveParams>();
    ExpectOfferedFieldsAreReadFromTheirKeys<ScaleParams>();
    ExpectOfferedFieldsAreReadFromTheirKeys<RotateParams>();
    ExpectOfferedFieldsAreReadFromTheirKeys<NavigationParams>();
    ExpectOfferedFieldsAreReadFromTheirKeys<SpriteAnimationParams>();
    // A type without descriptions gives an empty table, not an error.
    EXPECT_TRUE(Vellora::BookBuilder::FieldTable::Of<int>().empty());

    // The animation's name is picked from the bundle's animations.
    const auto& animation = Vellora::BookBuilder::FieldTable::Of<SpriteAnimationParams>();
    // Relies on the record's own field standing last in its table; a field added behind it would
    // move this check.
    ASSERT_EQ(animation.back()->Name, "AnimationName");
    ASSERT_TRUE(animation.back()->Custom);
    // The type tells the editor which kind of asset to offer, although the field itself holds only
    // a name.
    EXPECT_EQ(animation.back()->Custom->CustomFieldType, std::type_index(typeid(engine::SpriteAnimation)));
    EXPECT_FALSE(animation.back()->Expose->InspectorLabel.has_value());
}

TEST(BookBuilderMarkers, PropertyFieldReadsAndWritesItsRecord) {
    using namespace Vellora::BookBuilder;
    // Without a record and a description it can be asked anything: reading gives an empty value,
    // and writing reports false.
    PropertyField empty;
    EXPECT_FALSE(empty.GetValue().has_value());
    EXPECT_FALSE(empty.SetValue(1.0f));
    EXPECT_FALSE(empty.HasFlag());

    auto record = std::make_shared<HighlightParams>();
    // Takes the last description in the table, which is ScaleMultiplier, as the value 1.5 below
    // confirms.
    PropertyField multiplier(record, FieldTable::Of<HighlightParams>().back());
    EXPECT_EQ(std::any_cast<float>(multiplier.GetValue()), 1.5f);
    EXPECT_TRUE(multiplier.SetValue(2.5f));
    // The write reaches the record shared with the caller, not a copy held by the field.
    EXPECT_EQ(record->ScaleMultiplier, 2.5f);
    // The type has to match exactly: a string is refused with false and is not converted to a
    // number.
    EXPECT_FALSE(multiplier.SetValue(std::string("3")));
    EXPECT_FALSE(multiplier.HasFlag());

    // A description of another record's field reads nothing from this one.
    PropertyField foreign(std::make_shared<MoveParams>(), FieldTable::Of<HighlightParams>().back());
    // The description belongs to HighlightParams and the record is a MoveParams, so the read gives
    // an empty value instead of reaching into the wrong type.
    EXPECT_FALSE(foreign.GetValue().has_value());
}

} // namespace
