/*
 * Checks UI text measuring and layout: words that size themselves to their text, fitters, vertical
 * groups, the real font, and components built by name from JSON. The layout tests set text and
 * switches first and then call ForceRebuildLayoutImmediate, as nothing is resized until that call.
 * A fixed font metric makes their expected sizes plain arithmetic on characters and lines. The
 * font and registry tests stand outside the fixture and set up what they need themselves.
 */
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/TtfFontMetric.h"
#include "engine/ui/UiComponentTypes.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/MainCamera.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A canvas with one stanza rect under it; every character is 10 wide and every line 20 high.
class TextLayoutTest : public ::testing::Test {
protected:
    // The page callback builds the objects during LoadSceneNow, so the stanza can be found only
    // after it.
    void SetUp() override {
        driver.engine.RegisterScene("page", [](Scene& scene) {
            testsupport::AddMainCamera(scene);
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<Canvas>();
            canvas.CreateChild("stanza").UseTransform<RectTransform>();
        });
        driver.engine.LoadSceneNow("page");
        stanza = driver.engine.Find("stanza");
    }

    // A word as the page builder makes one: a text that sizes its rect to its text.
    RectTransform& AddWord(const std::string& word) {
        auto& object = stanza->CreateChild("Text_" + word);
        auto& text = object.AddComponent<Text>();
        text.text = word;
        text.fontSize = 30;
        auto& fitter = object.AddComponent<ContentSizeFitter>();
        // Both axes follow the text, but only when a rebuild runs; the returned rect keeps its
        // starting size until the caller forces one.
        fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        auto& group = object.AddComponent<VerticalLayoutGroup>();
        group.childControlHeight = true;
        group.childControlWidth = true;
        text.alignment = TextAnchor::UpperLeft;
        return text.rectTransform();
    }

    // Declared before the driver, so the metric is in place before the engine exists and goes away
    // after it. It takes no account of font size: "Hi" at size 30 still measures 20 x 20.
    ScopedFontMetric fixed{std::make_shared<FixedFontMetric>(10.0f, 20.0f)};
    HeadlessDriver driver;
    GameObject* stanza = nullptr;
};

} // namespace

TEST_F(TextLayoutTest, WordsLaidLeftToRightWithAGapSitAtTheirLeftEdgePlusHalfTheirWidth) {
    float width = 0;
    std::vector<glm::vec2> placed;
    for (const std::string word : {"abcdefghij", "abcde"}) {
        RectTransform& rect = AddWord(word);
        rect.SetAnchoredPosition({width, 0});
        // With the pivot in the middle, an anchored x of left edge plus half the width puts the
        // word's left edge where the last gap ended.
        rect.SetPivot({0.5f, 0.5f});
        // The width read below is right only after this rebuild. The first word's 100 equals the
        // starting size, so it is the second word, 5 x 10 = 50 wide, that shows the fitter has
        // run.
        LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        const float w = rect.rect().width;
        rect.SetAnchoredPosition({width + w * 0.5f, 0});
        LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        // The next word starts one gap of 30 further on: 0 + 100 + 30 = 130. The second word's
        // centre is then 130 + 25 = 155 and the final width 130 + 50 + 30 = 210.
        width += rect.rect().width + 30;
        placed.push_back(rect.anchoredPosition());
    }
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], glm::vec2(50, 0));
    EXPECT_EQ(placed[1], glm::vec2(155, 0));
    EXPECT_FLOAT_EQ(width, 210);
    // The anchored x is the local x under a stanza whose anchors sit at its own origin.
    EXPECT_FLOAT_EQ(stanza->child(1).transform().localPosition().x, 155);
}

