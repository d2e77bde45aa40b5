/*
 * Feeds simulated pointer input to the dispatcher and checks which calls reach the current scene
 * manager, and in what order. A recording scene manager takes the place of a page's own and turns
 * each call into a line of text, which the tests compare as a whole list, so extra calls fail as
 * well as missing ones. Input is queued on the driver and only acts when a frame runs, so the
 * number of frames between press and release decides the result. The last tests cover the
 * dispatcher's single instance across scenes and its menu button.
 */
#include "runtime/GGameManager.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "runtime/GGameManagerInitializer.h"
#include "runtime/GSManager.h"
#include "support/MainCamera.h"
#include "support/RecordingAnalyticsService.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Writes down what the dispatcher hands it, one line per call.
class RecordingSceneManager : public GSManager {
public:
    using GSManager::OnMouseCurrentlyDown;
    using GSManager::OnMouseDown;
    using GSManager::OnMouseUp;

    // The overrides don't call the base class, so no page behaviour runs and the list holds only
    // what was handed over.
    void Start() override { calls.push_back("Start"); }
    void OnMouseDown(engine::GameObject* go) override { calls.push_back("Down " + go->name()); }
    void OnMouseCurrentlyDown(engine::GameObject* go) override { calls.push_back("Held " + go->name()); }
    void OnMouseUp(engine::GameObject* go) override { calls.push_back("Up " + go->name()); }
    // The event is written as its number: in these tests 1 comes from holding over nothing and 2
    // from a release.
    void ResetInputStates(GGameManager::MouseEvents mouseEvent) override {
        calls.push_back("Reset " + std::to_string(static_cast<int>(mouseEvent)));
    }

    std::vector<std::string> calls;
};

// Screen centre is world (0, 0); one world unit is 80 pixels (half-height 5 over 400 pixels).
constexpr glm::vec2 kCentre{640, 400};
// Lies 540 pixels left of the centre and 300 off it vertically, 6.75 and 3.75 world units, away
// from the boxes at x = 0 and x = 3.
constexpr glm::vec2 kEmpty{100, 100};

// The box keeps the collider's default size, so only the position decides what the pointer hits; z
// matters just for which of two overlapping boxes is nearer.
engine::GameObject& AddBox(engine::Scene& scene, const std::string& name, glm::vec3 position) {
    auto& object = scene.CreateGameObject(name);
    object.transform().SetLocalPosition(position);
    auto& box = object.AddComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    return object;
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder stores the pointers the tests use, so they are valid only after the scene is
        // loaded and while it stays loaded.
        driver.engine.RegisterScene("page", [this](engine::Scene& scene) {
            testsupport::AddMainCamera(scene);
            auto& gameManagerObject = scene.CreateGameObject("GameManager");
            gameManager = &gameManagerObject.AddComponent<GGameManager>();
            gameManagerObject.AddComponent<GGameManagerInitializer>();
            recorder = &scene.CreateGameObject("SceneManager0").AddComponent<RecordingSceneManager>();
            gameManager->sceneManager = recorder;
            // Two overlapping objects at the centre: the one nearer the camera (smaller z) is second.
            AddBox(scene, "Back", {0, 0, 0});
            AddBox(scene, "Front", {0, 0, -1});
            AddBox(scene, "Side", {3, 0, 0});
        });
        driver.engine.LoadSceneNow("page");
        driver.RunFrames(1);
        // Drops what loading and the first frame recorded, so each test sees only the calls it
        // causes itself.
        recorder->calls.clear();
    }

    engine::HeadlessDriver driver;
    GGameManager* gameManager = nullptr;
    RecordingSceneManager* recorder = nullptr;
};

