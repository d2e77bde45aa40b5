/*
 * Checks calls scheduled by name on a component, and removal of an array element by index. Two
 * counters on separate objects publish the same two names and note the engine time of each run, so
 * a test can schedule, advance the headless clock and see what ran, when and on which component.
 * The removal cases need no engine and run from a table.
 */
#include "runtime/Extensions.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Publishes "AutoPlay" and "Other" and writes down when each ran.
class Counter : public engine::Component {
public:
    // These strings are the ones the tests pass to Invoke. The time is stored, not just a count,
    // so that a test can also check when a run happened.
    Counter() {
        Publish("AutoPlay", [this] { runs.push_back(engine().time().time); });
        Publish("Other", [this] { others.push_back(engine().time().time); });
    }
    std::vector<double> runs;
    std::vector<double> others;
};

class ExtensionsTest : public ::testing::Test {
protected:
    ExtensionsTest() {
        driver.engine.RegisterScene("s", [](engine::Scene&) {});
        driver.engine.LoadSceneNow("s");
        first = &driver.engine.activeScene()->CreateGameObject("first").AddComponent<Counter>();
        second = &driver.engine.activeScene()->CreateGameObject("second").AddComponent<Counter>();
        // Run times are absolute engine times, so tests subtract this to get the delay since
        // scheduling.
        start = driver.engine.time().time;
    }
    engine::HeadlessDriver driver;
    Counter* first = nullptr;
    Counter* second = nullptr;
    double start = 0;
};

// Tolerance for run times: a call can only happen on a frame, so it may miss its due time by up to
// one frame, about 0.017 s.
constexpr double kFrame = 1.0 / 60.0;

// The run due at 1.5 s is over when the cancel comes at 2 s. The clock then goes on to 4 s, past
// the 3 s mark, so a surviving second run would show up.
TEST_F(ExtensionsTest, CancellingAfterTwoSecondsRemovesOnlyTheRunStillPending) {
    Extensions::Invoke(first, "AutoPlay", 1.5f);
    Extensions::Invoke(first, "AutoPlay", 3.0f);
    driver.RunFor(2.0f);
    Extensions::CancelInvoke(first, "AutoPlay");
    driver.RunFor(2.0f);
    ASSERT_EQ(first->runs.size(), 1u);
    EXPECT_NEAR(first->runs[0] - start, 1.5, kFrame);
}

// A cancel must match both component and name: of three calls due at the same moment only one
// disappears.
TEST_F(ExtensionsTest, CancelKeepsOtherComponentsAndOtherNames) {
    Extensions::Invoke(first, "AutoPlay", 0.5f);
    Extensions::Invoke(first, "Other", 0.5f);
    Extensions::Invoke(second, "AutoPlay", 0.5f);
    Extensions::CancelInvoke(first, "AutoPlay");
    driver.RunFor(1.0f);
    EXPECT_TRUE(first->runs.empty());
    EXPECT_EQ(first->others.size(), 1u);
    EXPECT_EQ(second->runs.size(), 1u);
}

TEST_F(ExtensionsTest, RepeatsUntilCancelled) {
    Extensions::InvokeRepeating(first, "AutoPlay", 0.5f, 0.25f);
    // Stopping at 1.05 s keeps clear of both the run at 1.0 and the next at 1.25, so frame
    // rounding can't change the count.
    driver.RunFor(1.05f); // 0.5, 0.75, 1.0
    Extensions::CancelInvoke(first, "AutoPlay");
    driver.RunFor(1.0f);
    EXPECT_EQ(first->runs.size(), 3u);
}

TEST_F(ExtensionsTest, NoComponentOrNoNameDoesNothing) {
    Extensions::Invoke(first, "", 0.0f);
    Extensions::InvokeRepeating(first, "", 0.0f, 0.1f);
    Extensions::Invoke(nullptr, "AutoPlay", 0.0f);
    Extensions::CancelInvoke(nullptr, "AutoPlay");
    driver.RunFor(0.5f);
    EXPECT_TRUE(first->runs.empty());
}

// The Ref is taken before the destruction because it can still be asked about the component
// afterwards, while the raw pointer must no longer be used. The last check shows that the pending
// call did not pass to the other counter.
TEST_F(ExtensionsTest, PendingRunsEndWithTheirComponent) {
    engine::Ref<Counter> doomed(first);
    Extensions::Invoke(first, "AutoPlay", 0.2f);
    engine::Destroy(&first->gameObject());
    driver.RunFor(0.5f);
    EXPECT_TRUE(doomed.destroyed());
    EXPECT_FALSE(driver.engine.scheduler().IsInvoking(*second, "AutoPlay"));
}

// A case whose expected list still has all three elements stands for an index out of range; the
// test derives the expected error count from that size.
struct RemoveAtCase {
    int index;
    std::vector<std::string> expected;
};

class RemoveAt : public ::testing::TestWithParam<RemoveAtCase> {};

TEST_P(RemoveAt, GivesANewArrayWithoutTheElement) {
    const std::vector<std::string> source{"a", "b", "c"};
    engine::LogCapture log;
    EXPECT_EQ(Extensions::RemoveAt(source, GetParam().index), GetParam().expected);
    // Three elements left means nothing was removed, which must log exactly one error; a valid
    // index logs none.
    EXPECT_EQ(log.Of(engine::LogLevel::Error).size(), GetParam().expected.size() == 3 ? 1u : 0u);
    EXPECT_EQ(source, (std::vector<std::string>{"a", "b", "c"}));
}

INSTANTIATE_TEST_SUITE_P(Indexes, RemoveAt,
                         ::testing::Values(RemoveAtCase{0, {"b", "c"}}, RemoveAtCase{1, {"a", "c"}},
                                           RemoveAtCase{2, {"a", "b"}},
                                           // Out of range: logged, copy unchanged.
                                           RemoveAtCase{3, {"a", "b", "c"}},
                                           RemoveAtCase{-1, {"a", "b", "c"}}));

} // namespace
