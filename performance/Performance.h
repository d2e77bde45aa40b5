#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vellora::Performance {

// Scene objects given to an Init or a registration; an empty span stands for "none".
using Invokers = std::span<const engine::Ref<engine::GameObject>>;

// A reusable action an actor carries out when it is prompted. Not a component: the actor is
// passed to every call, and one performance may sit in several prompt lists of one registry.
// Shared (std::shared_ptr) by the registries that hold it and by whoever made it.
// Actor and invoker arguments may be null; a null actor makes a kind's Perform fail.
class Performance {
public:
    virtual ~Performance() = default;
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // Full type name with dots ("Vellora.Performance.MoveActorPerformance"), for log lines.
    virtual std::string_view FullTypeName() const = 0;

    // Adds the present entries as invokers (never removes any) and sets AllowInterrupt.
    virtual Performance& Init(Invokers i_InvokerList = {}, bool i_AllowInterrupt = true);
    virtual void AddInvoker(engine::GameObject* i_rcInvoker);
    virtual void RemoveInvoker(engine::GameObject* i_rcInvoker);
    // The invoker must be admitted by the list; then, while the actor performs, AllowInterrupt.
    virtual bool CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr);
    virtual bool IsPerforming() const;
    // True when the action was started.
    virtual bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr);
    virtual void Cancel(engine::GameObject* i_rcActor);
    virtual void UnPerform(engine::GameObject* i_rcActor);

    // The allowed invokers; absent until the first AddInvoker.
    const std::optional<std::vector<engine::Ref<engine::GameObject>>>& invokers() const {
        return InvokerList;
    }

    // Whether the performance may start while its actor is performing.
    bool AllowInterrupt{false};
    // Kept for book data; nothing reads it.
    bool AllowConcurrent{false};

protected:
    Performance() = default;

    // The invoker list admits the invoker: absent or empty admits all, a missing one included.
    bool AdmitsInvoker(const engine::GameObject* i_rcInvoker) const;

    std::optional<std::vector<engine::Ref<engine::GameObject>>> InvokerList;
    bool Performing{false};
};

} // namespace Vellora::Performance
