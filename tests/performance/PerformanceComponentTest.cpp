#include "performance/PerformanceComponent.h"

#include "Stage.h"
#include "book/SpriteAnimationParams.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/MoveActorPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/SpriteAnimationPerformance.h"
#include "performance/TweenSystem.h"

using namespace Vellora::Performance;
using testsupport::Stage;

namespace {

class PerformanceComponentTest : public Stage {
public:
    // The move starts at the origin and lasts one second, so RunFor(1.1f) passes its end and
    // RunFor(0.5f) stops midway. Each call makes a new object; a test that needs the same
    // performance twice must keep the pointer.
    std::shared_ptr<MoveActorPerformance> Move(glm::vec3 end, bool allowInterrupt = true) {
        return PerformanceSystem::GetTweenPerformance<MoveActorPerformance>(true, glm::vec3(0), end, 1.0f,
                                                                            0.0f, allowInterrupt);
    }
    // Bound to the bird's animator, so it is meant to be registered on the bird. The params are a
    // local handed over by address and are gone once this returns.
    std::shared_ptr<SpriteAnimationPerformance> Flap() {
        SpriteAnimationParams params;
        params.AnimationName = "flap";
        return PerformanceSystem::GetSpriteAnimationPerformance(&animator(), &params);
    }
    // Returns the registry the actor already has, or gives it one. A test about an actor that has
    // no registry must therefore ask GetComponent instead, since calling this would create what it
    // looks for.
    PerformanceComponent& Registry(engine::GameObject* actor) {
        return *PerformanceSystem::InitializeComponent(actor);
    }
};

} // namespace

// The cat holds a Click list and nothing else, so the two prompts sent here find no list. The move
// must not start from a prompt type it was not registered under.
TEST_F(PerformanceComponentTest, APromptWithNoListDoesNothingAndLogsNothing) {
    PerformanceSystem::AddPerformance(cat.get(), Move({1, 0, 0}), PromptType::Click);
    engine::LogCapture log;
    PerformanceSystem::SendPrompt(dog.get(), cat.get(), PromptType::AutoPlay);
    PerformanceSystem::SendPrompt(dog.get(), cat.get(), PromptType::OnPageLoad);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(TweenSystem::IsTweening(cat.get()));
}

// One click walks the whole list, so both moves are started by the same prompt. The first sets off
// towards (4, 0, 0), is rewound to the origin when the second starts, and the cat ends at (0, 4,
// 0) with nothing left on x.
TEST_F(PerformanceComponentTest, WithInterruptOnlyTheLastMoveOfAListStaysInEffect) {
    auto first = Move({4, 0, 0});
    auto second = Move({0, 4, 0});
    PerformanceSystem::AddPerformance(cat.get(), first, PromptType::Click);
    PerformanceSystem::AddPerformance(cat.get(), second, PromptType::Click);

    PerformanceSystem::SendPrompt(cat.get(), cat.get(), PromptType::Click);
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(0, 4, 0), 1e-4f)
        << "the first move was rewound and put back at its start before the second ran";
    // Being rewound by a later performance does not clear the flag of a tweened kind.
    EXPECT_TRUE(first->IsPerforming());
}

// Here the first move's tween is already under way when the walk reaches the second, which is then
// refused and never gets its flag. The cat ends at (4, 0, 0). A refusal is an ordinary outcome and
// not a failed start, hence no warning.
TEST_F(PerformanceComponentTest, WithoutInterruptTheFirstMoveBlocksTheRestSilently) {
    PerformanceSystem::AddPerformance(cat.get(), Move({4, 0, 0}, false), PromptType::Click);
    auto second = Move({0, 4, 0}, false);
    PerformanceSystem::AddPerformance(cat.get(), second, PromptType::Click);

    engine::LogCapture log;
    PerformanceSystem::SendPrompt(cat.get(), cat.get(), PromptType::Click);
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(4, 0, 0), 1e-4f);
    EXPECT_FALSE(second->IsPerforming());
    EXPECT_TRUE(log.Of(engine::LogLevel::Warning).empty());
}

