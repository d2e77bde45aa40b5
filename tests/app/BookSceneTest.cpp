#include "app/BookScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "pages/LoadAssetFromJSON.h"
#include "performance/Performance.h"
#include "performance/PerformanceComponent.h"
#include "performance/PerformanceSystem.h"
#include "performance/RotateActorPerformance.h"
#include "runtime/GGameManager.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/SceneScriptRegistry.h"
#include "runtime/StanzaObject.h"
#include "shelf/ShelfManager.h"
#include "support/BookStage.h"
#include "support/RecordingAnalyticsService.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;
using testsupport::TestImage;
using Vellora::Performance::PromptType;

namespace {

constexpr const char* kBookScene = "Books/Decodable/Global/BasicScene";

// A page script that sees graphic releases and refuses input while the page narrates.
class ReleaseWatcher : public GSManager {
public:
    ReleaseWatcher() { inputAllowedDuringAutoplay = false; }
    using GSManager::OnMouseUp;
    // The base version is not called, so a release is only recorded. The using-declaration keeps
    // the other OnMouseUp overloads visible, which this one would hide.
    void OnMouseUp(GQuibGraphic* quibGraphic) override {
        released.push_back(quibGraphic->gameObject().name());
    }
    std::vector<std::string> released;
};

// Counts the prompts its actor receives.
class CountingPerformance : public Vellora::Performance::Performance {
public:
    std::string_view FullTypeName() const override { return "CountingPerformance"; }
    bool Perform(engine::GameObject*, engine::GameObject*) override {
        ++count;
        return true;
    }
    int count = 0;
};

// `extra` is merged last and wins over the defaults: {"scaleX": 40} replaces the 1 set here. It
// has to be a JSON object, or update throws.
json ActorRecord(const std::string& label, float x, float y, json extra = json::object()) {
    json actor = {{"imageName", "box"}, {"label", label}, {"posX", x},
                  {"posY", y},          {"scaleX", 1},    {"scaleY", 1}};
    actor.update(extra);
    return actor;
}

// Times are in milliseconds: 500 is half a second into the narration. The starWord key is left out
// unless asked for.
json Stamp(int start, int end, const std::string& audio, bool star = false) {
    json stamp = {{"start", start}, {"end", end}, {"audio", audio}};
    if (star) stamp["starWord"] = "Yes";
    return stamp;
}

// Params goes in as JSON text inside a string, hence the dump. In the tests below type 9 moves, 10
// rotates, 11 scales and 6 navigates; prompt 0 answers a tap on the actor itself, 1 a tap on
// something paired with it.
json Trigger(int type, int actor, std::vector<int> prompts, json invokers, json params) {
    return {{"type", type},
            {"sceneObjectId", actor},
            {"prompts", prompts},
            {"invokers", std::move(invokers)},
            {"Params", params.dump()}};
}

// `word` is an index into the page's words. When symmetric, a tap on the actor also prompts the
// word; otherwise only the word prompts the actor.
json TextInvoker(int word, bool symmetric = false) {
    return {{"invokerType", 0}, {"invokerID", word}, {"symmetricallyPaired", symmetric}};
}

json ActorInvoker(int actor) {
    return {{"invokerType", 1}, {"invokerID", actor}};
}

json Vec(float x, float y, float z) {
    return {{"x", x}, {"y", y}, {"z", z}};
}

// A page of two actors and the words "the cat sat", narrated from 0.5 s.
json StoryPage(json triggers = json::array(), json actors = json::array()) {
    // An empty array means the usual cast, so a page without actors cannot be made here. Cat is
    // actor 0 on the right, dog actor 1 on the left.
    if (actors.empty()) actors = json::array({ActorRecord("cat", 3, -2), ActorRecord("dog", -3, -2)});
    return {{"script", "GSManager"},
            {"gameObjects", std::move(actors)},
            {"texts", json::array({{{"text", "the cat sat"}}})},
            {"audioFile", "narration"},
            {"timestamps",
             json::array({Stamp(500, 1000, "w0"), Stamp(1000, 1500, "w1"), Stamp(2000, 2500, "w2")})},
            {"triggers", std::move(triggers)}};
}

// Open has to run first in each test: gameManager is null until then, and the helpers look objects
// up in the engine it starts.
class BookSceneTest : public testsupport::BookStage {
protected:
    // The program's own book scene on a book of these pages.
    void Open(json pages, bool autoNarrate = false) {
        // Fills in only a missing key; a script set by a test is left alone, whatever its value.
        for (auto& page : pages)
            if (!page.contains("script")) page["script"] = "GSManager";
        const json book = {{"id", 3}, {"textStartPositionY", 200}, {"textFontSize", 30}, {"pages", pages}};
        TestBundle bundle;
        // The actors share one 80 by 80 sprite. The narration tone lasts 3 s, past the last time
        // stamp at 2.5 s, and the word tones 0.4 s, shorter than a word's span of 0.5 s.
        bundle.Sprite("box", TestImage(80, 80))
            .Template("box", {{"spriteRenderer", {{"sprite", "box"}}}})
            .Audio("narration", testsupport::Tone(3.0f))
            .Audio("w0", testsupport::Tone(0.4f))
            .Audio("w1", testsupport::Tone(0.4f))
            .Audio("w2", testsupport::Tone(0.4f));
        BookStage::Open(
            bundle, book,
            {.autoNarrate = autoNarrate, .registerScene = RegisterBookScene, .sceneName = kBookScene});
        gameManager = driver->engine.Find("GameManager")->GetComponent<GGameManager>();
        // Starts run and the words get their touch areas.
        driver->RunFrames(1);
    }

