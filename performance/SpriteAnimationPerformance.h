#pragma once

#include "performance/Performance.h"

#include <optional>
#include <string>

namespace Vellora::Performance {

// Plays one of a graphic's frame animations once. Performing stays set from Perform until
// UnPerform, also after the animation has ended; the registry never undoes it on its own.
class SpriteAnimationPerformance : public Performance {
public:
    std::string_view FullTypeName() const override {
        return "Vellora.Performance.SpriteAnimationPerformance";
    }

    // The invoker rule, then: the actor needs a frame animator; while it plays, AllowInterrupt.
    // Running tweens do not matter.
    bool CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Stops the animator if it plays; Performing stays set.
    void Cancel(engine::GameObject* i_rcActor) override;
    // Leaves the animator stopped on the first frame of its current animation.
    void UnPerform(engine::GameObject* i_rcActor) override;

    // Name of one of the actor's frame animations.
    std::optional<std::string> AnimationName;
};

} // namespace Vellora::Performance