TEST_F(TextLayoutTest, ContentSizeFitterTakesThePreferredSizeInsideTheRebuildCall) {
    using Fit = ContentSizeFitter::FitMode;
    struct Case {
        Fit horizontal, vertical;
        // Expected size from a start of 100 x 100. "Hello" prefers 5 x 10 = 50 by one line of 20,
        // an unconstrained axis keeps its 100, and the minimum size of a text is 0.
        glm::vec2 size;
    };
    for (const Case& c : {Case{Fit::PreferredSize, Fit::PreferredSize, {50, 20}},
                          Case{Fit::PreferredSize, Fit::Unconstrained, {50, 100}},
                          Case{Fit::Unconstrained, Fit::PreferredSize, {100, 20}},
                          Case{Fit::MinSize, Fit::MinSize, {0, 0}}}) {
        auto& object = stanza->CreateChild("Text_Hello");
        auto& text = object.AddComponent<Text>();
        text.text = "Hello";
        auto& fitter = object.AddComponent<ContentSizeFitter>();
        fitter.horizontalFit = c.horizontal;
        fitter.verticalFit = c.vertical;
        RectTransform& rect = text.rectTransform();
        EXPECT_EQ(rect.rect().size(), glm::vec2(100, 100)); // nothing changes before a rebuild
        LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        EXPECT_EQ(rect.rect().size(), c.size);
    }

    // A new text is measured again on the next rebuild.
    RectTransform& word = AddWord("Hi");
    LayoutRebuilder::ForceRebuildLayoutImmediate(word);
    EXPECT_EQ(word.sizeDelta(), glm::vec2(20, 20));
    // The longest line sets the width: "second line" has 11 characters, so 110, and two lines make
    // 40. The size measured for "Hi" must not be reused.
    word.gameObject().GetComponent<Text>()->text = "Hi there\nsecond line";
    LayoutRebuilder::ForceRebuildLayoutImmediate(word);
    EXPECT_EQ(word.sizeDelta(), glm::vec2(110, 40));
}