    // The screen pixel over the middle of the object's touch area.
    glm::vec2 ScreenOf(engine::GameObject* object) const {
        // Averages the corners of the collider's first shape in world space and projects that
        // point through the main camera. With no shape, `at` throws and ends the test instead of
        // reading past the end.
        auto* collider = object->GetComponent<engine::Collider2D>();
        EXPECT_NE(collider, nullptr) << object->name();
        glm::vec2 sum{0, 0};
        const auto shapes = collider->WorldShapes();
        EXPECT_FALSE(shapes.empty()) << object->name();
        for (glm::vec2 p : shapes.at(0))
            sum += p;
        const glm::vec2 centre = sum / static_cast<float>(shapes.at(0).size());
        const glm::vec3 screen = driver->engine.mainCamera()->WorldToScreenPoint({centre, 0});
        return {screen.x, screen.y};
    }

    void Tap(engine::GameObject* object) { driver->Tap(ScreenOf(object)); }

    // Labels of touch events in the order they were reported, since the last ClearEvents. Events
    // without a LABEL are passed over, and a LABEL that is not a string throws.
    std::vector<std::string> TouchLabels() const {
        std::vector<std::string> labels;
        for (const auto& event : (*analytics)->events)
            if (event.name == "IN_APP_TOUCH")
                if (const auto* label = event.Find("LABEL"))
                    labels.push_back(std::get<std::string>(label->value));
        return labels;
    }
    void ClearEvents() { (*analytics)->events.clear(); }

    static bool Sounding(engine::GameObject* object) {
        auto* audio = object->GetComponent<engine::AudioSource>();
        return audio && audio->isPlaying();
    }
    bool NarrationPlaying() const { return Sounding(driver->engine.Find("Canvas")); }

    // A metric with set numbers, so word positions and touch areas do not depend on a real font.
    engine::ScopedFontMetric fixedFont{std::make_shared<engine::FixedFontMetric>(20.0f, 40.0f)};
    GGameManager* gameManager = nullptr;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

// Two pages are needed: with one, page 0 would also be the last and lose its right arrow.
TEST_F(BookSceneTest, TheSceneHoldsItsControlsAndLinksPageZero) {
    Open(json::array({StoryPage(), StoryPage()}));
    engine::Engine& engine = driver->engine;
    ASSERT_NE(engine.mainCamera(), nullptr);
    EXPECT_FLOAT_EQ(engine.mainCamera()->transform().position().z, -10);
    EXPECT_NE(engine.Find("Button_Home"), nullptr);
    EXPECT_NE(engine.Find("Button_Narrate"), nullptr);
    EXPECT_EQ(engine.FindWithTag("right_arrow"), engine.Find("Button_Page_Right_Arrow"));
    EXPECT_EQ(engine.FindWithTag("left_arrow"), nullptr) << "page 0 hides the left arrow";

    GSManager* manager = gameManager->sceneManager.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject().name(), "SceneManager0");
    EXPECT_FALSE(manager->Lbutton);
    EXPECT_EQ(manager->Rbutton.get(), engine.Find("Button_Page_Right_Arrow"));
    EXPECT_EQ(GGameManager::Instance(), gameManager);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Of(engine::LogLevel::Error).empty()) << log.Of(engine::LogLevel::Error).front();
}

