#include "runtime/PngToAnim.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/ReaderState.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class PngToAnimTest : public ::testing::Test {
protected:
    PngToAnimTest() {
        driver.engine.RegisterScene("s", [](engine::Scene&) {});
        driver.engine.LoadSceneNow("s");
        auto& object = driver.engine.activeScene()->CreateGameObject("anim");
        renderer = &object.AddComponent<engine::SpriteRenderer>();
        anim = &object.AddComponent<PngToAnim>();
        for (int i = 0; i < 3; ++i)
            PngToAnim::sprites().push_back(engine::Sprite::Create("f" + std::to_string(i), nullptr));
    }

    // The frame shown now: "f0".."f2", or "" for none.
    std::string Shown() const { return renderer->sprite ? renderer->sprite->name : std::string(); }
    // Names of the frame shown just after each of the given times (seconds since now).
    std::vector<std::string> ShownAt(const std::vector<float>& times) {
        std::vector<std::string> shown;
        const double start = driver.engine.time().time;
        for (float t : times) {
            while (driver.engine.time().time < start + t - 1e-6)
                driver.RunFrames(1);
            shown.push_back(Shown());
        }
        return shown;
    }

    // First: the frames are the session's, gone with it after the scene.
    testsupport::ScopedReaderState session;
    engine::HeadlessDriver driver;
    engine::SpriteRenderer* renderer = nullptr;
    PngToAnim* anim = nullptr;
};

// With a wait of 0.25 s the looping run shows f0 again at 1.0, f1 at 1.25 and f2 at 1.5; the other
// run stays on f2 from 0.75 on.
struct PlayCase {
    bool looping;
    std::vector<std::string> expected; // just before 0.25, then at 0.25, 0.5, 0.75, 1.0 and 1.5
};

class PngToAnimPlay : public PngToAnimTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PngToAnimPlay, ShowsEachFrameAfterItsWait) {
    anim->PlayAnimation(7, 0.25f, GetParam().looping);
    EXPECT_EQ(ShownAt({0.2f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Loops, PngToAnimPlay,
                         ::testing::Values(PlayCase{false, {"", "f0", "f1", "f2", "f2", "f2"}},
                                           PlayCase{true, {"", "f0", "f1", "f2", "f0", "f2"}}));

TEST_F(PngToAnimTest, PlayingAgainRestartsFromTheFirstFrameAfterOneWait) {
    anim->PlayAnimation(0, 0.25f, false);
    driver.RunFor(0.5f);
    ASSERT_EQ(Shown(), "f1");
    anim->PlayAnimation(0, 0.25f, false);
    // The old frame f1 stays up during the new first wait. Had the earlier run gone on as well, f2
    // would have been due at the 0.25 s mark, where f0 is expected.
    EXPECT_EQ(ShownAt({0.2f, 0.25f, 0.5f}), (std::vector<std::string>{"f1", "f0", "f1"}));
}

TEST_F(PngToAnimTest, NoFramesIsLoggedAndShowsNothing) {
    PngToAnim::sprites().clear();
    engine::LogCapture log;
    anim->PlayAnimation(0, 0.1f, true);
    driver.RunFor(0.5f);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(log.Of(engine::LogLevel::Warning).size(), 1u);
}

} // namespace
