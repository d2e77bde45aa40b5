/*
 * Checks the rules that performances share, mostly by calling them directly instead of sending
 * prompts. CanPerform decides on admission, from the invoker list and from what is running on the
 * actor, and has to be asked separately because Perform is a distinct call. The later cases follow
 * the IsPerforming flag and the log through Perform, Cancel and UnPerform.
 */
#include "Stage.h"
#include "performance/MoveActorPerformance.h"
#include "performance/NavigationPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/ScaleActorPerformance.h"

using namespace Vellora::Performance;
using testsupport::Stage;

namespace {

using PerformanceTest = Stage;

// Scene objects are given by name and looked up once the scene exists, which lets the table be
// written as plain data.
struct InvokerCase {
    const char* name;
    std::vector<const char*> list; // names of the scene objects in the invoker list
    const char* invoker;           // null: the prompt names no invoker
    bool admitted;
};

} // namespace

TEST_F(PerformanceTest, InvokerListDecidesWhoMaySetItOff) {
    // An empty list admits anyone, even a prompt without an invoker. As soon as the list has an
    // entry, the invoker must be in it, so a null invoker is refused.
    const InvokerCase cases[] = {
        {"empty list, some invoker", {}, "dog", true},
        {"empty list, no invoker", {}, nullptr, true},
        {"word in list, that word", {"Text_sun"}, "Text_sun", true},
        {"word in list, another object", {"Text_sun"}, "dog", false},
        {"word in list, no invoker", {"Text_sun"}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveActorPerformance move;
        std::vector<engine::Ref<engine::GameObject>> list;
        for (const char* name : c.list)
            list.emplace_back(driver.engine.Find(name));
        // Interrupting is allowed here, which leaves the invoker list as the deciding factor.
        move.Init(list, true);
        engine::GameObject* invoker = c.invoker ? driver.engine.Find(c.invoker) : nullptr;
        EXPECT_EQ(move.CanPerform(cat.get(), invoker), c.admitted);
    }
}

TEST_F(PerformanceTest, InvokersAreKeptOnceAndMissingEntriesSkipped) {
    MoveActorPerformance move;
    // The null entry is dropped, leaving dog and word. Adding the dog again keeps the count at 2,
    // removing the cat, which is not listed, changes nothing, and removing the dog leaves 1.
    std::vector<engine::Ref<engine::GameObject>> list{nullptr, dog, word};
    move.Init(list, false);
    ASSERT_TRUE(move.invokers());
    EXPECT_EQ(move.invokers()->size(), 2u);
    EXPECT_FALSE(move.AllowInterrupt);

    move.AddInvoker(dog.get());
    move.RemoveInvoker(cat.get());
    EXPECT_EQ(move.invokers()->size(), 2u);
    move.RemoveInvoker(dog.get());
    EXPECT_EQ(move.invokers()->size(), 1u);
}

TEST_F(PerformanceTest, WithoutInterruptItWaitsUntilTheActorsTweensHaveEnded) {
    auto move =
        PerformanceSystem::GetTweenPerformance<MoveActorPerformance>(true, {0, 0, 0}, {1, 0, 0}, 1.0f);
    // A scale change that is never registered or started. It is still held back by the move, so
    // the check looks at any tween on the actor, not at the same kind or property.
    auto patient = PerformanceSystem::GetTweenPerformance<ScaleActorPerformance>(true, {1, 1, 1}, {2, 2, 2},
                                                                                 1.0f, 0.0f, false);
    PerformanceSystem::AddPerformance(cat.get(), move, PromptType::Click);
    EXPECT_TRUE(patient->CanPerform(cat.get()));

    move->Perform(cat.get());
    EXPECT_FALSE(patient->CanPerform(cat.get())) << "a tween runs under the actor";
    RunFor(1.1f);
    EXPECT_TRUE(patient->CanPerform(cat.get()));
}

TEST_F(PerformanceTest, ATweenedPerformanceReportsPerformingForEverAfterItsFirstPerform) {
    MoveActorPerformance move;
    // The tween lasts half a second, so the one-second run below goes well past its end. Neither
    // that end, nor Cancel, nor UnPerform resets the flag, so it cannot tell whether a tween is
    // still running.
    move.Init(glm::vec3(0), glm::vec3(1, 0, 0), 0.5f);
    EXPECT_FALSE(move.IsPerforming());
    EXPECT_TRUE(move.Perform(cat.get()));
    RunFor(1.0f);
    EXPECT_TRUE(move.IsPerforming()) << "long after the tween has ended";
    move.Cancel(cat.get());
    move.UnPerform(cat.get());
    EXPECT_TRUE(move.IsPerforming());
}

TEST_F(PerformanceTest, BaseVerbsLogAndSetTheFlag) {
    engine::LogCapture log;
    NavigationPerformance navigation;
    navigation.Init(3);
    // Through the base reference the one-argument verbs are called, which leave the scene as it
    // is. Going back a page needs the UnPerform of NavigationPerformance that takes a GoBack.
    Performance& base = navigation;
    EXPECT_FALSE(base.IsPerforming());
    base.UnPerform(cat.get());
    EXPECT_TRUE(log.Contains("undoing performance!"));
    base.Cancel(cat.get());
    EXPECT_TRUE(log.Contains("Performance was just cancelled."));
    EXPECT_EQ(driver.engine.activeScene()->name(), "t") << "nothing visible happened";
}
