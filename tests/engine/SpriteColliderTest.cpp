#include "engine/assets/AssetBundle.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// A 20 x 20 pixel sprite at 10 pixels per unit (2 x 2 units), its 5-pixel corners transparent,
// shown by an object under a moved and scaled parent.
class SpriteColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = TestBundle()
                     .Sprite("star", TestImage(20, 20, {1, 1, 0, 1}).ClearCorners(5), std::nullopt, 10.0f)
                     .Open();
        ASSERT_TRUE(bundle);
        driver.engine.RegisterScene("page", [](Scene&) {});
        driver.engine.LoadSceneNow("page");
        auto& parent = driver.engine.activeScene()->CreateGameObject("canvas");
        parent.transform().SetLocalPosition({3, 1, 0});
        parent.transform().SetLocalScale({2, 2, 1});
        actor = &parent.CreateChild("actor");
    }

    bool Hits(glm::vec2 worldPoint) {
        for (const auto& hit : driver.engine.physics().RaycastAll(worldPoint, {0, 0}))
            if (hit.collider->gameObject().name() == "actor") return true;
        return false;
    }

    HeadlessDriver driver;
    std::shared_ptr<AssetBundle> bundle;
    GameObject* actor = nullptr;
};

} // namespace

TEST_F(SpriteColliderTest, TapOnTransparentCornerMissesAndOnOpaquePixelHits) {
    actor->AddComponent<SpriteRenderer>().sprite = bundle->LoadAsset<Sprite>("star");
    auto& collider = actor->AddComponent<PolygonCollider2D>();
    collider.isTrigger = true;
    ASSERT_GT(collider.pathCount(), 0u);

    // Local (x, y) maps to world (3 + 2x, 1 + 2y); the sprite spans local -1..1.
    EXPECT_TRUE(Hits({3, 1}));                         // centre
    EXPECT_TRUE(Hits({3 + 2 * 0.9f, 1}));              // right edge, middle row
    EXPECT_FALSE(Hits({3 - 2 * 0.9f, 1 + 2 * 0.9f}));  // top-left corner, transparent
    EXPECT_FALSE(Hits({3 + 2 * 0.9f, 1 - 2 * 0.9f}));  // bottom-right corner, transparent
    EXPECT_TRUE(Hits({3 - 2 * 0.45f, 1 + 2 * 0.45f})); // just inside the cut corner
    EXPECT_FALSE(Hits({3 + 2 * 1.1f, 1}));             // beside the sprite
}

TEST_F(SpriteColliderTest, ColliderWithoutShownSpriteHasNoOutline) {
    actor->AddComponent<SpriteRenderer>();
    auto& collider = actor->AddComponent<PolygonCollider2D>();
    EXPECT_EQ(collider.pathCount(), 0u);
    EXPECT_FALSE(Hits({3, 1}));
    // The outline is taken when the collider is made; a later sprite does not change it.
    actor->GetComponent<SpriteRenderer>()->sprite = bundle->LoadAsset<Sprite>("star");
    EXPECT_FALSE(Hits({3, 1}));
}
