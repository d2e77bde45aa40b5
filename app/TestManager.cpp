#include "app/TestManager.h"

#include "engine/core/GameObject.h"
#include "performance/HighlightActorPerformance.h"
#include "performance/RotateActorPerformance.h"
#include "performance/ScaleActorPerformance.h"

namespace Vellora::Performance {

void TestManager::Start() {
    auto highlight = std::make_shared<HighlightActorPerformance>();
    highlight->Init(scaleMultiplier, duration, speed, true, {}, Invokers{});
    AddPerformance(highlight, rcActor.get());

    auto rotation = std::make_shared<RotateActorPerformance>();
    rotation->Init(glm::vec3(0.0f), endRotation, duration, speed, true, {}, false, Invokers{});

    // The bench may go before the tween completes; the handle tells.
    engine::Ref<TestManager> self(this);
    auto scale = std::make_shared<ScaleActorPerformance>();
    scale->Init(
        glm::vec3(1.0f), endScale, duration, speed, true,
        [self, rotation] {
            if (self) self->AddPerformance(rotation, self->rcActor.get());
        },
        false, Invokers{});
    AddPerformance(scale, rcActor.get());
}

void TestManager::AddPerformance(const std::shared_ptr<TweenActorPerformance>& performance,
                                 engine::GameObject* i_rcActor) {
    if (!performance) return;
    if (performance->Perform(i_rcActor, nullptr)) {
        Performances.push_back(performance);
        ++currentPerformance;
    }
}

void TestManager::Undo(int levels) {
    for (int i = 0; i < levels; ++i) {
        if (currentPerformance <= 0) continue;
        --currentPerformance;
        Performances[static_cast<std::size_t>(currentPerformance)]->UnPerform(rcActor.get());
    }
}

void TestManager::Redo(int levels) {
    for (int i = 0; i < levels; ++i) {
        if (currentPerformance >= static_cast<int>(Performances.size())) continue;
        // By value: a completion callback may append to the list while this one performs.
        auto performance = Performances[static_cast<std::size_t>(currentPerformance)];
        performance->Perform(rcActor.get(), nullptr);
        ++currentPerformance;
    }
}

void TestManager::Reset() {
    if (!rcActor) return;
    engine::Transform& transform = rcActor->transform();
    transform.SetLocalScale(glm::vec3(1.0f));
    transform.SetPosition(glm::vec3(0.0f));
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace Vellora::Performance
