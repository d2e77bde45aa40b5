#pragma once

#include "performance/TweenActorPerformance.h"

#include <glm/vec4.hpp>

namespace Vellora::Performance {

class HighlightTextParams;

// The highlight of a word: its scale and text colour pulse together while it is drawn above its
// neighbours. Cancel puts back the scale and colour recorded by the last Perform.
class HighlightTextPerformance : public TweenActorPerformance {
public:
    // The standard highlight yellow of words: (1, 235/255, 4/255, 1).
    static constexpr glm::vec4 Yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    HighlightTextPerformance& Init(glm::vec4 i_color, float i_scaleMultiplier = 1.5f, float i_delay = 0.0f,
                                   float i_duration = 1.0f, float i_speed = 0.0f,
                                   bool i_AllowInterrupt = true, std::function<void()> i_callback = {},
                                   Invokers i_rcInvokers = {});
    // From a record; a missing one is logged and gives yellow and the defaults.
    HighlightTextPerformance& Init(const HighlightTextParams* i_rcParams);

    // The colour of the actor's text element; opaque black without one.
    glm::vec4 GetActorColor(engine::GameObject* i_rcActor) const;
    // Sets the colour of the actor's text element, if it has one.
    void ChangeText(engine::GameObject* i_rcActor, glm::vec4 color) const;

    std::string_view FullTypeName() const override { return "Vellora.Performance.HighlightTextPerformance"; }

    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    void Cancel(engine::GameObject* i_rcActor) override;
    // Nothing: only Cancel restores the word.
    void UnPerform(engine::GameObject* /*i_rcActor*/) override {}

    glm::vec4 highlightColor() const { return color; }
    float multiplier() const { return scaleMultiplier; }

private:
    float scaleMultiplier{0.0f};
    float delay{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 startColor{0.0f};
    glm::vec3 startScale{0.0f};
};

} // namespace Vellora::Performance