// A single highlight object sits in two lists, once for the word as invoker and once for the bird.
// The look-up counts list entries and not distinct objects, so it reports 2.
TEST_F(PerformanceComponentTest, ASecondTapRestartsAWordHighlightFromTheUnhighlightedWord) {
    auto highlight = std::make_shared<HighlightTextPerformance>();
    highlight->Init(HighlightTextPerformance::Yellow);
    PerformanceSystem::AddPerformance(word.get(), highlight, PromptType::Click, word.get());
    PerformanceSystem::AddPerformance(word.get(), highlight, PromptType::PairedClick, bird.get());
    ASSERT_EQ(Registry(word.get()).GetPerformancesOfType<HighlightTextPerformance>().size(), 2u);

    PerformanceSystem::SendPrompt(word.get(), word.get(), PromptType::Click);
    RunFor(0.5f);
    ASSERT_GT(word->transform().localScale().x, 1.2f);
    // Sent half a second into the first pulse, with the word already enlarged. The scale and
    // colour are read before any frame runs, so the rewind has to happen within this call.
    PerformanceSystem::SendPrompt(bird.get(), word.get(), PromptType::PairedClick);
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 1e-4f) << "rewound at once";
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));

    // Times count from the second tap: the scale peaks at 1.5 after 1.0 s and is back at 1 by 2.1
    // s. A pulse that took the enlarged word as its base would not settle at exactly 1.
    RunFor(1.0f);
    EXPECT_NEAR(word->transform().localScale().x, 1.5f, 0.01f) << "the top of a pulse from scale 1";
    RunFor(1.1f);
    EXPECT_VEC3_NEAR(word->transform().localScale(), glm::vec3(1), 1e-4f);
    EXPECT_EQ(text().color, glm::vec4(1, 0, 0, 1));

    PerformanceSystem::SendPrompt(dog.get(), word.get(), PromptType::PairedClick);
    EXPECT_FALSE(TweenSystem::IsTweening(word.get())) << "dog is not among the word's invokers";
}

TEST_F(PerformanceComponentTest, APlayingFrameAnimationKeepsPlayingWhenAMoveStarts) {
    PerformanceSystem::AddPerformance(bird.get(), Flap(), PromptType::PairedClick);
    PerformanceSystem::AddPerformance(bird.get(), Move({3, 0, 0}), PromptType::Click);

    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::PairedClick);
    RunFor(0.2f);
    ASSERT_TRUE(animator().isPlaying());
    // No frame runs between this reading and the comparison, so an equal number means that
    // starting the move left the animation untouched. The next case shows that the reverse order
    // behaves differently.
    int frame = animator().currentFrame();
    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::Click);
    EXPECT_TRUE(animator().isPlaying());
    EXPECT_EQ(animator().currentFrame(), frame) << "neither stopped nor put back";
    EXPECT_TRUE(TweenSystem::IsTweening(bird.get()));
}

TEST_F(PerformanceComponentTest, StartingAFrameAnimationUndoesAMoveThatHasPerformed) {
    // The start of (1, 1, 0) is away from the origin on purpose of the check below: a rewind to
    // the move's own start can be told apart from a reset to zero.
    auto move = PerformanceSystem::GetTweenPerformance<MoveActorPerformance>(true, {1, 1, 0}, {5, 1, 0});
    PerformanceSystem::AddPerformance(bird.get(), move, PromptType::Click);
    PerformanceSystem::AddPerformance(bird.get(), Flap(), PromptType::PairedClick);

    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::Click);
    RunFor(0.5f);
    ASSERT_GT(bird->transform().position().x, 2.0f);
    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::PairedClick);
    EXPECT_VEC3_NEAR(bird->transform().position(), glm::vec3(1, 1, 0), 1e-5f);
    EXPECT_FALSE(TweenSystem::IsTweening(bird.get()));
    EXPECT_TRUE(animator().isPlaying());
    EXPECT_EQ(animator().currentAnimation()->name, "flap");
}

