/*
 * Checks angle conversion, object placement through parents, and the camera's mapping between
 * screen and world. Angles are in degrees and are compared with a tolerance, as are positions. The
 * placement and camera tests load a small scene on a headless driver and compare its world values
 * with ones worked out by hand.
 */
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/core/EulerAngles.h"
#include "support/MainCamera.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(EulerAngles, ComposeZThenXThenYAndReadBackIn0To360) {
    struct Case {
        glm::vec3 given;
        // Angles read back in the range 0 to 360: -10 becomes 350 and 370 becomes 10.
        glm::vec3 readBack;
    };
    const Case cases[] = {
        {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 90}, {0, 0, 90}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, 370, 0}, {350, 10, 0}},
    };
    for (const auto& c : cases)
        ExpectNear(EulerFromQuaternion(QuaternionFromEuler(c.given)), c.readBack);

    // z first: the x axis turned by z = 90 points along y, and the later x turn leaves it there.
    glm::quat q = QuaternionFromEuler({90, 0, 90});
    // The z turn takes (1, 0, 0) to (0, 1, 0), and the x turn carries that on to (0, 0, 1). With x
    // turned first the result would be (0, 1, 0).
    ExpectNear(q * glm::vec3(1, 0, 0), {0, 0, 1});
    ExpectNear(QuaternionFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(TransformTest, WorldPlacementGoesThroughParentsAndSetParentKeepsIt) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& parent = scene.CreateGameObject("parent");
        parent.transform().SetLocalPosition({2, 0, 0});
        parent.transform().SetLocalScale({2, 2, 1});
        parent.transform().SetLocalEulerAngles({0, 0, 90});
        parent.CreateChild("child").transform().SetLocalPosition({1, 0, 0});
        scene.CreateGameObject("loose").transform().SetPosition({5, 5, 0});
    });
    driver.engine.LoadSceneNow("page");
    GameObject* parent = driver.engine.Find("parent");
    GameObject* child = driver.engine.Find("child");
    // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and
    // moves by the parent's (2, 0, 0) to (2, 2, 0).
    ExpectNear(child->transform().position(), {2, 2, 0});
    ExpectNear(child->transform().eulerAngles(), {0, 0, 90});

    GameObject* loose = driver.engine.Find("loose");
    // By default the world position is kept, so the local values have to make up for the parent's
    // scale, turn and offset.
    loose->SetParent(parent);
    ExpectNear(loose->transform().position(), {5, 5, 0});
    EXPECT_EQ(parent->childCount(), 2u);
    EXPECT_EQ(&parent->child(1), loose);

    child->SetAsLastSibling();
    EXPECT_EQ(&parent->child(1), child);
    loose->SetParent(nullptr, false);
    EXPECT_EQ(parent->childCount(), 1u);
}

TEST(CameraTest, ScreenPointsMapThroughViewportToWorldAndRay) {
    HeadlessDriver driver({}, {1280, 800});
    driver.engine.RegisterScene("page", [](Scene& scene) { testsupport::AddMainCamera(scene); });
    driver.engine.LoadSceneNow("page");
    Camera* camera = driver.engine.mainCamera();
    ASSERT_NE(camera, nullptr);

    ExpectNear(camera->ScreenToViewportPoint({320, 200, 0}), {0.25f, 0.25f, 0});
    // The view is 10 units high and 16 wide: the bottom-left quarter point is (-4, -2.5).
    ExpectNear(camera->ScreenToWorldPoint({320, 200, 10}), {-4, -2.5f, 0});
    ExpectNear(camera->WorldToScreenPoint({-4, -2.5f, 0}), {320, 200, 10});
    Ray ray = camera->ScreenPointToRay({1280, 800, 0});
    // The top right corner of the screen maps to half the 16 x 10 view. Depth 10 landed on z = 0
    // above, so the camera is at z = -10 and the ray starts 0.3 in front of it.
    ExpectNear(ray.origin, {8, 5, -9.7f});
    ExpectNear(ray.direction, {0, 0, 1});
}
