#include "performance/TweenSystem.h"

#include "Stage.h"
#include "book/GameObjectClass.h"
#include "engine/render/AnimationController.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "performance/HighlightTextPerformance.h"

using namespace Vellora::Performance;
using testsupport::Stage;

namespace {

using TweenSystemTest = Stage;

// Written as bytes over 255: 235 / 255 is about 0.9216 and 4 / 255 about 0.0157.
constexpr glm::vec4 kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

} // namespace

TEST_F(TweenSystemTest, AMoveAtASpeedTakesDistanceOverSpeedWhateverTheDuration) {
    // The 10 s duration gives way to the speed of 3: six units take 6 / 3 = 2 s. The checks at 1.9
    // s and 2.05 s enclose that moment.
    TweenSystem::Move(cat.get(), {6, 0, 0}, 10.0f, 3.0f);
    RunFor(1.9f);
    EXPECT_TRUE(TweenSystem::IsTweening(cat.get()));
    EXPECT_LT(cat->transform().position().x, 6.0f);
    RunFor(0.15f);
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(6, 0, 0), 1e-5f);
}

TEST_F(TweenSystemTest, AYoyoMoveEndsWhereItStartedWithOneCallback) {
    cat->transform().SetPosition({1, 2, 0});
    int calls = 0;
    TweenSystem::Move(
        cat.get(), {3, 2, 0}, 0.5f, 0.0f, [&] { ++calls; }, true);
    // The duration of 0.5 s counts for one way, so this is the turning point at x = 3. The whole
    // trip takes 1 s, and the callback waits for its end.
    RunFor(0.5f);
    EXPECT_GT(cat->transform().position().x, 2.9f) << "at the end value half-way";
    EXPECT_EQ(calls, 0);
    RunFor(0.6f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(1, 2, 0), 1e-5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenSystemTest, AHighlightPulsesTheScaleAndComesBackWithOneCallback) {
    cat->transform().SetLocalScale({2, 2, 1});
    int calls = 0;
    TweenSystem::Highlight(cat.get(), 1.5f, 1.0f, 0.0f, [&] { ++calls; });
    RunFor(1.0f);
    // Every axis is multiplied by 1.5, z included: 2 becomes 3 and 1 becomes 1.5.
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(3, 3, 1.5f), 0.01f);
    EXPECT_EQ(calls, 0);
    RunFor(1.05f);
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(2, 2, 1), 1e-5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenSystemTest, AMoveStartsNothingWhileTheActorStillPulses) {
    TweenSystem::Highlight(cat.get(), 1.5f, 0.5f);
    // This call is dropped, not queued. The pulse lasts 0.5 s each way, so at 1.1 s it is over and
    // a queued move would have begun to shift the actor. The same call then works once the actor
    // is free.
    TweenSystem::Move(cat.get(), {5, 0, 0}, 0.5f);
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(0), 1e-6f);
    TweenSystem::Move(cat.get(), {5, 0, 0}, 0.5f);
    RunFor(0.6f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(5, 0, 0), 1e-5f);
}

TEST_F(TweenSystemTest, AdditiveRotationTurnsFurtherOnASecondCallShortestStays) {
    struct Case {
        engine::RotateMode mode;
        float afterSecond;
    };
    // Adding 90 twice gives 180, while the other mode takes 90 as the target, so a second call
    // finds the actor already there.
    for (const Case c :
         {Case{engine::RotateMode::LocalAxisAdd, 180.0f}, Case{engine::RotateMode::Fast, 90.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Both modes share one actor, so the angle left by the first case has to be cleared.
        cat->transform().SetLocalEulerAngles({0, 0, 0});
        TweenSystem::Rotate(cat.get(), {0, 0, 90}, c.mode, 0.5f);
        RunFor(0.6f);
        EXPECT_NEAR(cat->transform().localEulerAngles().z, 90.0f, 0.01f);
        TweenSystem::Rotate(cat.get(), {0, 0, 90}, c.mode, 0.5f);
        RunFor(0.6f);
        EXPECT_NEAR(cat->transform().localEulerAngles().z, c.afterSecond, 0.01f);
    }
}

TEST_F(TweenSystemTest, HighlightTextWaitsOutItsDelayThenPulsesScaleAndColourTogether) {
    auto& controller = word->AddComponent<engine::AnimationController>();
    int calls = 0;
    // With a delay of 0.5 s and one second each way, the pulse starts at 0.5 s, peaks at 1.5 s and
    // ends at 2.5 s. The checks at 0.45, 1.5 and 2.6 s follow from that.
    TweenSystem::HighlightText(word.get(), kYellow, 1.5f, 0.5f, 1.0f, 0.0f, [&] { ++calls; });
    EXPECT_FALSE(controller.enabled());
    EXPECT_EQ(word->siblingIndex(), driver.engine.activeScene()->roots().size() - 1)
        << "brought to the front";
    // An actor counts as tweening while its delay is still running, before anything visible
    // changes.
    EXPECT_TRUE(TweenSystem::IsTweening(word.get()));

    RunFor(0.45f);
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 1e-6f);
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));
    RunFor(1.05f);
    EXPECT_NEAR(word->transform().localScale().x, 1.5f, 0.01f);
    EXPECT_NEAR(text().color.g, kYellow.g, 0.01f);
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 1e-5f);
    EXPECT_NEAR(text().color.g, 0.0f, 1e-5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(controller.enabled()) << "stays off";
}

TEST_F(TweenSystemTest, AWordIsDrawnOnTopAndEdgedInDarkOnlyWhileItIsLit) {
    text().fontSize = 50;
    const auto lit = [this] {
        return text().drawnOnTop && text().outlineWidth > 0 && text().outlineColor.a > 0;
    };
    TweenSystem::HighlightText(word.get(), kYellow, 1.5f, 0.5f, 1.0f);
    RunFor(0.4f);
    EXPECT_FALSE(lit()) << "not before its delay";
    RunFor(0.6f);
    ASSERT_TRUE(lit());
    EXPECT_FLOAT_EQ(text().outlineWidth, 50 * TweenSystem::kLitWordOutlineShare)
        << "a share of its font size";
    EXPECT_EQ(glm::vec3(text().outlineColor), glm::vec3(TweenSystem::kLitWordOutline));
    RunFor(1.55f);
    EXPECT_FALSE(TweenSystem::IsTweening(word.get()));
    EXPECT_FALSE(text().drawnOnTop);
    EXPECT_EQ(text().outlineWidth, 0) << "back among the other words when its pulse has ended";

    // Cancelled half-way, as a second tap does, it is back at once.
    HighlightTextPerformance highlight;
    highlight.Init(kYellow);
    ASSERT_TRUE(highlight.Perform(word.get()));
    RunFor(0.5f);
    ASSERT_TRUE(lit());
    highlight.Cancel(word.get());
    EXPECT_FALSE(text().drawnOnTop);
    EXPECT_EQ(text().outlineWidth, 0);
}

TEST_F(TweenSystemTest, HighlightTextWithoutARectOnlyDisablesTheAnimationAndBringsToFront) {
    auto& controller = cat->AddComponent<engine::AnimationController>();
    // The plain actor has neither a rect nor a text, so no pulse is started, yet the two
    // preparatory steps still take effect.
    TweenSystem::HighlightText(cat.get(), kYellow);
    EXPECT_FALSE(controller.enabled());
    EXPECT_EQ(cat->siblingIndex(), driver.engine.activeScene()->roots().size() - 1);
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
}

TEST_F(TweenSystemTest, IsTweeningCountsTweensOfTheActorsComponents) {
    auto& manager = driver.engine.tweens();
    engine::Text* label = &text();
    // The tween is keyed to the text component and not to its game object, so asking about the
    // object has to cover its components as well.
    engine::Tweens::To<glm::vec4>(
        manager, [label] { return label->color; }, [label](const glm::vec4& c) { label->color = c; }, kYellow,
        1.0f, engine::TweenKey(label));
    EXPECT_TRUE(TweenSystem::IsTweening(word.get()));
    manager.Pause(engine::TweenKey(label));
    EXPECT_TRUE(TweenSystem::IsTweening(word.get())) << "paused still counts";
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
}

TEST_F(TweenSystemTest, ResetPutsAGraphicBackToItsRecord) {
    GameObjectClass record;
    record.posX = 1;
    record.posY = 2;
    record.rotZ = 45;
    record.scaleX = 2;
    record.scaleY = 3;
    record.imageName = "cat";
    TweenSystem::Move(cat.get(), {5, 5, 0}, 1.0f);
    // Leaves the move unfinished, so that Reset has a running tween to end before it places the
    // actor.
    RunFor(0.3f);
    bool called = false;
    TweenSystem::Reset(cat.get(), &record, [&] { called = true; });
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(1, 2, 0), 1e-5f);
    EXPECT_NEAR(cat->transform().eulerAngles().z, 45.0f, 1e-3f);
    // The z scale becomes 0, not 1, because the record is filled in for x and y alone.
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(2, 3, 0), 1e-6f);
    // A successful reset applies its values before returning, and it does not call the callback.
    EXPECT_FALSE(called);
}

TEST_F(TweenSystemTest, SetFaceColorSetsTheTextColour) {
    TweenSystem::SetFaceColor(word.get(), {0, 0, 1, 1});
    EXPECT_EQ(text().color, glm::vec4(0, 0, 1, 1));
    TweenSystem::SetFaceColor(cat.get(), {0, 0, 1, 1}); // no text element: nothing happens
}

TEST_F(TweenSystemTest, InvalidArgumentsGiveTheWarningAndTheOperationsError) {
    const char* warning = "One or more required arguments of this tween are null, please specify a value";
    GameObjectClass record;
    struct Case {
        std::function<void()> call;
        std::string error;
    };
    const Case cases[] = {
        {[] {
             TweenSystem::Move(nullptr, {1, 0, 0});
         },
         "TweenSystem.Move failed due to invalid arguments!"},
        {[] {
             TweenSystem::Scale(nullptr, {1, 0, 0});
         },
         "TweenSystem.Scale failed due to invalid arguments!"},
        {[] {
             TweenSystem::Rotate(nullptr, {1, 0, 0});
         },
         "TweenSystem.Rotate failed due to invalid arguments!"},
        {[] { TweenSystem::Highlight(nullptr); }, "TweenSystem.Highlight failed due to invalid arguments!"},
        {[] { TweenSystem::HighlightText(nullptr, kYellow); },
         "HighlightText failed due to one of the following parameters being null: , 1.5"},
        {[&] { TweenSystem::Reset(cat.get(), &record); },
         "TweenSystem.Reset failed due to invalid arguments!"},
        {[] { TweenSystem::SetFaceColor(nullptr); },
         "TweenSystem.SetFaceColor failed due to invalid arguments!"},
    };
    // Moves the actor off the origin, so that a reset applied from the default record would show
    // in its position.
    cat->transform().SetPosition({7, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // A new capture for each case keeps the lines of earlier calls out, so the comparison can
        // demand exactly one warning followed by one error.
        engine::LogCapture log;
        c.call();
        EXPECT_EQ(log.lines, (std::vector<engine::LogLine>{{engine::LogLevel::Warning, warning},
                                                           {engine::LogLevel::Error, c.error}}));
    }
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(7, 0, 0), 0.0f)
        << "the failed reset changed nothing";
}
