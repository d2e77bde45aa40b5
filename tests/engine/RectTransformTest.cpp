/*
 * Checks how a rectangle is placed inside its parent, and how canvas, world and screen points
 * convert into one another. The placement tests set anchors, pivot, size and anchored position,
 * then compare the derived local position and rect with worked-out numbers. The canvas tests go
 * through a main camera, mapping a point one way and back so that both directions must agree. Each
 * test owns a headless driver whose engine holds the scene, so references to objects are good only
 * while that driver lives.
 */
#include "engine/ui/RectTransform.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "support/MainCamera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares each axis on its own, so a failure names the axis that is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The default position looks at the z = 0 plane from z = -10. The position is set after the helper
// has made the camera, so it replaces whatever the helper chose.
GameObject& AddCamera(Scene& scene, glm::vec3 position = {0, 0, -10}) {
    auto& object = testsupport::AddMainCamera(scene).gameObject();
    object.transform().SetPosition(position);
    return object;
}

// Registers and loads a scene without objects. The load has to come first, because the active
// scene is dereferenced right after it; the returned scene belongs to the driver's engine.
Scene& EmptyScene(HeadlessDriver& driver) {
    driver.engine.RegisterScene("empty", [](Scene&) {});
    driver.engine.LoadSceneNow("empty");
    return *driver.engine.activeScene();
}

} // namespace

TEST(RectTransform, PlacesThePivotRelativeToTheAnchorsWithinTheParentRect) {
    HeadlessDriver driver;
    Scene& scene = EmptyScene(driver);
    auto& parentObject = scene.CreateGameObject("panel");
    auto& panel = parentObject.UseTransform<RectTransform>();
    panel.SetSizeDelta({200, 100}); // pivot in the middle: the rect spans -100..100, -50..50

    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec3 localPosition;
        Rect rect;
    };
    // The anchor point comes from the parent rect, and the anchored position is added to it. Top
    // left: anchor (0, 1) is (-100, 50), plus (10, -5) gives (-90, 45). Where anchors are apart,
    // the size delta adds to the span between them: stretched, 200 - 20 = 180 by 100 - 10 = 90.
    // The rect is relative to the pivot, so a pivot at (0, 1) starts it at (0, -20).
    const Case cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 5},
         {40, 20},
         {10, 5, 0},
         {-20, -10, 40, 20}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {40, 20}, {-90, 45, 0}, {0, -20, 40, 20}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {0, 0, 0}, {-90, -45, 180, 90}},
        {"bottom edge, left pivot", {0, 0}, {1, 0}, {0, 0}, {5, 0}, {0, 30}, {-95, -50, 0}, {0, 0, 200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& object = parentObject.CreateChild(c.name);
        auto& rect = object.UseTransform<RectTransform>();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        // Set last, so the position read below reflects the anchors, pivot and size of this case
        // together.
        rect.SetAnchoredPosition(c.anchoredPosition);
        ExpectNear(rect.localPosition(), c.localPosition);
        EXPECT_EQ(rect.rect(), c.rect);
    }
}

TEST(RectTransform, KeepsAnchoredPositionAndLocalPositionInStep) {
    HeadlessDriver driver;
    Scene& scene = EmptyScene(driver);
    auto& parentObject = scene.CreateGameObject("panel");
    auto& panel = parentObject.UseTransform<RectTransform>();
    panel.SetSizeDelta({200, 100});
    auto& childObject = parentObject.CreateChild("corner");
    auto& corner = childObject.UseTransform<RectTransform>();
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetAnchoredPosition({-10, -10});
    // The parent's top right corner is (100, 50), and (-10, -10) from it is (90, 40).
    ExpectNear(corner.localPosition(), {90, 40, 0});

    // Moving the object (as a tween does) moves the anchored position with it.
    corner.SetPosition({80, 30, 2});
    // Measured from the anchor at (100, 50): 80 - 100 and 30 - 50. Depth has no anchored
    // counterpart and is kept as given.
    EXPECT_EQ(corner.anchoredPosition(), glm::vec2(-20, -20));
    EXPECT_FLOAT_EQ(corner.localPosition().z, 2);

    // A corner-anchored child follows its parent's size.
    panel.SetSizeDelta({400, 100});
    // The wider panel moves the anchor to (200, 50); the anchored (-20, -20) is unchanged, so x
    // becomes 180 while y and z stay.
    ExpectNear(corner.localPosition(), {180, 30, 2});

    // Swapping in a rect transform keeps the local placement.
    auto& plain = scene.CreateGameObject("plain");
    plain.transform().SetLocalPosition({3, 4, 5});
    auto& swapped = RectTransform::Ensure(plain);
    ExpectNear(swapped.localPosition(), {3, 4, 5});
    EXPECT_EQ(swapped.anchoredPosition(), glm::vec2(3, 4));
    // A second call finds the rect transform already there and returns the same one, so references
    // to it stay good.
    EXPECT_EQ(&RectTransform::Ensure(plain), &swapped);
}

TEST(Canvas, MapsCanvasPointsToWorldPointsThroughTheCamera) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        glm::vec3 cameraPosition;
        glm::vec2 canvasSize;
        glm::vec2 canvasPoint;
        glm::vec3 worldPoint;
    };
    // The view is 10 world units high and the canvas 800 units, whatever the screen, so one canvas
    // unit is 0.0125 world units. Canvas width follows the aspect: 1600 x 800 gives 1600, and 640
    // x 400 still gives 1280. With the camera at (2, 1), point (400, -200) lands at 2 + 5 = 7 and
    // 1 - 2.5 = -1.5.
    const Case cases[] = {
        {"centre", {1280, 800}, {0, 0, -10}, {1280, 800}, {0, 0}, {0, 0, 0}},
        {"top right corner", {1280, 800}, {0, 0, -10}, {1280, 800}, {640, 400}, {8, 5, 0}},
        {"moved camera", {1280, 800}, {2, 1, -10}, {1280, 800}, {400, -200}, {7, -1.5f, 0}},
        {"wide screen keeps the height", {1600, 800}, {0, 0, -10}, {1600, 800}, {800, 400}, {10, 5, 0}},
        {"small screen, same units", {640, 400}, {0, 0, -10}, {1280, 800}, {640, -400}, {8, -5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver({}, c.screen);
        driver.engine.RegisterScene("ui", [&](Scene& scene) {
            AddCamera(scene, c.cameraPosition);
            scene.CreateGameObject("Canvas").AddComponent<Canvas>();
        });
        driver.engine.LoadSceneNow("ui");
        driver.RunFrames(1);
        auto* canvas = driver.engine.FindObjectOfType<Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), 10.0f / 800.0f);
        EXPECT_NEAR(canvas->rectTransform().rect().width, c.canvasSize.x, 1e-3f);
        EXPECT_NEAR(canvas->rectTransform().rect().height, c.canvasSize.y, 1e-3f);
        ExpectNear(canvas->CanvasToWorldPoint(c.canvasPoint), c.worldPoint);
        const glm::vec2 back = canvas->WorldToCanvasPoint(c.worldPoint);
        // Looser than the world check because canvas units are 80 times finer: a world error of
        // 0.0001 is already 0.008 here.
        EXPECT_NEAR(back.x, c.canvasPoint.x, 1e-2f);
        EXPECT_NEAR(back.y, c.canvasPoint.y, 1e-2f);

        // The screen pixel that shows the world point lands on the same canvas point.
        const glm::vec3 screen = driver.engine.mainCamera()->WorldToScreenPoint(c.worldPoint);
        glm::vec2 fromScreen{0};
        ASSERT_TRUE(canvas->ScreenToCanvasPoint(glm::vec2(screen), fromScreen));
        EXPECT_NEAR(fromScreen.x, c.canvasPoint.x, 1e-2f);
        EXPECT_NEAR(fromScreen.y, c.canvasPoint.y, 1e-2f);
    }
}

TEST(Canvas, ScreenPointFindsTheLocalPointOfAChildRect) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("ui", [](Scene& scene) {
        AddCamera(scene);
        auto& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& box = canvas.CreateChild("box").UseTransform<RectTransform>();
        box.SetSizeDelta({200, 100});
        box.SetAnchoredPosition({320, 200}); // centred on screen pixel (960, 600)
    });
    driver.engine.LoadSceneNow("ui");
    auto& box = *RectTransform::Of(*driver.engine.Find("box"));
    const Camera* camera = driver.engine.mainCamera();
    glm::vec2 local{0};
    // Screen y counts upward here, so the box centre is (640 + 320, 400 + 200). The point lies 40
    // right of it and 20 above, and one canvas unit is one pixel on this screen.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1000, 620}, camera, local));
    EXPECT_NEAR(local.x, 40, 1e-2f);
    EXPECT_NEAR(local.y, 20, 1e-2f);
    // The box covers x 860 to 1060 and y 550 to 650, so these two points lie one pixel inside and
    // one pixel outside its edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1059, 649}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1061, 600}, camera));
}

TEST(RectTransform, ReparentingKeepsWorldPlacementOrTheAnchoredPosition) {
    HeadlessDriver driver;
    Scene& scene = EmptyScene(driver);
    auto& wide = scene.CreateGameObject("wide").UseTransform<RectTransform>();
    wide.SetSizeDelta({400, 100});
    wide.SetLocalPosition({50, 0, 0});
    auto& object = scene.CreateGameObject("item");
    auto& item = object.UseTransform<RectTransform>();
    item.SetAnchors({0, 0}, {0, 0});
    item.SetAnchoredPosition({10, 20});

    object.SetParent(&wide.gameObject()); // world placement stays
    ExpectNear(item.position(), {10, 20, 0});
    // The local position becomes (10 - 50, 20) = (-40, 20). The anchor is the parent's lower left
    // corner, (-200, -50), which leaves (160, 70) as the anchored position.
    EXPECT_EQ(item.anchoredPosition(), glm::vec2(160, 70));

    object.SetParent(nullptr);
    // Set again while detached, since the first move changed it to (160, 70).
    item.SetAnchoredPosition({10, 20});
    object.SetParent(&wide.gameObject(), false); // the anchored position stays
    EXPECT_EQ(item.anchoredPosition(), glm::vec2(10, 20));
    // Now the world placement gives way: (-200 + 10, -50 + 20). Halving the parent's width moves
    // the corner to -100, hence -90 below.
    ExpectNear(item.localPosition(), {-190, -30, 0});
    wide.SetSizeDelta({200, 100});
    ExpectNear(item.localPosition(), {-90, -30, 0});
}
