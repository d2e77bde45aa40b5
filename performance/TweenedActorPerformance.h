#pragma once

#include "book/TweenActorParams.h"
#include "engine/core/GameObject.h"
#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

// What the move, the scale and the rotation share: Perform puts the actor at StartValues and starts
// the kind's tween to EndValues; UnPerform cancels (the overridable Cancel) and puts the actor
// back. `Values` says which values of the actor they are, with three static operations:
//     Put(transform, values)        before the tween
//     Tween(actor, performance)     the tween itself (TweenSystem)
//     PutBack(transform, values)    after the cancel
template <typename Values> class TweenedActorPerformance : public TweenActorPerformance {
public:
    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/ = nullptr) override {
        if (!i_rcActor || !i_rcActor->alive()) return false;
        Values::Put(i_rcActor->transform(), StartValues);
        Values::Tween(*i_rcActor, *this);
        Performing = true;
        return true;
    }

    void UnPerform(engine::GameObject* i_rcActor) override {
        Cancel(i_rcActor);
        if (i_rcActor && i_rcActor->alive()) Values::PutBack(i_rcActor->transform(), StartValues);
    }

protected:
    // The kinds' own initialisation from a record: the base Init with the record's invokers, then
    // the tween's values (Reset is the page loader's).
    void TakeRecord(const TweenActorParams& record) {
        Performance::Init(record.InvokerList, record.AllowInterrupt);
        StartValues = record.StartValues;
        EndValues = record.EndValues;
        duration = record.duration;
        speed = record.speed;
        OnComplete = record.OnComplete;
        YoYo = record.YoYo;
    }
    // Without a record: the defaults, and no message.
    void TakeDefaults() {
        TweenActorPerformance::Init(glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0.0f, true, {}, false,
                                    Invokers{});
    }
};

} // namespace Vellora::Performance
