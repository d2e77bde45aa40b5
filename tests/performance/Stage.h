#pragma once

#include "engine/assets/SpriteAnimation.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A frame animation of `frames` one-pixel frames, each shown for `secondsPerFrame`.
inline std::shared_ptr<engine::SpriteAnimation> MakeAnimation(std::string name, int frames,
                                                              float secondsPerFrame = 0.1f) {
    auto animation = std::make_shared<engine::SpriteAnimation>();
    animation->name = name;
    animation->secondsPerFrame = secondsPerFrame;
    for (int i = 0; i < frames; ++i) {
        auto texture = std::make_shared<engine::Texture>(name + std::to_string(i), 1, 1,
                                                         std::vector<std::uint8_t>{255, 255, 255, 255});
        animation->frames.push_back(engine::Sprite::Create(name + "-" + std::to_string(i + 1), texture));
    }
    return animation;
}

// A loaded scene "t" with two plain actors, "cat" and "dog", a word "Text_sun" (a text element,
// red) and a graphic "bird" with a frame animator holding the animations "flap" (10 frames) and
// "idle". Time runs at 60 frames per second.
class Stage : public ::testing::Test {
public:
    Stage() {
        driver.engine.RegisterScene("t", [](engine::Scene& scene) {
            scene.CreateGameObject("cat");
            scene.CreateGameObject("dog");
            auto& word = scene.CreateGameObject("Text_sun");
            word.AddComponent<engine::Text>().color = {1, 0, 0, 1};
            auto& bird = scene.CreateGameObject("bird");
            bird.AddComponent<engine::SpriteRenderer>();
            bird.AddComponent<engine::SpriteAnimator>().Initialize(
                false, {MakeAnimation("flap", 10), MakeAnimation("idle", 3)}, "idle");
        });
        driver.engine.LoadSceneNow("t");
        cat = driver.engine.Find("cat");
        dog = driver.engine.Find("dog");
        word = driver.engine.Find("Text_sun");
        bird = driver.engine.Find("bird");
    }

    engine::SpriteAnimator& animator() { return *bird->GetComponent<engine::SpriteAnimator>(); }
    engine::Text& text() { return *word->GetComponent<engine::Text>(); }
    void RunFor(float seconds) { driver.RunFor(seconds); }

    engine::HeadlessDriver driver;
    engine::Ref<engine::GameObject> cat, dog, word, bird;
};

} // namespace testsupport

namespace testsupport {

// Vectors compared component by component within a tolerance.
inline ::testing::AssertionResult Vec3Near(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                   << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport

#define EXPECT_VEC3_NEAR(actual, expected, tolerance)                                                        \
    EXPECT_TRUE(testsupport::Vec3Near((actual), (expected), (tolerance)))
