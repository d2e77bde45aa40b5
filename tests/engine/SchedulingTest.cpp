/*
 * Checks delayed calls by name, repeating calls and coroutines against a clock that moves 0.1 s a
 * frame. Two objects carry the same component, so a test can show that cancelling, stopping or
 * destroying on one leaves the other alone.
 */
#include "engine/backends/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Publishing a method under a name is what lets the tests invoke it by string. Each run of the
// first records the engine time, so a test can check when it ran as well as how often.
class Word : public Component {
public:
    Word() {
        Publish("AutoPlay", [this] { turns.push_back(engine().time().time); });
        Publish("Other", [this] { ++others; });
    }
    std::vector<double> turns;
    int others = 0;

    // Writes through the caller's vector after each wait, so the vector must outlive the
    // coroutine.
    Coroutine Blink(std::vector<double>& at) {
        at.push_back(engine().time().time);
        co_await WaitForSeconds{0.5f};
        at.push_back(engine().time().time);
        co_await NextFrame{};
        at.push_back(engine().time().time);
    }
    Coroutine Forever(int& counter) {
        for (;;) {
            ++counter;
            co_await NextFrame{};
        }
    }
};

struct SchedulingTest : ::testing::Test {
    SchedulingTest() : driver({}, {1280, 800}, 0.1f) {
        driver.engine.RegisterScene("page", [](Scene& scene) {
            scene.CreateGameObject("one").AddComponent<Word>();
            scene.CreateGameObject("two").AddComponent<Word>();
        });
        driver.engine.LoadSceneNow("page");
        one = driver.engine.Find("one")->GetComponent<Word>();
        two = driver.engine.Find("two")->GetComponent<Word>();
    }
    HeadlessDriver driver;
    // Declared after the driver, so these references are destroyed before the engine that owns the
    // components.
    Ref<Word> one, two;
};

} // namespace

TEST_F(SchedulingTest, PendingRunsOfOneNameAllRunAndCancelTouchesOnlyThatNameOnThatComponent) {
    one->Invoke("AutoPlay", 0.15f);
    one->Invoke("AutoPlay", 0.3f);
    one->Invoke("Other", 0.3f);
    two->Invoke("AutoPlay", 0.3f);
    // Two frames reach 0.2 s: the run due at 0.15 has come, those due at 0.3 are still pending.
    driver.RunFor(0.2f);
    EXPECT_EQ(one->turns.size(), 1u);

    one->CancelInvoke("AutoPlay");
    EXPECT_FALSE(one->IsInvoking("AutoPlay"));
    driver.RunFor(0.5f);
    EXPECT_EQ(one->turns.size(), 1u) << "the cancelled second run never came";
    EXPECT_EQ(one->others, 1);
    EXPECT_EQ(two->turns.size(), 1u);
}

TEST_F(SchedulingTest, RunsAtTheirTimeAndRepeatUntilCancelled) {
    one->Invoke("AutoPlay", 0.5f);
    two->InvokeRepeating("AutoPlay", 0.2f, 0.3f);
    driver.RunFor(1.0f);
    ASSERT_EQ(one->turns.size(), 1u);
    EXPECT_NEAR(one->turns[0], 0.5, 1e-6);
    // The fourth would come at 1.1, after this stretch, and is cancelled first.
    EXPECT_EQ(two->turns.size(), 3u); // 0.2, 0.5, 0.8
    two->CancelInvoke("AutoPlay");
    driver.RunFor(1.0f);
    EXPECT_EQ(two->turns.size(), 3u);
}

TEST_F(SchedulingTest, DestroyingTheComponentDropsItsPendingRuns) {
    one->Invoke("AutoPlay", 0.3f);
    EXPECT_TRUE(one->IsInvoking("AutoPlay"));
    DestroyImmediate(driver.engine.Find("one"));
    driver.RunFor(0.5f); // would touch freed memory under the sanitizers if the run survived
    EXPECT_FALSE(one);
}

TEST_F(SchedulingTest, CoroutinesWaitForSecondsAndFrames) {
    std::vector<double> at;
    one->StartCoroutine("Blink", one->Blink(at));
    ASSERT_EQ(at.size(), 1u) << "runs at once up to its first wait";
    driver.RunFor(0.4f);
    EXPECT_EQ(at.size(), 1u);
    // The fifth frame completes the 0.5 s wait; the next-frame wait then ends one step later, at
    // 0.6.
    driver.RunFor(0.1f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1], 0.5, 1e-6);
    driver.RunFrames(1);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[2], 0.6, 1e-6);
}

TEST_F(SchedulingTest, CoroutinesStopByNameAndEndWithTheirObject) {
    int a = 0, b = 0, c = 0;
    one->StartCoroutine("spin", one->Forever(a));
    one->StartCoroutine("keep", one->Forever(b));
    two->StartCoroutine("spin", two->Forever(c));
    driver.RunFrames(2);
    one->StopCoroutine("spin");
    driver.RunFrames(2);
    // Each counter starts at 1, because a coroutine runs at once up to its first wait. Two frames
    // make 3, where the stopped one stays; two more make 5 for the others, including the coroutine
    // of the same name on the other component.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 5);

    DestroyImmediate(driver.engine.Find("two"));
    driver.RunFrames(2);
    EXPECT_EQ(c, 5);
}
