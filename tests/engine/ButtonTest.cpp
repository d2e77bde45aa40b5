/*
 * Drives a UI scene with simulated pointer input and checks when a button reports a click. The
 * fixture builds the scene and adds a listener that counts clicks; each test presses, moves or
 * taps through the driver and then runs a frame before looking at the result. The cases of a table
 * share one scene, so every round resets the count and puts the state it relies on in place.
 */
#include "engine/ui/Button.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/MainCamera.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;

namespace {

// A 200 x 100 button in the middle of a 1280 x 800 screen (pixels 540..740, 350..450) with a
// label over its left half, and a cover image that is inactive unless a case shows it.
class ButtonTest : public ::testing::Test {
protected:
    // The scene is registered, then loaded, and only then does the button exist to be found.
    // Sibling order matters: the cover is created after the button, which puts it in front once it
    // is shown.
    void SetUp() override {
        driver.engine.RegisterScene("shelf", [](Scene& scene) {
            testsupport::AddMainCamera(scene);
            scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<Canvas>();
            auto& button = canvas.CreateChild("load");
            button.AddComponent<Image>().rectTransform().SetSizeDelta({200, 100});
            button.AddComponent<Button>();
            auto& label = button.CreateChild("label");
            label.AddComponent<Text>().text = "Read";
            RectTransform::Of(label)->SetSizeDelta({100, 100});
            // 100 wide and moved left by 50, the label spans 540..640, wholly inside the button,
            // so a press at 560 lands on the child and has to reach its parent.
            RectTransform::Of(label)->SetAnchoredPosition({-50, 0});
            auto& cover = canvas.CreateChild("cover");
            cover.AddComponent<Image>().rectTransform().SetSizeDelta({1280, 800});
            cover.SetActive(false);
        });
        driver.engine.LoadSceneNow("shelf");
        button = driver.engine.Find("load")->GetComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    HeadlessDriver driver;
    // Does not own the component, which belongs to the loaded scene.
    Button* button = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(ButtonTest, ClicksOnPressAndReleaseOverItAndNotWhenReleasedElsewhere) {
    struct Case {
        const char* name;
        glm::vec2 press;
        std::optional<glm::vec2> moveTo;
        int clicks;
    };
    // The corner case lies one pixel inside two edges (540 and 450), the outside case five pixels
    // past the right edge at 740.
    const Case cases[] = {
        {"press and release over it", {640, 400}, std::nullopt, 1},
        {"near its corner", {541, 449}, std::nullopt, 1},
        {"over its child label", {560, 400}, std::nullopt, 1},
        {"moved within it", {640, 400}, glm::vec2(720, 360), 1},
        {"released elsewhere", {640, 400}, glm::vec2(100, 100), 0},
        {"pressed elsewhere, released over it", {100, 100}, glm::vec2(640, 400), 0},
        {"just outside", {745, 400}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        driver.Press(c.press);
        driver.RunFrames(1);
        // Lists the press points of the table that lie on the button; a new case pressing it
        // elsewhere needs its point added here.
        EXPECT_EQ(button->isPressed(), c.press == glm::vec2(640, 400) || c.press == glm::vec2(541, 449) ||
                                           c.press == glm::vec2(560, 400));
        // No frame runs between move and release, so the release must be judged at the new
        // position, not where the press was.
        if (c.moveTo) driver.Move(*c.moveTo);
        driver.Release();
        driver.RunFrames(1);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(ButtonTest, NoClickWhenNotInteractableDisabledOrCoveredByAGraphicInFront) {
    // Canvas is the last root the fixture creates, hence back(); another root added after it would
    // break this lookup.
    GameObject& cover = *driver.engine.activeScene()->roots().back()->FindChild("cover");
    struct Case {
        const char* name;
        bool interactable, enabled, coverShown, coverIsTarget;
        int clicks;
    };
    const Case cases[] = {
        {"normal", true, true, false, true, 1},
        {"not interactable", false, true, false, true, 0},
        {"disabled", true, false, false, true, 0},
        {"covered", true, true, true, true, 0},
        {"covered by a graphic that is no raycast target", true, true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        // All four settings are written in every round, so nothing carries over from the case
        // before. A cover that is no raycast target still hides the button but lets the tap
        // through, which gives 1 click.
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        cover.SetActive(c.coverShown);
        cover.GetComponent<Image>()->raycastTarget = c.coverIsTarget;
        driver.Tap({640, 400});
        driver.RunFrames(1);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndInvokedDirectly) {
    int other = 0;
    auto token = button->onClick.AddListener([&] { ++other; });
    // Needs no pointer or frame, and reaches the fixture's listener too, so both counts become 1.
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
    // The token removes just its own listener: the tap raises clicks to 2 while other stays at 1.
    button->onClick.RemoveListener(token);
    driver.Tap({640, 400});
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
    // This takes the fixture's own listener away as well, so none is left.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}