// Follows one tap from the press to the end of the highlight: the press reports the touch, starts
// the word's sound and records the word, the release clears that record, and a second after the
// press the word is at 1.5 times its size and the dog at its goal.
TEST_F(BookSceneTest, ATapOnAWordEndToEnd) {
    // The dog moves when "cat" (word 1) is tapped.
    Open(json::array({StoryPage(json::array({Trigger(9, 1, {1}, json::array({TextInvoker(1)}),
                                                     {{"EndValues", Vec(-3, 2, 0)}, {"duration", 1}})}))}));
    engine::GameObject* word = Word(1);
    engine::GameObject* dog = Actor(1);
    const glm::vec3 startScale = word->transform().localScale();
    auto* stanza = word->GetComponent<GQuibText>()->stanza.get();
    ClearEvents();

    driver->Press(ScreenOf(word));
    driver->RunFrames(1);
    EXPECT_EQ(TouchLabels(), (std::vector<std::string>{"Text_cat"}));
    EXPECT_TRUE(Sounding(word));
    EXPECT_EQ(stanza->pressedWord(), word->GetComponent<GQuibText>());
    driver->Release();
    driver->RunFrames(1);
    EXPECT_EQ(stanza->pressedWord(), nullptr) << "the release frame resets the stanza's record";

    // The press and the release took a frame each, so this ends one second after the press at 60
    // frames a second.
    driver->RunFor(1.0f - 2.0f / 60.0f);
    ExpectNear(word->transform().localScale(), startScale * 1.5f, 0.01f);
    const glm::vec4 yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    const glm::vec4 color = word->GetComponent<engine::Text>()->color;
    EXPECT_NEAR(color.g, yellow.g, 0.01f);
    EXPECT_NEAR(color.b, yellow.b, 0.01f);
    ExpectNear(dog->transform().position(), {-3, 2, 0}, 0.01f);

    driver->RunFor(1.1f);
    ExpectNear(word->transform().localScale(), startScale, 1e-3f);
}

// ReleaseWatcher closes the gate during narration. Neither press is reported, the word does not
// stop the narration and the cat cannot be dragged, yet the cat's release still reaches the
// script.
TEST_F(BookSceneTest, GateClosedWhileNarratingIgnoresPressesButNotReleases) {
    SceneScriptRegistry::Register<ReleaseWatcher>("ReleaseWatcher");
    json page = StoryPage(json::array(), json::array({ActorRecord("cat", 3, -2, {{"draggable", true}})}));
    page["script"] = "ReleaseWatcher";
    Open(json::array({page}), true);
    ASSERT_TRUE(stanzaManager->IsAutoPlaying());
    auto* watcher = dynamic_cast<ReleaseWatcher*>(gameManager->sceneManager.get());
    ASSERT_NE(watcher, nullptr);
    ClearEvents();

    engine::GameObject* cat = Actor(0);
    const glm::vec3 before = cat->transform().position();
    driver->Press(ScreenOf(Word(0)));
    driver->RunFrames(1);
    driver->Release();
    driver->RunFrames(1);
    EXPECT_TRUE(TouchLabels().empty());
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());

    // Ten pixels off the middle is 0.125 units at 80 pixels a unit, so a drag that centred the cat
    // on the pointer would show up.
    driver->Press(ScreenOf(cat) + glm::vec2(10, 0));
    driver->RunFrames(3);
    ExpectNear(cat->transform().position(), before); // holds are gated too: no drag
    driver->Release();
    driver->RunFrames(1);
    EXPECT_TRUE(TouchLabels().empty());
    EXPECT_EQ(watcher->released, (std::vector<std::string>{"cat"}));
}

