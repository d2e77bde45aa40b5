/*
 * Checks frame-by-frame sprite animation and a small state machine that animates transforms. The
 * animator is watched through the sprite it leaves on the renderer beside it, while the clock is
 * run forward by whole animation frames. The state machine is built from JSON and watched through
 * its current state and the object's local position.
 */
#include "engine/render/SpriteAnimator.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/render/AnimationController.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::TestBundle;
using testsupport::TestImage;
using Direction = engine::SpriteAnimator::Direction;
using Playback = engine::SpriteAnimator::Playback;

namespace {

// Three frames of 0.1 s each (six frames of the 60 Hz test clock), and a looping two-frame one.
class SpriteAnimatorTest : public ::testing::Test {
protected:
    // Puts a still sprite on the renderer first, so a test can tell an animator that has not
    // played from one showing a frame. The animator gets both animations with "fly" as the current
    // one, and false keeps it from starting.
    void SetUp() override {
        bundle = TestBundle()
                     .Sprite("bird-1", TestImage(2, 2))
                     .Sprite("bird-2", TestImage(2, 2))
                     .Sprite("bird-3", TestImage(2, 2))
                     .Sprite("still", TestImage(2, 2))
                     .Animation("fly", {"bird-1", "bird-2", "bird-3"}, 0.1f, false)
                     .Animation("flap", {"bird-1", "bird-2"}, 0.1f, true)
                     .Open();
        driver.engine.RegisterScene("page", [](Scene&) {});
        driver.engine.LoadSceneNow("page");
        auto& bird = driver.engine.activeScene()->CreateGameObject("bird");
        renderer = &bird.AddComponent<SpriteRenderer>();
        renderer->sprite = bundle->LoadAsset<Sprite>("still");
        animator = &bird.AddComponent<SpriteAnimator>();
        animator->Initialize(
            false, {bundle->LoadAsset<SpriteAnimation>("fly"), bundle->LoadAsset<SpriteAnimation>("flap")},
            "fly");
    }

    // Gives an empty name when no sprite is set, so a comparison fails instead of crashing.
    std::string Shown() const { return renderer->sprite ? renderer->sprite->name : ""; }

    HeadlessDriver driver;
    std::shared_ptr<AssetBundle> bundle;
    // Plain pointers into components that belong to the scene, good as long as the bird object is
    // there.
    SpriteRenderer* renderer = nullptr;
    SpriteAnimator* animator = nullptr;
};

} // namespace

TEST_F(SpriteAnimatorTest, InitialisedWithoutPlayingKnowsItsAnimations) {
    EXPECT_EQ(animator->animations().size(), 2u);
    ASSERT_TRUE(animator->currentAnimation());
    EXPECT_EQ(animator->currentAnimation()->name, "fly");
    driver.RunFor(0.5f);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(Shown(), "still");
}

TEST_F(SpriteAnimatorTest, OneShotPlaysEveryFrameThenStopsOnTheLast) {
    ASSERT_TRUE(animator->Play("fly", Playback::OneShot));
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(Shown(), "bird-1");
    driver.RunFor(0.1f);
    EXPECT_EQ(Shown(), "bird-2");
    driver.RunFor(0.1f);
    EXPECT_EQ(Shown(), "bird-3");
    // The last frame gets its full 0.1 s too, so playing ends at 0.3 s and not when bird-3
    // appears.
    EXPECT_TRUE(animator->isPlaying());
    driver.RunFor(0.1f);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(Shown(), "bird-3");
    EXPECT_FALSE(animator->Play("nowhere", Playback::OneShot));
}

TEST_F(SpriteAnimatorTest, LoopsBackwardsRestartsAndStops) {
    ASSERT_TRUE(animator->Play("flap"));
    // Two frames of 0.1 s make one round, so 0.2 s is back at the first.
    driver.RunFor(0.2f);
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(Shown(), "bird-1"); // came round again

    ASSERT_TRUE(animator->Play("fly", Playback::OneShot, Direction::Backwards));
    EXPECT_EQ(Shown(), "bird-3");
    driver.RunFor(0.1f);
    EXPECT_EQ(Shown(), "bird-2");

    animator->Restart();
    // Restarting keeps the backwards direction, so it begins again at the last frame.
    EXPECT_EQ(Shown(), "bird-3");
    animator->Stop();
    driver.RunFor(0.3f);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(Shown(), "bird-3");

    // A disabled animator holds its frame.
    animator->PlayCurrent();
    animator->SetEnabled(false);
    driver.RunFor(0.3f);
    EXPECT_EQ(Shown(), "bird-1");
}

TEST(AnimationController, PlaysStatesAtNormalisedTimeFollowsTriggersAndSpeed) {
    auto asset = AnimationControllerAsset::Parse("toggle", R"({
        "defaultState": "Off",
        "states": [
          {"name": "Off", "length": 1, "localScale": [{"time": 0, "value": [1, 1, 1]}]},
          {"name": "On", "length": 1, "localPosition": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}
        ],
        "transitions": [{"from": "Off", "to": "On", "trigger": "switch"}]})");
    ASSERT_TRUE(asset) << asset.error();

    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    auto& toggle = driver.engine.activeScene()->CreateGameObject("toggle");
    auto& controller = toggle.AddComponent<AnimationController>();
    // The parsed asset is moved into the shared one, so it must not be read after this.
    controller.SetController(std::make_shared<AnimationControllerAsset>(*std::move(asset)));
    EXPECT_EQ(controller.currentState(), "Off");

    // The last argument is a fraction of the state's length: 1.0 is its end, where x is 10. The
    // pose is applied without running a frame.
    ASSERT_TRUE(controller.Play("On", 0, 1.0f)); // the end pose at once
    EXPECT_FLOAT_EQ(toggle.transform().localPosition().x, 10.0f);
    EXPECT_FALSE(controller.Play("Nowhere"));

    ASSERT_TRUE(controller.Play("Off"));
    controller.SetTrigger("switch");
    // Cleared before a frame has run, so the transition never sees the trigger.
    controller.ResetTrigger("switch");
    driver.RunFrames(2);
    EXPECT_EQ(controller.currentState(), "Off");

    controller.SetTrigger("switch");
    controller.speed = 2.0f;
    driver.RunFrames(1);
    EXPECT_EQ(controller.currentState(), "On");
    // Taking the transition uses up the trigger; otherwise it would still be set here.
    EXPECT_FALSE(controller.IsTriggerSet("switch"));
    driver.RunFor(0.25f); // half the state at double speed
    // 0.25 s at speed 2 is 0.5 of a one-second state, so x is about 5. One frame moves x by about
    // 0.33, so the tolerance allows for being a frame off.
    EXPECT_NEAR(toggle.transform().localPosition().x, 5.0f, 0.5f);
}
