#include "Stage.h"
#include "book/HighlightParams.h"
#include "book/HighlightTextParams.h"
#include "book/MoveParams.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "performance/HighlightActorPerformance.h"
#include "performance/HighlightRotateSequence.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/MoveActorPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/RotateActorPerformance.h"
#include "performance/ScaleActorPerformance.h"
#include "performance/TweenSystem.h"

using namespace Vellora::Performance;
using testsupport::Stage;

namespace {

using TweenActorPerformanceTest = Stage;

} // namespace

TEST_F(TweenActorPerformanceTest, AMissingRecordIsNamedByFullTypeAndLeavesZeroValues) {
    engine::LogCapture log;
    MoveActorPerformance move;
    // The cast states which record type is meant, as a bare nullptr carries none.
    move.Init(static_cast<const TweenActorParams*>(nullptr));
    EXPECT_EQ(log.Of(engine::LogLevel::Warning),
              std::vector<std::string>{"Performance of Type Vellora.Performance.MoveActorPerformance "
                                       "received Null param object,using default Values"});
    EXPECT_TRUE(move.AllowInterrupt);

    // The actor is placed away from the origin so that a move to the default end value of zero can
    // be seen.
    cat->transform().SetPosition({3, 3, 0});
    EXPECT_TRUE(move.Perform(cat.get()));
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(0), 1e-6f);

    // Drops the warning of the move, so that the check for an empty log covers scale and rotation
    // alone.
    log.Clear();
    ScaleActorPerformance scale;
    scale.Init(static_cast<const ScaleParams*>(nullptr));
    RotateActorPerformance rotate;
    rotate.Init(static_cast<const RotateParams*>(nullptr));
    EXPECT_TRUE(log.lines.empty()) << "scale and rotation use their defaults silently";
    EXPECT_TRUE(scale.AllowInterrupt && rotate.AllowInterrupt);
}

TEST_F(TweenActorPerformanceTest, RecordsInitialiseEveryKind) {
    MoveParams moveRecord;
    moveRecord.StartValues = {1, 0, 0};
    moveRecord.EndValues = {2, 0, 0};
    moveRecord.AllowInterrupt = false;
    moveRecord.InvokerList = {dog};
    MoveActorPerformance move(&moveRecord);
    EXPECT_EQ(move.startValues(), glm::vec3(1, 0, 0));
    EXPECT_EQ(move.EndValues, glm::vec3(2, 0, 0));
    EXPECT_FALSE(move.AllowInterrupt);
    EXPECT_EQ(move.invokers()->size(), 1u);

    // A performance that was never initialised does not allow interruption, whereas initialising
    // one with a null record, as in the test above, does.
    MoveActorPerformance bare;
    EXPECT_EQ(bare.duration, 1.0f);
    EXPECT_FALSE(bare.AllowInterrupt);
    EXPECT_FALSE(PerformanceSystem::GetTweenPerformance<ScaleActorPerformance>()->AllowInterrupt)
        << "not initialised until the caller does";
}

TEST_F(TweenActorPerformanceTest, AScaleFromARecordWithYoyoLastsItsDurationEachWay) {
    ScaleParams record;
    record.StartValues = {1, 1, 1};
    record.EndValues = {2, 2, 2};
    record.duration = 3.0f;
    record.YoYo = true;
    int calls = 0;
    record.OnComplete = [&] { ++calls; };
    ScaleActorPerformance scale;
    scale.Init(&record);
    scale.Perform(cat.get());
    // The yoyo takes 3 s out and 3 s back. The checks fall at 3.0 s on the end value, at 5.9 s
    // while still running and at 6.05 s when it is back at the start.
    RunFor(3.0f);
    EXPECT_NEAR(cat->transform().localScale().x, 2.0f, 0.01f);
    RunFor(2.9f);
    EXPECT_TRUE(TweenSystem::IsTweening(cat.get()));
    RunFor(0.15f);
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(1), 1e-5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenActorPerformanceTest, CancelHalfWayRewindsWithoutTheCallback) {
    bool called = false;
    ScaleActorPerformance scale;
    scale.Init({1, 1, 1}, {3, 3, 3}, 1.0f, 0.0f, true, [&] { called = true; });
    scale.Perform(cat.get());
    RunFor(0.5f);
    // The scale must have clearly left 1 before the cancel, otherwise finding it at 1 afterwards
    // would prove nothing.
    ASSERT_GT(cat->transform().localScale().x, 1.5f);
    scale.Cancel(cat.get());
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(1), 1e-6f);
    RunFor(1.0f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
    // Cancel removes the tween but does not clear the performing state, so code that wants to know
    // whether something still moves has to ask the tween system.
    EXPECT_TRUE(scale.IsPerforming());
}

TEST_F(TweenActorPerformanceTest, ARotationStartsAgainFromItsStartValues) {
    RotateActorPerformance rotate;
    rotate.Init({0, 0, 0}, {0, 0, 90}, 0.5f);
    rotate.Perform(cat.get());
    RunFor(0.6f);
    EXPECT_NEAR(cat->transform().localEulerAngles().z, 90.0f, 0.01f);
    // The second run goes from 0 to 90 again. A rotation that added to the current angle would end
    // at 180.
    rotate.Perform(cat.get());
    RunFor(0.6f);
    EXPECT_NEAR(cat->transform().localEulerAngles().z, 90.0f, 0.01f);
}

// The parent is turned by 30 degrees so that local and world angles differ. Performing sets the
// local start of 10, which is 40 in the world. Undo sets the world angle to 10, which is 10 - 30 =
// -20 locally and reads as 340.
TEST_F(TweenActorPerformanceTest, ARotationSetsLocalAnglesOnPerformAndWorldAnglesOnUndo) {
    dog->transform().SetEulerAngles({0, 0, 30});
    cat->SetParent(dog.get());
    RotateActorPerformance rotate;
    rotate.Init({0, 0, 10}, {0, 0, 20}, 0.5f);
    rotate.Perform(cat.get());
    EXPECT_NEAR(cat->transform().localEulerAngles().z, 10.0f, 1e-3f);
    EXPECT_NEAR(cat->transform().eulerAngles().z, 40.0f, 1e-3f);
    rotate.UnPerform(cat.get());
    EXPECT_NEAR(cat->transform().eulerAngles().z, 10.0f, 1e-3f);
    EXPECT_NEAR(cat->transform().localEulerAngles().z, 340.0f, 1e-3f);
}

TEST_F(TweenActorPerformanceTest, AHighlightRecordsTheScaleItPulsesFrom) {
    HighlightParams record;
    EXPECT_EQ(record.ScaleMultiplier, 1.5f);
    HighlightActorPerformance pulse;
    pulse.Init(&record);
    // The scale is changed after Init and before Perform, so finding (2, 2, 1) as the start value
    // shows that Perform records it.
    cat->transform().SetLocalScale({2, 2, 1});
    pulse.Perform(cat.get());
    EXPECT_EQ(pulse.startValues(), glm::vec3(2, 2, 1));
    RunFor(0.5f);
    // Overwrites the scale in mid-pulse, so the undo can reach (2, 2, 1) only by way of the
    // recorded value.
    cat->transform().SetLocalScale({9, 9, 9});
    pulse.UnPerform(cat.get());
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(2, 2, 1), 1e-6f);

    engine::LogCapture log;
    pulse.Init(static_cast<const HighlightParams*>(nullptr));
    EXPECT_TRUE(log.Contains("Performance of Type Vellora.Performance.HighlightActorPerformance received "
                             "Null param object,using default Values"));
    EXPECT_EQ(pulse.ScaleMultiplier, 1.5f);
}

TEST_F(TweenActorPerformanceTest, ARotateSequenceRecordsOnPerformAndTurnsBackOnUndo) {
    HighlightRotateSequence sequence;
    sequence.Init({0, 0, 45}, {2, 2, 2});
    EXPECT_FALSE(sequence.AllowInterrupt) << "its Init runs no base initialisation";
    // Set after Init, so the scale restored below must have been recorded by Perform, which itself
    // starts no tween.
    cat->transform().SetLocalScale({1, 2, 1});
    EXPECT_TRUE(sequence.Perform(cat.get()));
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
    EXPECT_FALSE(sequence.IsPerforming());

    cat->transform().SetEulerAngles({0, 0, 90});
    cat->transform().SetLocalScale({5, 5, 5});
    // Undo works in two ways: the scale is back as soon as the call returns, while the turn back
    // is a tween of about one second.
    sequence.UnPerform(cat.get());
    EXPECT_VEC3_NEAR(cat->transform().localScale(), glm::vec3(1, 2, 1), 1e-6f);
    RunFor(1.05f);
    // Adding 360 before the remainder folds a full turn to zero: an angle of 360 becomes 720 and
    // then 0.
    EXPECT_NEAR(std::fmod(cat->transform().eulerAngles().z + 360.0f, 360.0f), 0.0f, 0.01f);
}

TEST_F(TweenActorPerformanceTest, AWordHighlightReturnsARedWordToRedAndOnlyCancelRestoresIt) {
    HighlightTextParams record;
    EXPECT_EQ(record.scaleMultiplier, 0.0f);
    // A fresh record holds a multiplier of 0, not the 1.5 used for a null record, so a caller who
    // wants the pulse has to set it.
    record.scaleMultiplier = 1.5f;
    record.color = HighlightTextPerformance::Yellow;
    HighlightTextPerformance highlight;
    highlight.Init(&record);
    EXPECT_EQ(HighlightTextPerformance::Yellow, glm::vec4(1.0f, 0.92156863f, 0.015686275f, 1.0f));

    highlight.Perform(word.get());
    // The pulse takes one second each way, so this is its peak. Green shows the colour best, since
    // it goes from 0 in red to about 0.92 in yellow.
    RunFor(1.0f);
    EXPECT_NEAR(text().color.g, HighlightTextPerformance::Yellow.g, 0.01f);
    highlight.UnPerform(word.get());
    EXPECT_TRUE(TweenSystem::IsTweening(word.get())) << "undo does nothing";
    RunFor(1.05f);
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));

    highlight.Perform(word.get());
    // Stops 0.6 s into a pulse of two seconds. The colour is compared exactly and without running
    // another frame, so Cancel has to write it back itself.
    RunFor(0.6f);
    highlight.Cancel(word.get());
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 1e-6f);

    engine::LogCapture log;
    HighlightTextPerformance fallback;
    fallback.Init(static_cast<const HighlightTextParams*>(nullptr));
    EXPECT_TRUE(log.Contains("Null param object passed, using default values"));
    EXPECT_EQ(fallback.highlightColor(), HighlightTextPerformance::Yellow);
    EXPECT_EQ(fallback.multiplier(), 1.5f);
}

TEST_F(TweenActorPerformanceTest, CancellingAWordHighlightThatNeverRanLeavesTheWordAsItIs) {
    HighlightTextPerformance highlight;
    highlight.Init(HighlightTextPerformance::Yellow);
    highlight.Cancel(word.get());
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 0.0f)
        << "nothing recorded yet, nothing put back";
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));
}