// With the plain GSManager the gate stays open: the cat's tap leaves the narration running, the
// word's tap stops it and plays the word's own sound instead.
TEST_F(BookSceneTest, WithTheDefaultsAWordPressCancelsNarrationAndAGraphicPressDoesNot) {
    Open(json::array({StoryPage()}), true);
    driver->RunFrames(2);
    ASSERT_TRUE(stanzaManager->IsAutoPlaying());
    ASSERT_TRUE(NarrationPlaying());

    Tap(Actor(0));
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());
    EXPECT_TRUE(NarrationPlaying());

    Tap(Word(2));
    EXPECT_FALSE(stanzaManager->IsAutoPlaying());
    EXPECT_FALSE(NarrationPlaying());
    EXPECT_TRUE(Sounding(Word(2)));
    EXPECT_EQ(TouchLabels().back(), "Text_sat");
}

// At 80 pixels a unit, -20 pixels is -0.25 units and 10 pixels is 0.125, so (3, -2) becomes (2.75,
// -1.875). The drag also brings z, built as 5, to 0.
TEST_F(BookSceneTest, DraggingAGraphicAtZFiveLeavesItAtZZero) {
    Open(json::array({StoryPage(
        json::array(), json::array({ActorRecord("cat", 3, -2, {{"draggable", true}, {"posZ", 5}})}))}));
    engine::GameObject* cat = Actor(0);
    const glm::vec2 start = ScreenOf(cat);
    driver->Press(start);
    driver->RunFrames(1);
    // Within the actor's outline (80 pixels wide), so it is still under the pointer.
    driver->Move(start + glm::vec2(-20, 10));
    driver->RunFrames(1);
    ExpectNear(cat->transform().position(), {2.75f, -1.875f, 0}, 0.02f);
    driver->Release();
    driver->RunFrames(1);
}

// There is no page before page 0, so the key leaves the book, reported under the home button's
// label.
TEST_F(BookSceneTest, BackKeyOnPageZeroGoesHome) {
    Open(json::array({StoryPage()}));
    ClearEvents();
    driver->PressBack();
    driver->RunFrames(1);
    EXPECT_EQ(TouchLabels(), (std::vector<std::string>{"Button_Home"}));
    EXPECT_TRUE(shelfLoaded);
}

TEST_F(BookSceneTest, NarrateControlDoesNothingWhenNarrationIsSwitchedOff) {
    Open(json::array({StoryPage()}));
    gameManager->AutoNarrate();
    EXPECT_FALSE(stanzaManager->IsAutoPlaying());
    ShelfManager::AutoNarrate() = true;
    gameManager->AutoNarrate();
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());
}

// Trigger wiring.

TEST_F(BookSceneTest, ScaleOnAPairedWordScalesTheActorFromItsBuildScaleOnly) {
    // The pair runs one way, from word 2 to the cat. With prompt 1 alone, the cat's own tap must
    // neither scale it nor sound the word.
    const json scale = {{"EndValues", Vec(2, 2, 1)}, {"duration", 0.5}};
    Open(json::array({StoryPage(json::array({Trigger(11, 0, {1}, json::array({TextInvoker(2)}), scale)}))}));
    engine::GameObject* cat = Actor(0);
    const glm::vec3 built = cat->transform().localScale();

    Tap(cat);
    driver->RunFor(0.6f);
    ExpectNear(cat->transform().localScale(), built); // tapping the actor itself does not scale it
    EXPECT_FALSE(Sounding(Word(2)));

    Tap(Word(2));
    driver->RunFor(0.6f);
    ExpectNear(cat->transform().localScale(), {2, 2, 1});
}

// The scale trigger is the same as in the one-way test but for the symmetric flag, which also
// sends the cat's tap to word 2.
TEST_F(BookSceneTest, ASymmetricPairMakesTheActorSpeakAndLightUpTheWord) {
    const json scale = {{"EndValues", Vec(2, 2, 1)}, {"duration", 0.5}};
    Open(json::array(
        {StoryPage(json::array({Trigger(11, 0, {1}, json::array({TextInvoker(2, true)}), scale)}))}));
    engine::GameObject* word = Word(2);
    const glm::vec3 wordScale = word->transform().localScale();
    Tap(Actor(0));
    EXPECT_TRUE(Sounding(word));
    driver->RunFor(1.0f);
    EXPECT_GT(word->transform().localScale().x, wordScale.x * 1.4f);
}

TEST_F(BookSceneTest, AnActorInvokerMakesThePerformerReactToTheOtherActor) {
    const json move = {{"EndValues", Vec(0, 3, 0)}, {"duration", 0.5}};
    Open(json::array({StoryPage(json::array({Trigger(9, 1, {1}, json::array({ActorInvoker(0)}), move)}))}));
    engine::GameObject* dog = Actor(1);
    const glm::vec3 built = dog->transform().position();
    Tap(dog);
    driver->RunFor(0.6f);
    ExpectNear(dog->transform().position(), built);
    Tap(Actor(0));
    driver->RunFor(0.6f);
    ExpectNear(dog->transform().position(), {0, 3, 0});
}

// Checked at 0.25 s, half way through the move, and again some 0.65 s after the tap, when the move
// is over and the cat has to be back where it was built.
TEST_F(BookSceneTest, AMoveWithResetReturnsToItsBuildPosition) {
    const json move = {{"EndValues", Vec(0, 3, 0)}, {"duration", 0.5}, {"Reset", true}};
    Open(json::array({StoryPage(json::array({Trigger(9, 0, {0}, json::array(), move)}))}));
    engine::GameObject* cat = Actor(0);
    const glm::vec3 built = cat->transform().position();
    Tap(cat);
    driver->RunFor(0.25f);
    EXPECT_GT(cat->transform().position().y, built.y + 0.5f) << "under way";
    driver->RunFor(0.4f);
    ExpectNear(cat->transform().position(), built);
}

// A built rotation of -90 degrees is read back as 270, the same angle in 0 to 360. No tap is
// needed; the start values are there once the page is loaded.
TEST_F(BookSceneTest, ARotateTriggerTakesStartValuesInZeroTo360) {
    const json rotate = {{"EndValues", Vec(0, 0, 90)}};
    Open(json::array({StoryPage(json::array({Trigger(10, 0, {0}, json::array(), rotate)}),
                                json::array({ActorRecord("cat", 3, -2, {{"rotZ", -90}})}))}));
    auto* registry = Actor(0)->GetComponent<Vellora::Performance::PerformanceComponent>();
    ASSERT_NE(registry, nullptr);
    auto rotation = registry->GetPerformance<Vellora::Performance::RotateActorPerformance>();
    ASSERT_NE(rotation, nullptr);
    ExpectNear(rotation->startValues(), {0, 0, 270}, 0.01f);
}

// The second page would normally give page 0 a right arrow, so its absence comes from
// deactivateNextButton, which works even though page 9 does not exist.
TEST_F(BookSceneTest, NavigationToAnInvalidPageHidesTheNextArrowAndWiresNothing) {
    const json navigate = {{"pageNumber", 9}, {"deactivateNextButton", true}};
    Open(json::array({StoryPage(json::array({Trigger(6, 0, {0}, json::array(), navigate)})), StoryPage()}));
    EXPECT_TRUE(log.Contains("Error: trigger 0 pointed to invalid page number 9"));
    EXPECT_EQ(driver->engine.FindWithTag("right_arrow"), nullptr);
    EXPECT_EQ(Actor(0)->GetComponent<Vellora::Performance::PerformanceComponent>(), nullptr);
}

