#pragma once

#include "performance/Performance.h"

#include <functional>
#include <glm/vec3.hpp>

namespace Vellora::Performance {

class TweenActorParams;

// The base of the tweened kinds: start values the actor is put at, end values it is tweened to.
// Once performed, a tweened kind reports performing for the rest of its life.
class TweenActorPerformance : public Performance {
public:
    using Performance::Init;
    // The base Init with the invokers and AllowInterrupt, then the tween's values.
    virtual TweenActorPerformance& Init(glm::vec3 i_vStartPosition, glm::vec3 i_vEndPosition,
                                        float i_duration = 1.0f, float i_speed = 0.0f,
                                        bool i_AllowInterrupt = true, std::function<void()> i_callback = {},
                                        bool i_yoyo = false, Invokers i_rcInvokers = {});
    // From a record; a missing one is logged and gives the defaults. `Reset` is not read here.
    TweenActorPerformance& Init(const TweenActorParams* i_rcParams);

    // Rewinds every tween registered under the actor to its start and removes it, without its
    // completion callback, whichever performance started it. Performing stays as it is.
    void Cancel(engine::GameObject* i_rcActor) override;

    glm::vec3 startValues() const { return StartValues; }

    glm::vec3 EndValues{0.0f};
    float duration{1.0f};
    // 0: the tween lasts `duration`; otherwise it runs at this speed.
    float speed{0.0f};
    std::function<void()> OnComplete;
    bool YoYo{false};

protected:
    TweenActorPerformance() = default;

    glm::vec3 StartValues{0.0f};
};

} // namespace Vellora::Performance
