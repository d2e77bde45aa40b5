/*
 * Pins what JsonHelper's three cutting functions return for small JSON texts, including the
 * results that come from scanning text instead of parsing it. Rows of the first table feed one
 * text and key to both GetJsonObject and GetJsonObjects; rows of the second go to
 * GetJsonObjectArray. A LogCapture set up before the calls shows that an ordinary miss is silent,
 * while a key that is no valid expression is logged.
 */
#include "book/JsonHelper.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using engine::LogCapture;
using engine::LogLevel;
using Texts = std::vector<std::string>;

namespace {

// When both expectations are set, first equals the first element of all. They part when a later
// object is unclosed: {"k": {"n": 1}, "k": {"n": 2 still gives {"n": 1} as first, but nullopt for
// the list.
struct ObjectCase {
    const char* name;
    std::string text;
    std::string key;
    std::optional<std::string> first; // GetJsonObject
    std::optional<Texts> all;         // GetJsonObjects
};

// GoogleTest prints a failing parameter through this operator. It has to stay in the namespace of
// its type to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ObjectCase& c) {
    return out << c.name;
}

class JsonObjectTest : public ::testing::TestWithParam<ObjectCase> {};

} // namespace

TEST_P(JsonObjectTest, CutsTheObjectsStoredUnderTheKey) {
    const ObjectCase& c = GetParam();
    LogCapture log;
    EXPECT_EQ(JsonHelper::GetJsonObject(c.text, c.key), c.first);
    EXPECT_EQ(JsonHelper::GetJsonObjects(c.text, c.key), c.all);
    // Calling front() is fine here because GoogleTest evaluates the message only after the
    // expectation failed, when at least one line exists.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

// Braces count even inside quotes: in {"text": "a}b", "n": 1} the depth goes to 1 and returns to 0
// at the brace in the string, so the cut ends there. With "{" as the string the depth reaches 2
// and ends at 1, which gives nullopt. The names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonObjectTest,
    ::testing::Values(
        ObjectCase{"NestedObjectsStayInside",
                   R"({"title": {"a": {"x": 1}, "b": {"y": {"z": 2}}}, "after": {"c": 3}})", "title",
                   R"({"a": {"x": 1}, "b": {"y": {"z": 2}}})",
                   Texts{R"({"a": {"x": 1}, "b": {"y": {"z": 2}}})"}},
        ObjectCase{"WhiteSpaceAndLineBreaksAroundTheColon", "{\"title\" \r\n\t:\n   {\"a\": 1}}", "title",
                   R"({"a": 1})", Texts{R"({"a": 1})"}},
        ObjectCase{"KeyTwice", R"({"title": {"n": 1}, "more": 0, "title": {"n": 2}})", "title", R"({"n": 1})",
                   Texts{R"({"n": 1})", R"({"n": 2})"}},
        ObjectCase{"KeyNestedInItsOwnObjectIsFoundToo", R"({"a": {"a": {"n": 1}}})", "a",
                   R"({"a": {"n": 1}})", Texts{R"({"a": {"n": 1}})", R"({"n": 1})"}},
        ObjectCase{"BraceInAStringEndsTheObjectEarly", R"({"title": {"text": "a}b", "n": 1}})", "title",
                   R"({"text": "a})", Texts{R"({"text": "a})"}},
        ObjectCase{"BraceInAStringRunsToTheEnd", R"("title": {"text": "{"})", "title", std::nullopt,
                   std::nullopt},
        ObjectCase{"UnbalancedBraces", R"({"title": {"a": {"b": 1})", "title", std::nullopt, std::nullopt},
        ObjectCase{"SecondOccurrenceUnbalancedSpoilsTheList", R"({"k": {"n": 1}, "k": {"n": 2)", "k",
                   R"({"n": 1})", std::nullopt},
        ObjectCase{"TextEndsRightAfterTheBrace", R"({"title": {)", "title", std::nullopt, std::nullopt},
        ObjectCase{"NoSuchKey", R"({"title": {"a": 1}})", "author", std::nullopt, std::nullopt},
        ObjectCase{"KeysAreCaseSensitive", R"({"Title": {"a": 1}})", "title", std::nullopt, std::nullopt},
        ObjectCase{"ValueIsNotAnObject", R"({"title": "x", "n": {"a": 1}})", "title", std::nullopt,
                   std::nullopt},
        ObjectCase{"KeyKeepsItsExpressionMeaning", R"({"title": {"a": 1}, "tile": {"b": 2}})", "ti.?le",
                   R"({"a": 1})", Texts{R"({"a": 1})", R"({"b": 2})"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The parenthesis in the key is never closed. Three warnings for three calls show that each
// function catches this itself.
TEST(JsonHelperTest, KeyThatIsNoValidExpressionGivesNoneWithAWarning) {
    const std::string text = R"({"ti(le": {"a": 1}})";
    LogCapture log;
    EXPECT_EQ(JsonHelper::GetJsonObject(text, "ti(le"), std::nullopt);
    EXPECT_EQ(JsonHelper::GetJsonObjects(text, "ti(le"), std::nullopt);
    EXPECT_EQ(JsonHelper::GetJsonObjectArray(text, "ti(le"), std::nullopt);
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 3u);
}

// Positions 0 and 1 stand before an "x", and each result is the text from there to the closing
// brace with a "{" in front: {xx}, then {x}. The search has to step on after an empty match to
// reach an end.
TEST(JsonHelperTest, KeyThatMatchesEmptyTextDoesNotLoop) {
    // The lookahead alternative matches nothing at every position before an "x".
    EXPECT_EQ(JsonHelper::GetJsonObjects("xx}", "|(?=x)|"), (Texts{"{xx}", "{x}"}));
}

namespace {

// A nullopt also stands for an array that holds no object; no row expects an empty list.
struct ArrayCase {
    const char* name;
    std::string text;
    std::optional<Texts> objects; // GetJsonObjectArray(text, "pages")
};

std::ostream& operator<<(std::ostream& out, const ArrayCase& c) {
    return out << c.name;
}

class JsonObjectArrayTest : public ::testing::TestWithParam<ArrayCase> {};

} // namespace

TEST_P(JsonObjectArrayTest, CutsTheObjectsOfTheArray) {
    const ArrayCase& c = GetParam();
    LogCapture log;
    EXPECT_EQ(JsonHelper::GetJsonObjectArray(c.text, "pages"), c.objects);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

// Elements that are not objects are skipped between objects, yet a number as the first element
// gives nullopt for the whole array. An unclosed array or object also discards the objects cut
// before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonObjectArrayTest,
    ::testing::Values(
        ArrayCase{
            "ThreeObjectsWithAStringBetween",
            "{\"pages\": [ {\"n\": 1},\n   {\"n\": {\"m\": 2}} , \"skip me\", 7, {\"n\": 3} ], \"x\": 1}",
            Texts{R"({"n": 1})", R"({"n": {"m": 2}})", R"({"n": 3})"}},
        ArrayCase{"WhiteSpaceAndLineBreaksBeforeTheFirstObject", "{\"pages\"\n :\r\n [\n\t {\"n\": 1}]}",
                  Texts{R"({"n": 1})"}},
        ArrayCase{"ArraysInsideTheObjectsAreTheirs", R"({"pages": [{"list": [1, [2]]}, {"n": 2}], "z": [])",
                  Texts{R"({"list": [1, [2]]})", R"({"n": 2})"}},
        ArrayCase{"OnlyTheFirstArray", R"({"pages": [{"n": 1}], "pages": [{"n": 2}]})", Texts{R"({"n": 1})"}},
        ArrayCase{"ArrayWithoutItsClosingBracket", R"({"pages": [{"n": 1}, {"n": 2})", std::nullopt},
        ArrayCase{"UnbalancedObjectInTheArray", R"({"pages": [{"n": 1}, {"n": 2])", std::nullopt},
        ArrayCase{"EmptyArray", R"({"pages": []})", std::nullopt},
        ArrayCase{"FirstElementIsNoObject", R"({"pages": [1, {"n": 1}]})", std::nullopt},
        ArrayCase{"ValueIsAnObject", R"({"pages": {"n": 1}})", std::nullopt},
        ArrayCase{"NoSuchKey", R"({"page": [{"n": 1}]})", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });
