/*
 * Presses, drags and queries page graphics on a headless stage and checks what reaches the objects
 * around them. A test attaches recorders to game objects for one prompt type, calls the graphic's
 * handler directly, then reads the invoker names the recorders noted. Analytics events land in a
 * recorder held by the fixture, so a press can be checked for its report as well as its prompts.
 */
#include "WordStage.h"
#include "support/RecordingAnalyticsService.h"

#include <gtest/gtest.h>

using namespace wordstage;
using Vellora::Performance::PromptType;

namespace {

class GraphicTest : public WordStage {
protected:
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
};

TEST_F(GraphicTest, APressReportsPromptsItselfAndMakesItsPairedObjectsReact) {
    auto& stanza = AddStanza({"sun"});
    GQuibText& sun = Word(stanza, 0);
    GQuibGraphic& cat = AddGraphic("cat");
    GQuibGraphic& bird = AddGraphic("bird");
    auto& gone = driver.engine.activeScene()->CreateGameObject("gone");
    cat.AddPairedObject(&sun.gameObject());
    cat.AddPairedObject(&gone);
    cat.AddPairedObject(&bird.gameObject());
    // Destroyed after pairing, and paired between two live objects, so the press has to pass over
    // a dead entry and still reach the bird behind it.
    engine::DestroyImmediate(&gone);
    auto click = Record(cat.gameObject(), PromptType::Click);
    auto wordPaired = Record(sun.gameObject(), PromptType::PairedClick);
    auto birdPaired = Record(bird.gameObject(), PromptType::PairedClick);

    cat.MyOnMouseDown();

    // One event for one press: the reactions of the paired word and bird add no reports of their
    // own.
    ASSERT_EQ(analytics->recorder->events.size(), 1u);
    const auto* label = analytics->recorder->events[0].Find("LABEL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::get<std::string>(label->value), "Graphic_cat");
    EXPECT_EQ(click->invokers, std::vector<std::string>{"cat"});
    EXPECT_TRUE(sun.GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(wordPaired->invokers, std::vector<std::string>{"cat"});
    EXPECT_EQ(birdPaired->invokers, std::vector<std::string>{"cat"});
}

struct DragCase {
    bool draggable;
    // The pointer at (720, 480) on a 1280 x 800 screen is 80 pixels from the centre on both axes,
    // which gives world (1, 1). The expected z is 0, not the graphic's own 5, because the jump
    // lands in the canvas plane.
    glm::vec3 expected;
};

class GraphicDrag : public GraphicTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(GraphicDrag, AHeldDraggableGraphicJumpsUnderThePointerInTheCanvasPlane) {
    GQuibGraphic& cat = AddGraphic("cat", {-2, -1, 5});
    cat.dataQuibGraphic->draggable = GetParam().draggable;
    // One world unit is 80 pixels; the screen centre is the world origin.
    driver.Press({720, 480});
    driver.RunFrames(1);

    sceneManager->OnMouseCurrentlyDown(&cat.gameObject());

    const glm::vec3 position = cat.transform().position();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(position[i], GetParam().expected[i], 1e-4f) << "axis " << i;
}

INSTANTIATE_TEST_SUITE_P(Flags, GraphicDrag,
                         ::testing::Values(DragCase{true, {1, 1, 0}}, DragCase{false, {-2, -1, 5}}));

TEST_F(GraphicTest, AccessorsAndForwards) {
    GQuibGraphic& cat = AddGraphic("cat", {3, 4, 1});
    EXPECT_EQ(cat.GetCoordinates(), glm::vec2(3, 4));
    cat.SetDraggable(true);
    EXPECT_TRUE(cat.dataQuibGraphic->draggable);
    EXPECT_TRUE(cat.GetDraggable());
    EXPECT_EQ(cat.m_nNavigationPage, -1);
    EXPECT_EQ(cat.highlightColor, GGameManager::yellow);

    GQuibGraphic& bird = AddGraphic("bird");
    auto paired = Record(cat.gameObject(), PromptType::PairedClick);
    // The invoker can be given as a game object or as a word; for a word the name recorded is that
    // of its object, Text_sun.
    cat.OnPairedMouseDown(&bird.gameObject());
    auto& stanza = AddStanza({"sun"});
    cat.OnPairedMouseDown(&Word(stanza, 0));
    EXPECT_EQ(paired->invokers, (std::vector<std::string>{"bird", "Text_sun"}));
}

} // namespace