TEST_F(DispatcherTest, PressPassesOnlyTheFrontMostOfOverlappingObjects) {
    driver.Press(kCentre);
    driver.RunFrames(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Down Front"}));
}

// Both happen before a frame runs. The press wins, and the second frame shows that the release
// isn't delivered late as an "Up" or a reset.
TEST_F(DispatcherTest, PressAndReleaseInOneFrameIsAPressOnly) {
    driver.Press(kCentre);
    driver.Release();
    driver.RunFrames(2);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Down Front"}));
}

TEST_F(DispatcherTest, TapSendsDownThenUpAndTheReleaseReset) {
    // 3 world units at 80 pixels each are 240 pixels right of the centre.
    driver.Press(kCentre + glm::vec2(240, 0)); // "Side" at x = 3
    driver.RunFrames(1);
    driver.RunFrames(1); // held over it
    driver.Release();
    driver.RunFrames(1);
    // The reset comes after "Up", so a scene manager still has its input state when it handles the
    // release.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Down Side", "Held Side", "Up Side", "Reset 2"}));
}

TEST_F(DispatcherTest, HoldingOffEveryColliderResetsEachFrame) {
    driver.Press(kEmpty);
    driver.RunFrames(1);
    EXPECT_TRUE(recorder->calls.empty()) << "a press on nothing sends nothing";
    // The press frame is silent; the three frames after it count as holding and give one reset
    // each.
    driver.RunFrames(3);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Reset 1", "Reset 1", "Reset 1"}));
    recorder->calls.clear();
    driver.Release();
    driver.RunFrames(1);
    // With no object under the pointer the release sends its reset but no "Up".
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Reset 2"}));
}

// "Held" can arrive without a "Down" before it, so scene managers can't rely on having seen the
// press.
TEST_F(DispatcherTest, AHeldPointerSlidingOntoAnObjectReportsItFromThatFrame) {
    driver.Press(kEmpty);
    driver.RunFrames(1);
    driver.Move(kCentre);
    driver.RunFrames(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Held Front"}));
}

// Covers press, hold and release with the reference empty. The recorder still exists in the scene,
// so its empty list shows that nothing reached it by another way.
TEST_F(DispatcherTest, WithoutASceneManagerInputIsDropped) {
    gameManager->sceneManager.reset();
    driver.Press(kEmpty);
    driver.RunFrames(2);
    driver.Release();
    driver.RunFrames(1);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(DispatcherTest, ASecondDispatcherIsWarnedAboutAndDestroyed) {
    // Starts before the component is added, so the warning is caught whether it comes then or in
    // the next frame.
    engine::LogCapture log;
    auto& second = driver.engine.activeScene()->CreateGameObject("GameManager2");
    second.AddComponent<GGameManager>();
    driver.RunFrames(1);
    EXPECT_EQ(log.Count("GAME MANAGER: WARNING - THERE IS ALREADY AN INSTANCE OF GAME MANAGER RUNNING - "
                        "DESTROYING THIS ONE."),
              1);
    EXPECT_EQ(driver.engine.Find("GameManager2"), nullptr);
    // The first dispatcher must stay registered; the newcomer's destruction must not clear the
    // instance.
    EXPECT_EQ(GGameManager::Instance(), gameManager);
}

TEST_F(DispatcherTest, SceneLoadedRunsTheSceneManagersStartStepAgain) {
    engine::Scene& scene = *driver.engine.activeScene();
    // Raised by hand without loading anything. The recorder's list was cleared in SetUp, so the
    // single "Start" comes from this event.
    driver.engine.sceneLoaded.Raise(scene, engine::LoadSceneMode::Single);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Start"}));
}

TEST(DispatcherLifetimeTest, ANewBookSceneRegistersItsOwnDispatcher) {
    engine::HeadlessDriver driver;
    driver.engine.RegisterScene("book", [](engine::Scene& scene) {
        scene.CreateGameObject("GameManager").AddComponent<GGameManager>();
    });
    driver.engine.LoadSceneNow("book");
    GGameManager* first = GGameManager::Instance();
    ASSERT_NE(first, nullptr);
    engine::LogCapture log;
    // The same scene is loaded again, which destroys the first dispatcher. If its registration
    // still counted, the new one would be taken for a duplicate and log the warning tested above.
    driver.engine.LoadSceneNow("book");
    EXPECT_NE(GGameManager::Instance(), nullptr);
    EXPECT_EQ(log.lines.size(), 0u) << "the old registration refers to a destroyed dispatcher";
}

TEST(DispatcherMenuTest, MenuClickReportsHomeAndLoadsTheShelf) {
    // Installed before the click, so that the report lands in this recorder.
    auto installed = RecordingAnalyticsService::Install();
    RecordingAnalyticsService& analytics = **installed;
    engine::HeadlessDriver driver;
    bool shelfBuilt = false;
    driver.engine.RegisterScene("shelf", [&](engine::Scene&) { shelfBuilt = true; });
    driver.engine.RegisterScene("book", [](engine::Scene& scene) {
        scene.CreateGameObject("GameManager").AddComponent<GGameManager>();
    });
    driver.engine.LoadSceneNow("book");
    GGameManager::Instance()->MenuClick();
    // The scene change waits for the next frame; only then does the shelf's builder run and set
    // the flag.
    driver.RunFrames(1);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "IN_APP_TOUCH");
    const AnalyticsParameter* label = analytics.events[0].Find("LABEL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::get<std::string>(label->value), "Button_Home");
    EXPECT_TRUE(shelfBuilt);
}

} // namespace