TEST_F(PerformanceComponentTest, LookUpsMatchTheExactTypeOnly) {
    auto move = Move({1, 0, 0});
    PerformanceSystem::AddPerformance(cat.get(), move, PromptType::Click);
    // The second Click registration of the same object is dropped, while the third, under another
    // prompt type, is kept. That gives one entry in each of two lists, and so 2 in the count by
    // type.
    PerformanceSystem::AddPerformance(cat.get(), move, PromptType::Click);
    PerformanceSystem::AddPerformance(cat.get(), move);
    auto& registry = Registry(cat.get());
    EXPECT_EQ(registry.PerformancesOf(PromptType::Click)->size(), 1u) << "never twice in one list";
    EXPECT_EQ(registry.PerformancesOf(PromptType::PairedClick)->size(), 1u) << "the facade's default prompt";

    EXPECT_EQ(registry.GetPerformance<TweenActorPerformance>(), nullptr);
    EXPECT_FALSE(registry.HasPerformanceOfType<TweenActorPerformance>());
    EXPECT_EQ(registry.GetPerformance<MoveActorPerformance>(), move);
    EXPECT_EQ(registry.GetPerformancesOfType<MoveActorPerformance>().size(), 2u);
}

// Registering Collision, Click, Collision gives the order Collision, Click: a repeated type keeps
// its first place. Removing the performances empties the lists but keeps the types, so
// PerformancesOf still returns a list and not null.
TEST_F(PerformanceComponentTest, PromptTypesAreWalkedInFirstRegistrationOrderAndNeverRemoved) {
    PerformanceSystem::AddPerformance(cat.get(), Move({1, 0, 0}), PromptType::Collision);
    PerformanceSystem::AddPerformance(cat.get(), Move({1, 0, 0}), PromptType::Click);
    PerformanceSystem::AddPerformance(cat.get(), Move({1, 0, 0}), PromptType::Collision);
    auto& registry = Registry(cat.get());
    EXPECT_EQ(registry.promptTypes(), (std::vector{PromptType::Collision, PromptType::Click}));
    PerformanceSystem::RemoveAllPerformances(cat.get());
    EXPECT_EQ(registry.promptTypes(), (std::vector{PromptType::Collision, PromptType::Click}));
    EXPECT_TRUE(registry.PerformancesOf(PromptType::Collision)->empty());
}

TEST_F(PerformanceComponentTest, CompletionStepResults) {
    auto& registry = Registry(cat.get());
    int calls = 0;
    // Answers false so that its answer can be told from the true that three of these calls give
    // without a step.
    Callback answersFalse = [&](engine::GameObject* actor) {
        ++calls;
        EXPECT_EQ(actor, cat.get());
        return false;
    };
    // withoutStep is the result expected when an empty step is passed. With answersFalse the
    // result is false in every row, so stepCalled is what separates a call that gave up early from
    // one that passed on the step's answer.
    struct Case {
        const char* name;
        std::function<bool(const Callback&)> run;
        bool withoutStep;
        bool stepCalled;
    };
    // Cancelling and removing a type that was never registered returns false and skips the step.
    // The other three count having nothing to cancel as success: they return true without a step,
    // and with one they call it once and return its answer.
    const Case cases[] = {
        {"CancelAndRemoveByType, never registered",
         [&](const Callback& step) { return registry.CancelAndRemoveByType(PromptType::AutoPlay, step); },
         false, false},
        {"CancelByPromptType, never registered",
         [&](const Callback& step) { return registry.CancelByPromptType(PromptType::AutoPlay, step); }, true,
         true},
        {"CancelAll, empty registry", [&](const Callback& step) { return registry.CancelAll(step); }, true,
         true},
        {"CancelAndRemoveAll, empty registry",
         [&](const Callback& step) { return registry.CancelAndRemoveAll(step); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run({}), c.withoutStep);
        // The counter is shared by all rows, so it must go back to zero before each run.
        calls = 0;
        bool withStep = c.run(answersFalse);
        EXPECT_EQ(calls, c.stepCalled ? 1 : 0);
        EXPECT_FALSE(withStep);
    }
}

TEST_F(PerformanceComponentTest, CancelAndRemoveByTypeRewindsAndEmptiesTheList) {
    auto move = Move({4, 0, 0});
    PerformanceSystem::AddPerformance(cat.get(), move, PromptType::AutoPlay);
    PerformanceSystem::SendPrompt(nullptr, cat.get(), PromptType::AutoPlay);
    RunFor(0.5f);
    // Halfway through the move this puts the cat back at the origin and empties the AutoPlay list.
    // The local pointer keeps the move alive after the list lets go of it, so its flag can still
    // be read.
    PerformanceSystem::CancelAndRemoveByType(cat.get(), PromptType::AutoPlay);
    EXPECT_VEC3_NEAR(cat->transform().position(), glm::vec3(0), 1e-5f);
    EXPECT_TRUE(Registry(cat.get()).PerformancesOf(PromptType::AutoPlay)->empty());
    EXPECT_TRUE(move->IsPerforming()) << "cancel leaves the flag of tweened kinds";
}

TEST_F(PerformanceComponentTest, NullActorsAndFailedStartsAreLogged) {
    // One capture spans the whole case and is never cleared, so the later checks rely on the
    // actor's name in the message to tell the cat's start from the bird's.
    engine::LogCapture log;
    EXPECT_FALSE(PerformanceSystem::AddPerformance(nullptr, Move({1, 0, 0})));
    PerformanceSystem::SendPrompt(cat.get(), nullptr, PromptType::Click);
    EXPECT_EQ(log.Count("passed a null Actor!"), 2);

    PerformanceSystem::AddPerformance(cat.get(), std::make_shared<SpriteAnimationPerformance>(),
                                      PromptType::Click);
    PerformanceSystem::SendPrompt(nullptr, cat.get(), PromptType::Click);
    EXPECT_FALSE(log.Contains(
        "(cat) failed to perform Performance of type (Vellora.Performance.SpriteAnimationPerformance)!"))
        << "no animator: refused by CanPerform, silently";

    // The same uninitialised performance gets further on the bird, which has an animator:
    // CanPerform admits it, and Perform then fails for want of an animation. Only such a failure
    // after admission is logged.
    PerformanceSystem::AddPerformance(bird.get(), std::make_shared<SpriteAnimationPerformance>(),
                                      PromptType::Click);
    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::Click);
    EXPECT_TRUE(log.Contains(
        "(bird) failed to perform Performance of type (Vellora.Performance.SpriteAnimationPerformance)!"));
    EXPECT_TRUE(log.Contains("Actor and/or Anim is null"));
}