TEST_F(TextLayoutTest, VerticalLayoutGroupSizesOrOnlyPlacesItsChildrenByItsSwitches) {
    struct Case {
        const char* name;
        bool controlWidth, controlHeight;
        // Positions are child centres measured from the group's top left corner, so y is negative.
        // With both axes controlled, the second child sits at x = 5 + 80 / 2 = 45 and y = -(5 + 20
        // + 10 + 20 / 2) = -45, and the group is 80 + 10 = 90 wide and 5 + 20 + 10 + 20 + 5 = 60
        // high. With neither, the children keep 30 x 30 and the second centre is at y = -(5 + 30 +
        // 10 + 15) = -60.
        glm::vec2 firstSize, secondSize, firstPosition, secondPosition, groupSize;
    };
    // Children "abcd" (40 x 20) and "abcdefgh" (80 x 20) start 30 x 30; padding 5, spacing 10.
    const Case cases[] = {
        {"controls both", true, true, {40, 20}, {80, 20}, {25, -15}, {45, -45}, {90, 60}},
        {"controls neither", false, false, {30, 30}, {30, 30}, {20, -20}, {20, -60}, {40, 80}},
        {"controls width only", true, false, {40, 30}, {80, 30}, {25, -20}, {45, -60}, {90, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& column = stanza->CreateChild("column");
        auto& group = column.AddComponent<VerticalLayoutGroup>();
        group.padding = {5, 5, 5, 5};
        group.spacing = 10;
        group.childControlWidth = c.controlWidth;
        group.childControlHeight = c.controlHeight;
        group.childForceExpandWidth = false;
        group.childForceExpandHeight = false;
        auto& fitter = column.AddComponent<ContentSizeFitter>();
        fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        std::vector<RectTransform*> children;
        for (const char* word : {"abcd", "abcdefgh"}) {
            auto& child = column.CreateChild(word);
            child.AddComponent<Text>().text = word;
            children.push_back(RectTransform::Of(child));
            // The size an axis keeps when the group does not control it; a controlled axis takes
            // the text's size instead.
            children.back()->SetSizeDelta({30, 30});
        }
        // An inactive child takes no place.
        column.CreateChild("hidden").UseTransform<RectTransform>().gameObject().SetActive(false);

        LayoutRebuilder::ForceRebuildLayoutImmediate(*RectTransform::Of(column));
        EXPECT_EQ(RectTransform::Of(column)->rect().size(), c.groupSize);
        EXPECT_EQ(children[0]->rect().size(), c.firstSize);
        EXPECT_EQ(children[1]->rect().size(), c.secondSize);
        EXPECT_EQ(children[0]->anchoredPosition(), c.firstPosition);
        EXPECT_EQ(children[1]->anchoredPosition(), c.secondPosition);
        EXPECT_EQ(children[0]->anchorMin(), glm::vec2(0, 1));
        // Removes the column before the next case; the pointers in children must not be used after
        // this.
        DestroyImmediate(&column);
    }
}

TEST(TextMeasure, RealFontMeasuresWithAndikaAndMissingFontsLogOnce) {
    const TtfFontMetric andika;
    const glm::vec2 hello = andika.Measure("", 30, "Hello");
    const glm::vec2 helloWorld = andika.Measure("", 30, "Hello world");
    const glm::vec2 big = andika.Measure("", 60, "Hello");
    EXPECT_GT(hello.x, 30);
    EXPECT_GT(helloWorld.x, hello.x);
    EXPECT_GE(hello.y, 30);
    EXPECT_NEAR(big.x, 2 * hello.x, 0.1f * hello.x);
    EXPECT_GT(andika.Measure("", 30, "a\nb").y, 1.5f * hello.y);
    EXPECT_EQ(andika.Measure("", 30, "").x, 0);

    // Kerned, not a sum of fixed advances: "Wo" is narrower than "W" plus "o".
    EXPECT_LT(andika.Measure("", 60, "Wo").x,
              andika.Measure("", 60, "W").x + andika.Measure("", 60, "o").x + 0.5f);

    LogCapture log;
    const std::string missing = "/nonexistent/NoSuchFont.ttf";
    // A font that can't be opened measures as zero. Asking again at another size must not log
    // again, so the failure has to be remembered for the font, whatever the size.
    EXPECT_EQ(andika.Measure(missing, 30, "Hello"), glm::vec2(0, 0));
    EXPECT_EQ(andika.Measure(missing, 40, "Hello"), glm::vec2(0, 0));
    ASSERT_EQ(log.Of(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Of(LogLevel::Error)[0].find("Unable to open font /nonexistent/NoSuchFont.ttf"),
              std::string::npos);
}

TEST(TextMeasure, TextElementsUseTheRealFontByDefault) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page",
                                [](Scene& scene) { scene.CreateGameObject("word").AddComponent<Text>(); });
    driver.engine.LoadSceneNow("page");
    auto* text = driver.engine.Find("word")->GetComponent<Text>();
    text->text = "Hello";
    text->fontSize = 30;
    EXPECT_EQ(text->preferredSize(), TtfFontMetric().Measure("", 30, "Hello"));
    // A metric set on the text itself replaces the default at the next call: 5 x 7 = 35 wide and
    // one line of 9. A size kept from the first measurement would fail here.
    text->SetFontMetric(std::make_shared<FixedFontMetric>(7.0f, 9.0f));
    EXPECT_EQ(text->preferredSize(), glm::vec2(35, 9));
}

TEST(UiComponentTypes, DataCanNameAndConfigureTheUiComponents) {
    // Add looks types up by name, so they have to be registered before the first call.
    RegisterUiComponentTypes();
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) { scene.CreateGameObject("word"); });
    driver.engine.LoadSceneNow("page");
    GameObject& word = *driver.engine.Find("word");

    auto* text = dynamic_cast<Text*>(ComponentRegistry::Add(word, "Text"));
    ASSERT_NE(text, nullptr);
    ComponentRegistry::Configure(
        *text,
        nlohmann::json::parse(
            R"({"type": "Text", "text": "Hi", "fontSize": 30, "color": [1, 0, 0, 1], "alignment": "MiddleCenter"})"));
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(text->fontSize, 30);
    EXPECT_EQ(text->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_NE(RectTransform::Of(word), nullptr);

    auto* group = dynamic_cast<VerticalLayoutGroup*>(ComponentRegistry::Add(word, "VerticalLayoutGroup"));
    ASSERT_NE(group, nullptr);
    // Fields may be left out. Padding is an array whose third number is the top, as the check for
    // 3 shows.
    ComponentRegistry::Configure(
        *group, nlohmann::json::parse(R"({"childControlWidth": false, "padding": [1, 2, 3, 4]})"));
    EXPECT_FALSE(group->childControlWidth);
    EXPECT_FLOAT_EQ(group->padding.top, 3);

    auto* fitter = ComponentRegistry::Add(word, "ContentSizeFitter");
    ASSERT_NE(fitter, nullptr);
    // An unknown fit name is refused with an exception, so a misspelt value can't go by unnoticed.
    EXPECT_THROW(ComponentRegistry::Configure(*fitter, nlohmann::json::parse(R"({"verticalFit": "Huge"})")),
                 std::invalid_argument);
    for (const char* name : {"Canvas", "Image", "Button", "HorizontalLayoutGroup", "EventSystem"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
}
