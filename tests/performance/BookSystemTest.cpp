#include "performance/BookSystem.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "pages/LoadAssetFromJSON.h"
#include "performance/AnimateSystem.h"

#include <gtest/gtest.h>

namespace {

// An actor with a sprite renderer and a polygon collider, a collider without a renderer, and a
// word with an animation controller and an audio player. 60 frames per second.
class BookSystemTest : public ::testing::Test {
public:
    BookSystemTest() {
        driver.engine.RegisterScene("t", [](engine::Scene& scene) {
            auto& sun = scene.CreateGameObject("sun");
            sun.AddComponent<engine::SpriteRenderer>();
            sun.AddComponent<engine::PolygonCollider2D>();
            scene.CreateGameObject("ghost").AddComponent<engine::PolygonCollider2D>();
            auto& word = scene.CreateGameObject("Text_sun");
            word.AddComponent<engine::AnimationController>().SetController(
                std::make_shared<engine::AnimationControllerAsset>(*engine::AnimationControllerAsset::Parse(
                    "zoom",
                    R"({"defaultState": "textzoomin", "states": [{"name": "textzoomin"}, {"name": "textzoomout"}],
                            "transitions": [{"from": "textzoomin", "to": "textzoomout", "trigger": "tapme"}]})")));
            word.AddComponent<engine::AudioSource>();
        });
        driver.engine.LoadSceneNow("t");
        sun = driver.engine.Find("sun");
        ghost = driver.engine.Find("ghost");
        word = driver.engine.Find("Text_sun");
    }

    glm::vec4 SunColor() { return sun->GetComponent<engine::SpriteRenderer>()->finalColor(); }
    engine::Collider2D& Collider(engine::GameObject* object) {
        return *object->GetComponent<engine::PolygonCollider2D>();
    }
    engine::AnimationController& Controller() { return *word->GetComponent<engine::AnimationController>(); }

    engine::HeadlessDriver driver;
    engine::Ref<engine::GameObject> sun, ghost, word;
};

} // namespace

TEST_F(BookSystemTest, FadeOutDisablesTheColliderAtOnceAndFadesOverTheDuration) {
    BookSystem::FadeOut(sun.get(), 2.0f);
    EXPECT_FALSE(Collider(sun.get()).enabled());
    driver.RunFor(1.0f);
    EXPECT_GT(SunColor().a, 0.05f);
    EXPECT_LT(SunColor().a, 0.95f);
    driver.RunFor(1.05f);
    EXPECT_EQ(SunColor(), glm::vec4(1, 1, 1, 0));

    BookSystem::FadeIn(sun.get(), 2.0f);
    EXPECT_TRUE(Collider(sun.get()).enabled());
    driver.RunFor(2.05f);
    EXPECT_EQ(SunColor(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(engine::Material::SpritesDefault()->color, glm::vec4(1)) << "the shared material is left alone";
}

TEST_F(BookSystemTest, FadeInWithoutARendererOnlyEnablesTheCollider) {
    Collider(ghost.get()).SetEnabled(false);
    BookSystem::FadeIn(ghost.get(), 1.0f);
    EXPECT_TRUE(Collider(ghost.get()).enabled());
    EXPECT_EQ(driver.engine.tweens().activeCount(), 0);
    BookSystem::FadeIn(nullptr, 1.0f);
    BookSystem::Darken(ghost.get(), 1.0f, 0.3f);
    EXPECT_EQ(driver.engine.tweens().activeCount(), 0);
}

TEST_F(BookSystemTest, DarkenToAGreyAtOnceAndBackToWhiteOverTime) {
    BookSystem::Darken(sun.get(), 0.0f, 0.3f);
    driver.RunFrames(1);
    EXPECT_EQ(SunColor(), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_TRUE(Collider(sun.get()).enabled()) << "the collider is not touched";

    BookSystem::Darken(sun.get(), 4.0f, 1.0f);
    driver.RunFor(2.0f);
    EXPECT_LT(SunColor().r, 1.0f);
    driver.RunFor(2.05f);
    EXPECT_EQ(SunColor(), glm::vec4(1));
}

TEST_F(BookSystemTest, GetPageLoaderFindsTheLoaderOnTheCanvasOnly) {
    EXPECT_EQ(BookSystem::GetPageLoader(), nullptr) << "no Canvas";
    auto& canvas = driver.engine.activeScene()->CreateGameObject("Canvas");
    EXPECT_EQ(BookSystem::GetPageLoader(), nullptr) << "a Canvas without a loader";
    engine::LogCapture quiet; // no book is chosen
    auto& loader = canvas.AddComponent<LoadAssetFromJSON>();
    EXPECT_EQ(BookSystem::GetPageLoader(), &loader);
    canvas.SetActive(false);
    EXPECT_EQ(BookSystem::GetPageLoader(), nullptr) << "an inactive Canvas is not found";
}

TEST_F(BookSystemTest, ClipPlaySetsTheSpeedAndTheTrigger) {
    AnimateSystem::ClipPlay(word.get());
    EXPECT_NEAR(Controller().speed, 1.0f / 0.21f, 1e-4f);
    EXPECT_TRUE(Controller().IsTriggerSet("tapme"));
    EXPECT_FALSE(word->GetComponent<engine::AudioSource>()->isPlaying()) << "the player must exist, not play";

    AnimateSystem::ClipResume(word.get());
    EXPECT_EQ(Controller().currentState(), "textzoomin");
    EXPECT_FALSE(Controller().IsTriggerSet("tapme"));
}

TEST_F(BookSystemTest, ClipPlayNeedsAnActorAControllerAndAPlayer) {
    engine::LogCapture log;
    AnimateSystem::ClipPlay(nullptr);
    EXPECT_EQ(log.Of(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "One or more required arguments in this method is null. Please provide a value."});
    word->GetComponent<engine::AudioSource>()->SetEnabled(false);
    engine::DestroyImmediate(word->GetComponent<engine::AudioSource>());
    AnimateSystem::ClipPlay(word.get(), "tapme", 0.5f);
    EXPECT_EQ(Controller().speed, 1.0f);
    AnimateSystem::ClipResume(nullptr);
}