TEST_F(PerformanceComponentTest, SendPromptLeavesAnEmptyRegistryAndIsPerformingAddsNone) {
    // IsPerforming has to be asked first, because the prompt further down adds a registry to the
    // dog and would hide whether the question alone had added one.
    EXPECT_FALSE(PerformanceSystem::IsPerforming(dog.get()));
    EXPECT_EQ(dog->GetComponent<PerformanceComponent>(), nullptr);
    PerformanceSystem::SendPrompt(cat.get(), dog.get(), PromptType::Click);
    ASSERT_NE(dog->GetComponent<PerformanceComponent>(), nullptr);
    EXPECT_TRUE(dog->GetComponent<PerformanceComponent>()->promptTypes().empty());
}

namespace {

// Tries to change its own registry from inside a prompt.
class Meddler : public MoveActorPerformance {
public:
    // Both calls aim at the Click list that is being walked at this moment. If they took effect,
    // the list would grow under the walk and then lose its entries, this one included. The move
    // itself still starts afterwards.
    bool Perform(engine::GameObject* actor, engine::GameObject* invoker) override {
        PerformanceSystem::AddPerformance(actor, std::make_shared<MoveActorPerformance>(), PromptType::Click);
        PerformanceSystem::CancelAndRemoveByType(actor, PromptType::Click);
        return MoveActorPerformance::Perform(actor, invoker);
    }
};

} // namespace

// The two errors are one for the refused addition and one for the refused removal. The meddler is
// still the sole entry, and its flag shows that the refusals did not stop its own start.
TEST_F(PerformanceComponentTest, NothingChangesARegistryWhileItIsWalked) {
    auto meddler = std::make_shared<Meddler>();
    PerformanceSystem::AddPerformance(cat.get(), meddler, PromptType::Click);
    engine::LogCapture log;
    PerformanceSystem::SendPrompt(nullptr, cat.get(), PromptType::Click);
    auto& registry = Registry(cat.get());
    ASSERT_EQ(registry.PerformancesOf(PromptType::Click)->size(), 1u);
    EXPECT_EQ(registry.PerformancesOf(PromptType::Click)->front(), meddler);
    EXPECT_EQ(log.Of(engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(meddler->IsPerforming());
}
