#include "engine/core/Engine.h"
#include "engine/render/AnimationController.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/Text.h"
#include "engine/ui/TtfFontMetric.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "runtime/GQuibText.h"
#include "runtime/StanzaObject.h"
#include "support/BookStage.h"

#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

json Stanza(const std::string& text) {
    return {{"text", text}};
}

// The stanzas as a list, never as one braced json: clang reads json{x} as a copy of x where GCC makes
// an array of it, and a page's "texts" must be an array on either.
json Page(std::vector<json> texts) {
    return json::array({{{"texts", std::move(texts)}}});
}

// Every character is 10 wide: "abcdefghij" is 100 and "abcde" 50.
class StanzaLayoutTest : public testsupport::BookStage {
protected:
    StanzaObject* StanzaAt(std::size_t index) const {
        return loader->stanzaObjects.at(index)->GetComponent<StanzaObject>();
    }
    glm::vec2 Anchored(std::size_t word) const {
        return engine::RectTransform::Of(*Word(word))->anchoredPosition();
    }
    glm::vec3 StanzaPosition(std::size_t index) const {
        return loader->stanzaObjects.at(index)->transform().localPosition();
    }

    engine::ScopedFontMetric fixed{std::make_shared<engine::FixedFontMetric>(10.0f, 20.0f)};
};

} // namespace

TEST_F(StanzaLayoutTest, WordsAreLaidLeftToRightAndTheStanzaIsCentred) {
    Open(TestBundle(), Book(Page({Stanza("abcdefghij abcde")}), 200));
    ASSERT_EQ(loader->quibTextObjects.size(), 2u);
    EXPECT_EQ(Anchored(0), glm::vec2(50, 0));
    EXPECT_EQ(Anchored(1), glm::vec2(155, 0));
    EXPECT_FLOAT_EQ(loader->stanzaLength, 210);
    EXPECT_EQ(StanzaPosition(0), glm::vec3(-90, 200, 0)) << "a single stanza is never lowered";
    EXPECT_FLOAT_EQ(LoadAssetFromJSON::startingX(), -90);

    // The template anchors the words at the stanza's origin, so the line's middle is the canvas's.
    auto* canvasComponent = canvas->GetComponent<engine::Canvas>();
    const float left =
        canvasComponent->WorldToCanvasPoint(engine::RectTransform::Of(*Word(0))->GetWorldCorners()[0]).x;
    const float right =
        canvasComponent->WorldToCanvasPoint(engine::RectTransform::Of(*Word(1))->GetWorldCorners()[2]).x;
    EXPECT_NEAR(left, -90, 1e-3f);
    EXPECT_NEAR(right, 90, 1e-3f);
}

TEST_F(StanzaLayoutTest, SpacesCutWordsAndPunctuationStaysWithItsWord) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
        std::vector<float> anchoredX;
    };
    const std::vector<Case> cases = {
        {"ab cd", {"ab", "cd"}, {10, 60}},
        {"ab  cd", {"ab", "", "cd"}, {10, 50, 90}},
        {" ab", {"", "ab"}, {0, 40}},
        {"", {""}, {0}},
        {"The cat.", {"The", "cat."}, {15, 80}},
        {"\"Come,\" said\tMama", {"\"Come,\"", "said\tMama"}, {35, 145}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        Open(TestBundle(), Book(Page({Stanza(c.text)})));
        ASSERT_EQ(loader->quibTextObjects.size(), c.words.size());
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(Word(i)->name(), "Text_" + c.words[i]);
            EXPECT_EQ(Word(i)->GetComponent<engine::Text>()->text, c.words[i]);
            EXPECT_FLOAT_EQ(Anchored(i).x, c.anchoredX[i]);
        }
    }
}