// The first trigger has a valid actor but invokers below and above the valid range; the second
// names actor 5 of two. Each gets its own log line, and no word ends up paired.
TEST_F(BookSceneTest, AMissingInvokerIsWarnedAndLeftOut) {
    const json move = {{"EndValues", Vec(0, 3, 0)}};
    Open(json::array(
        {StoryPage(json::array({Trigger(9, 0, {1}, json::array({TextInvoker(-1), ActorInvoker(7)}), move),
                                Trigger(9, 5, {1}, json::array(), move)}))}));
    EXPECT_TRUE(log.Contains("Unable to find text object (-1) on page (0) from trigger (0)"));
    EXPECT_TRUE(log.Contains("Unable to find graphic object (7) on page (0) from trigger (0)"));
    EXPECT_TRUE(log.Contains("Unable to validate quib graphic object (5)"));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Word(i)->GetComponent<GQuibText>()->pairedGraphics.empty());
}

// Prompt 1 is listed twice, which pairs word 0 with the cat twice, so one tap reaches the counter
// twice.
TEST_F(BookSceneTest, AWordPairedTwicePromptsItsActorTwice) {
    const json scale = {{"EndValues", Vec(2, 2, 1)}};
    Open(json::array(
        {StoryPage(json::array({Trigger(11, 0, {1, 1}, json::array({TextInvoker(0)}), scale)}))}));
    auto counter = std::make_shared<CountingPerformance>();
    counter->AllowInterrupt = true; // the scales ahead of it keep the actor performing
    Vellora::Performance::PerformanceSystem::AddPerformance(Actor(0), counter, PromptType::PairedClick);
    Tap(Word(0));
    EXPECT_EQ(counter->count, 2);
}

// Both prompts hold the same performance object, not two equal ones, so a word has a single
// highlight however it is prompted.
TEST_F(BookSceneTest, EveryWordAnswersClickAndPairedClickWithOneHighlight) {
    Open(json::array({StoryPage()}));
    for (std::size_t i = 0; i < 3; ++i) {
        auto* registry = Word(i)->GetComponent<Vellora::Performance::PerformanceComponent>();
        ASSERT_NE(registry, nullptr);
        const auto* click = registry->PerformancesOf(PromptType::Click);
        const auto* paired = registry->PerformancesOf(PromptType::PairedClick);
        ASSERT_TRUE(click && paired);
        ASSERT_EQ(click->size(), 1u);
        ASSERT_EQ(paired->size(), 1u);
        EXPECT_EQ(click->front(), paired->front());
    }
}

// Page script attachment.

TEST_F(BookSceneTest, TheManagerOfPageFourSitsUnderTheCanvasLinkedBothWays) {
    Open(json::array({StoryPage(), StoryPage(), StoryPage(), StoryPage(), StoryPage()}));
    // The book opens on page 0, so this jump also has to remove SceneManager0. Page 4 is the last
    // of five, which is why the left arrow is linked and the right one is not.
    loader->LoadPage(4);
    engine::GameObject* object = driver->engine.Find("SceneManager4");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->parent(), driver->engine.Find("Canvas"));
    EXPECT_EQ(driver->engine.Find("SceneManager0"), nullptr);
    auto* manager = object->GetComponent<GSManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(gameManager->sceneManager.get(), manager);
    EXPECT_EQ(manager->gameManager.get(), gameManager);
    EXPECT_EQ(stanzaManager->sceneManager.get(), manager);
    EXPECT_EQ(manager->stanzaManager.get(), stanzaManager);
    EXPECT_EQ(manager->myCanvas.get(), driver->engine.Find("Canvas")->GetComponent<engine::Canvas>());
    EXPECT_NE(manager->Lbutton.get(), nullptr);
    EXPECT_FALSE(manager->Rbutton) << "the last page hides the right arrow";
}

TEST_F(BookSceneTest, ScriptsThatAreNoSceneManagerCreateNothing) {
    const std::string line = " does not inherit GSManager. Not adding it to scene manager";
    for (const std::string script : {"NoSuchScript", "StanzaObject"}) {
        SCOPED_TRACE(script);
        log.Clear();
        json page = StoryPage();
        page["script"] = script;
        Open(json::array({page}));
        EXPECT_TRUE(log.Contains("Scene script type: " + script + line));
        EXPECT_EQ(driver->engine.Find("SceneManager0"), nullptr);
        EXPECT_FALSE(gameManager->sceneManager);
    }
}

