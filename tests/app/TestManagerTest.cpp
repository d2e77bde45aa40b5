#include "app/TestManager.h"

#include "app/BenchScene.h"
#include "engine/ui/Button.h"
#include "performance/HighlightActorPerformance.h"
#include "performance/RotateActorPerformance.h"
#include "performance/ScaleActorPerformance.h"
#include "performance/Stage.h"
#include "performance/TweenSystem.h"

using namespace Vellora::Performance;

namespace {

// The bench scene as registered for the app: actor "Actor", scale to (2, 2, 1) and a quarter turn,
// one second each, a pulse of 1.5.
class TestManagerTest : public ::testing::Test {
public:
    TestManagerTest() {
        RegisterBenchScene(driver.engine);
        driver.engine.LoadSceneNow("bench");
        bench = driver.engine.Find("TestManager")->GetComponent<TestManager>();
        actor = driver.engine.Find("Actor");
        driver.RunFrames(1); // the start step
    }
    // The highlight's pulse and the scale both complete after one second; the rotation follows.
    void RunUntilRotationApplied() {
        driver.RunFor(1.1f);
        ASSERT_EQ(bench->performances().size(), 3u);
    }
    glm::vec3 Scale() const { return actor->transform().localScale(); }
    float Turn() const { return actor->transform().eulerAngles().z; }

    engine::HeadlessDriver driver;
    engine::Ref<TestManager> bench;
    engine::Ref<engine::GameObject> actor;
};

} // namespace

TEST_F(TestManagerTest, TheStartStepAppliesTheHighlightAndTheScale) {
    ASSERT_TRUE(bench);
    ASSERT_EQ(bench->performances().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<HighlightActorPerformance>(bench->performances()[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ScaleActorPerformance>(bench->performances()[1]), nullptr);
    EXPECT_EQ(bench->currentPerformance, 2);
    EXPECT_TRUE(TweenSystem::IsTweening(actor.get()));
    RunUntilRotationApplied();
    EXPECT_NE(std::dynamic_pointer_cast<RotateActorPerformance>(bench->performances()[2]), nullptr);
    driver.RunFor(1.1f);
    EXPECT_NEAR(Turn(), 90.0f, 0.01f);
}

TEST_F(TestManagerTest, UndoBeforeTheScaleCompletesRewindsEverythingAndTheRotationNeverComes) {
    driver.RunFor(0.4f);
    bench->Undo(1);
    EXPECT_EQ(bench->currentPerformance, 1);
    EXPECT_FALSE(TweenSystem::IsTweening(actor.get())) << "the pulse was rewound and removed too";
    EXPECT_VEC3_NEAR(Scale(), glm::vec3(1), 1e-6f);
    driver.RunFor(2.0f);
    EXPECT_EQ(bench->performances().size(), 2u);
    EXPECT_NEAR(Turn(), 0.0f, 1e-4f);
}

TEST_F(TestManagerTest, UndoThreeThenRedoTwoAppendsTheRotationAgain) {
    RunUntilRotationApplied();
    driver.RunFor(0.5f);
    ASSERT_GT(Turn(), 10.0f);
    bench->Undo(3);
    EXPECT_EQ(bench->currentPerformance, 0);
    EXPECT_NEAR(Turn(), 0.0f, 1e-4f) << "rotation undone: world rotation back to none";
    EXPECT_VEC3_NEAR(Scale(), glm::vec3(1), 1e-6f) << "the highlight puts back the scale it recorded";

    bench->Redo(2);
    EXPECT_EQ(bench->currentPerformance, 2);
    EXPECT_EQ(bench->performances().size(), 3u);
    driver.RunFor(1.1f);
    EXPECT_EQ(bench->performances().size(), 4u) << "the scale's callback appended the rotation once more";
    EXPECT_EQ(bench->currentPerformance, 3);
    EXPECT_EQ(bench->performances()[3], bench->performances()[2]);
}

TEST_F(TestManagerTest, UndoAndRedoStopAtTheEndsOfTheList) {
    RunUntilRotationApplied();
    bench->Undo(5);
    EXPECT_EQ(bench->currentPerformance, 0);
    bench->Redo(7);
    EXPECT_EQ(bench->currentPerformance, 3);
}

TEST_F(TestManagerTest, ResetLeavesTheActorAtTheIdentityAndRedoGoesOnFromTheUndoPosition) {
    RunUntilRotationApplied();
    driver.RunFor(1.1f);
    actor->transform().SetPosition({2, 1, 0});
    bench->Reset();
    EXPECT_VEC3_NEAR(actor->transform().position(), glm::vec3(0), 0.0f);
    EXPECT_VEC3_NEAR(Scale(), glm::vec3(1), 0.0f);
    EXPECT_NEAR(Turn(), 0.0f, 1e-4f);
    EXPECT_EQ(bench->currentPerformance, 3);

    bench->Undo(1);
    bench->Redo(1);
    driver.RunFor(1.1f);
    EXPECT_NEAR(Turn(), 90.0f, 0.01f);
}

TEST_F(TestManagerTest, TheSceneHasButtonsForUndoRedoAndReset) {
    for (const char* name : {"Undo", "Redo", "Reset"}) {
        SCOPED_TRACE(name);
        engine::GameObject* button = driver.engine.Find(name);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetComponent<engine::Button>(), nullptr);
    }
    // Undo sits left of the bottom centre, Redo at it (screen pixels, origin at the bottom left).
    driver.Tap({390, 70});
    EXPECT_EQ(bench->currentPerformance, 1);
    driver.Tap({640, 70});
    EXPECT_EQ(bench->currentPerformance, 2);
}