TEST_F(StanzaLayoutTest, CentredStanzasStepDownAndCustomOnesKeepTheirPlace) {
    struct Case {
        const char* name;
        std::vector<json> texts;
        std::vector<glm::vec3> positions;
    };
    const json custom = {{"text", "abc"}, {"customPosition", true}, {"x", -200}, {"y", 100}};
    const std::vector<Case> cases = {
        {"three centred",
         {Stanza("abc"), Stanza("abcde"), Stanza("a")},
         {{-15, 300, 0}, {-25, 245, 0}, {-5, 190, 0}}},
        {"custom then centred", {custom, Stanza("abc")}, {{-200, 100, 0}, {-15, 245, 0}}},
        {"centred then custom", {Stanza("abc"), custom}, {{-15, 300, 0}, {-200, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Open(TestBundle(), Book(Page(c.texts), 300));
        ASSERT_EQ(loader->stanzaObjects.size(), c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(StanzaPosition(i), c.positions[i]) << i;
    }
}

TEST_F(StanzaLayoutTest, StanzasAndWordsAreLinkedAndRecorded) {
    Open(TestBundle(), Book(Page({Stanza("one two"), Stanza("three")}), 200, 42));
    auto* manager = canvas->GetComponent<GStanzaManager>();
    const auto& records = *(*LoadAssetFromJSON::storyBookJson()->pages)[0]->texts;
    ASSERT_EQ(loader->stanzaObjects.size(), 2u);
    ASSERT_EQ(manager->stanzas.size(), 2u);
    ASSERT_EQ(loader->quibTextObjects.size(), 3u);

    const std::vector<std::size_t> stanzaOfWord = {0, 0, 1};
    for (std::size_t s = 0; s < 2; ++s) {
        StanzaObject* stanza = StanzaAt(s);
        ASSERT_NE(stanza, nullptr);
        EXPECT_EQ(stanza->gameObject().parent(), canvas);
        EXPECT_EQ(manager->stanzas[s].get(), stanza);
        EXPECT_EQ(stanza->stanzaValue, records[s]) << "the record is shared, not copied";
        EXPECT_EQ(stanza->stanzaManager.get(), manager);
    }
    std::vector<std::size_t> seen(2, 0);
    for (std::size_t w = 0; w < 3; ++w) {
        SCOPED_TRACE(w);
        engine::GameObject* word = Word(w);
        StanzaObject* stanza = StanzaAt(stanzaOfWord[w]);
        EXPECT_EQ(word->parent(), &stanza->gameObject());
        auto* quibText = word->GetComponent<GQuibText>();
        ASSERT_NE(quibText, nullptr);
        EXPECT_EQ(quibText->stanza.get(), stanza);
        EXPECT_EQ(stanza->quibTexts.at(seen[stanzaOfWord[w]]++).get(), quibText);

        auto* text = word->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->fontSize, 42);
        EXPECT_EQ(text->color, glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(text->alignment, engine::TextAnchor::UpperLeft);
        EXPECT_EQ(word->transform().localScale(), glm::vec3(1, 1, 1));
        EXPECT_EQ(engine::RectTransform::Of(*word)->pivot(), glm::vec2(0.5f, 0.5f));
        auto* fitter = word->GetComponent<engine::ContentSizeFitter>();
        ASSERT_NE(fitter, nullptr);
        EXPECT_EQ(fitter->horizontalFit, engine::ContentSizeFitter::FitMode::PreferredSize);
        EXPECT_EQ(fitter->verticalFit, engine::ContentSizeFitter::FitMode::PreferredSize);
        auto* group = word->GetComponent<engine::VerticalLayoutGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->childControlWidth);
        EXPECT_TRUE(group->childControlHeight);
        EXPECT_EQ(word->GetComponent<engine::AnimationController>(), nullptr)
            << "made at the word's first reaction";
        engine::AnimationController& animation = quibText->Animator();
        ASSERT_NE(animation.controller(), nullptr) << "the built-in word controller";
        EXPECT_EQ(word->GetComponent<engine::AnimationController>(), &animation);
        EXPECT_EQ(&quibText->Animator(), &animation) << "made once";
    }
    for (int i = -1; i <= 3; ++i)
        EXPECT_EQ(loader->ValidateQuibTextObject(i), i >= 0 && i < 3) << i;
}

// Nothing plays a word's text animation controller before the word reacts, so it is made then; the
// page looks the same, frame by frame, as when every word got it with the page.
TEST_F(StanzaLayoutTest, AWordsAnimatorIsMadeAtItsFirstReactionAndThePageLooksTheSame) {
    struct Reaction {
        const char* name;
        void (*react)(GQuibText&);
        bool lightsUp; // this page wires no highlight to a paired press
    };
    const Reaction reactions[] = {
        {"press", [](GQuibText& word) { word.MyMouseDown(); }, true},
        {"paired press", [](GQuibText& word) { word.OnPairedMouseDown(); }, false},
        {"auto-play turn", [](GQuibText& word) { word.AutoPlay(); }, true},
    };
    for (const Reaction& reaction : reactions) {
        SCOPED_TRACE(reaction.name);
        std::vector<engine::Texture> frames[2]; // made at the reaction, made with the page
        for (int withPage = 0; withPage < 2; ++withPage) {
            TearDown();
            Open(TestBundle(), Book(Page({Stanza("abc abcde")})));
            driver->RunFrames(1);
            auto* word = Word(0)->GetComponent<GQuibText>();
            word->playTime = 1.0f; // as a narrated word has it: the auto-play highlight lasts half of it
            if (withPage)
                for (const auto& each : loader->quibTextObjects)
                    each->GetComponent<GQuibText>()->Animator();
            else
                EXPECT_EQ(Word(0)->GetComponent<engine::AnimationController>(), nullptr);
            frames[withPage].push_back(engine::RenderToImage(driver->engine));
            reaction.react(*word);
            const auto* animation = Word(0)->GetComponent<engine::AnimationController>();
            ASSERT_NE(animation, nullptr);
            EXPECT_NE(animation->controller(), nullptr);
            for (int frame = 0; frame < 4; ++frame) {
                driver->RunFrames(10);
                frames[withPage].push_back(engine::RenderToImage(driver->engine));
            }
        }
        EXPECT_EQ(frames[0][0].pixels != frames[0][1].pixels, reaction.lightsUp) << "the word lights up";
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            EXPECT_EQ(frames[0][i].pixels, frames[1][i].pixels) << "frame " << i;
    }
}

TEST_F(StanzaLayoutTest, LongStanzasAreNeverWrapped) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += (i ? " " : "") + std::string("abcde");
    Open(TestBundle(), Book(Page({Stanza(text)})));
    ASSERT_EQ(loader->quibTextObjects.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(Anchored(i), glm::vec2(25 + 80.0f * static_cast<float>(i), 0)) << i;
    EXPECT_EQ(StanzaPosition(0).x, -0.5f * (40 * 50 + 39 * 30));
}

TEST_F(StanzaLayoutTest, FailuresAreLoggedAtErrorLevel) {
    testsupport::TempFolder noTemplate;
    testsupport::TempFolder templateWithoutStanza;
    TestBundle()
        .Template("Prefabs/StanzaObject", {{"name", "not a stanza"}})
        .WriteFolder(templateWithoutStanza.path());

    struct Case {
        const char* name;
        std::filesystem::path resources;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"template missing",
         noTemplate.path(),
         {"Unable to load StanzaObject", "Unable to create stanza object"}},
        {"template without StanzaObject",
         templateWithoutStanza.path(),
         {"Unable to get StanzaObject component from newly instantiated Stanza prefab. Destroying game "
          "object",
          "Unable to create stanza object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Open(TestBundle(), Book(Page({Stanza("abc"), Stanza("def")})), {.resources = c.resources});
        log.Clear();
        loader->LoadStanzaData();
        EXPECT_EQ(log.Of(engine::LogLevel::Error), c.lines) << "later stanzas are not tried";
        EXPECT_TRUE(loader->stanzaObjects.empty());
        EXPECT_TRUE(loader->quibTextObjects.empty());
        EXPECT_EQ(driver->engine.Find("not a stanza"), nullptr) << "the copy is destroyed";
    }
}

TEST_F(StanzaLayoutTest, WithoutABookOrAPageNothingIsBuilt) {
    Open(TestBundle(), Book(Page({Stanza("abc")})));
    auto* manager = canvas->GetComponent<GStanzaManager>();
    ASSERT_EQ(manager->stanzas.size(), 1u);

    LoadAssetFromJSON::pageNumber() = 5;
    log.Clear();
    loader->LoadStanzaData();
    EXPECT_EQ(log.Of(engine::LogLevel::Error),
              std::vector<std::string>{"Unable to validate page index while loading stanza data"});
    EXPECT_TRUE(manager->stanzas.empty()) << "the list is emptied before the page is checked";

    manager->stanzas.emplace_back(nullptr);
    LoadAssetFromJSON::storyBookJson().reset();
    log.Clear();
    loader->LoadStanzaData();
    EXPECT_EQ(log.Of(engine::LogLevel::Error),
              std::vector<std::string>{"Unable to load stanza data due to Story Book Json being null"});
    EXPECT_EQ(manager->stanzas.size(), 1u) << "without a book the list is left alone";
}

// With the real font (Andika) the words take their measured widths.
class StanzaLayoutWithAndikaTest : public testsupport::BookStage {};

TEST_F(StanzaLayoutWithAndikaTest, WordWidthsAreTheFontsAtTheBooksSize) {
    const std::vector<std::string> words = {"Twiga", "ana", "shingo", "ndefu."};
    Open(TestBundle(), Book(Page({Stanza("Twiga ana shingo ndefu.")}), 200, 36));
    ASSERT_EQ(loader->quibTextObjects.size(), words.size());
    const engine::TtfFontMetric andika;
    float left = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        const float w = engine::RectTransform::Of(*Word(i))->rect().width;
        EXPECT_FLOAT_EQ(w, andika.Measure("", 36, words[i]).x);
        EXPECT_GT(w, 0);
        EXPECT_FLOAT_EQ(engine::RectTransform::Of(*Word(i))->anchoredPosition().x, left + w / 2);
        left += w + 30;
    }
    EXPECT_FLOAT_EQ(loader->stanzaLength, left);
    EXPECT_FLOAT_EQ(loader->stanzaObjects[0]->transform().localPosition().x, -0.5f * (left - 30));
}