TEST_F(BookSceneTest, AnEmptyScriptGivesTheTwoSpacesLine) {
    json page = StoryPage();
    page["script"] = "";
    Open(json::array({page}));
    EXPECT_TRUE(log.Contains("Unable to add Script:  to the scene."));
    EXPECT_EQ(driver->engine.Find("SceneManager0"), nullptr);
}

TEST_F(BookSceneTest, TriggersThatWireNothing) {
    const json move = {{"EndValues", Vec(0, 3, 0)}};
    json noTriggers = StoryPage();
    // Page 1 lacks the key altogether, which is not the same as an empty list: loading it logs one
    // error.
    noTriggers.erase("triggers");
    // A fade wires nothing and says nothing of itself, but its invokers are still looked up.
    Open(json::array(
        {StoryPage(json::array({Trigger(4, 0, {0}, json::array({TextInvoker(9)}), move)})), noTriggers}));
    EXPECT_TRUE(log.Contains("Unable to find text object (9) on page (0) from trigger (0)"));
    EXPECT_EQ(Actor(0)->GetComponent<Vellora::Performance::PerformanceComponent>(), nullptr);

    log.Clear();
    loader->LoadPage(1);
    EXPECT_EQ(log.Of(engine::LogLevel::Error),
              (std::vector<std::string>{"Page triggers object is null, not loading any triggers"}));
    EXPECT_NE(Word(0)->GetComponent<Vellora::Performance::PerformanceComponent>(), nullptr)
        << "words still get their highlights";
}

// Both words are paired with the cat, and the script's handler is called directly, without the
// pointer. The press has to stop at word 1, the first paired: it alone is recorded and sounds.
TEST_F(BookSceneTest, AGraphicsForwardedPressReachesOnlyItsFirstPairedWord) {
    const json scale = {{"EndValues", Vec(2, 2, 1)}};
    Open(json::array(
        {StoryPage(json::array({Trigger(11, 0, {1}, json::array({TextInvoker(1, true)}), scale),
                                Trigger(11, 0, {1}, json::array({TextInvoker(2, true)}), scale)}))}));
    auto* graphic = Actor(0)->GetComponent<GQuibGraphic>();
    ASSERT_EQ(graphic->PairedObjects.size(), 2u);
    gameManager->sceneManager->OnMouseDown(graphic);
    auto* first = Word(1)->GetComponent<GQuibText>();
    EXPECT_EQ(first->stanza->pressedWord(), first);
    EXPECT_TRUE(Sounding(Word(1)));
    EXPECT_FALSE(Sounding(Word(2)));
}

TEST_F(BookSceneTest, ATapOnTheArrowOverAFullScreenActorIsTheArrowsAlone) {
    // A backdrop far larger than the screen, under everything, as a page's sky is.
    Open(json::array(
        {StoryPage(json::array(), json::array({ActorRecord("sky", 0, 0, {{"scaleX", 40}, {"scaleY", 40}}),
                                               ActorRecord("cat", 3, -2)})),
         StoryPage()}));
    engine::GameObject* sky = Actor(0);
    auto prompts = std::make_shared<CountingPerformance>();
    Vellora::Performance::PerformanceSystem::AddPerformance(sky, prompts, PromptType::Click);
    // The sky really lies under the arrow: a press beside the arrow reaches it.
    auto corners =
        engine::RectTransform::Of(*driver->engine.Find("Button_Page_Right_Arrow"))->GetWorldCorners();
    const glm::vec3 arrow = driver->engine.mainCamera()->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    ClearEvents();
    driver->Tap({arrow.x - 150, arrow.y});
    ASSERT_EQ(TouchLabels(), std::vector<std::string>{"Graphic_sky"});
    ASSERT_EQ(prompts->count, 1);
    ClearEvents();

    driver->Tap({arrow.x, arrow.y});
    EXPECT_EQ(TouchLabels(), std::vector<std::string>{"Button_Page_Right_Arrow"});
    EXPECT_EQ(prompts->count, 1) << "the sky was prompted by the arrow's tap";
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 1);
}
