/*
 * Gives performances their default behaviour: an optional list of allowed invokers, and a
 * Performing flag that Perform sets and Cancel and UnPerform clear. CanPerform is the gate to ask
 * before Perform, which does no check of its own. The gate consults the invoker list first and
 * then PerformanceSystem for whether the actor is busy; it does not test this object's own flag.
 */
#include "performance/Performance.h"

#include "engine/log/Log.h"
#include "performance/PerformanceSystem.h"

#include <algorithm>

namespace Vellora::Performance {

Performance& Performance::Init(Invokers i_InvokerList, bool i_AllowInterrupt) {
    for (const auto& invoker : i_InvokerList)
        if (invoker) AddInvoker(invoker.get());
    AllowInterrupt = i_AllowInterrupt;
    return *this;
}

void Performance::AddInvoker(engine::GameObject* i_rcInvoker) {
    // The list comes into being even for a null invoker, which changes nothing for AdmitsInvoker:
    // it treats empty and absent alike.
    if (!InvokerList) InvokerList.emplace();
    // A null entry would make the list refuse everyone; there is nothing to admit.
    if (!i_rcInvoker) return;
    // One entry per invoker lets RemoveInvoker stop at the first match.
    if (std::find(InvokerList->begin(), InvokerList->end(), i_rcInvoker) == InvokerList->end())
        InvokerList->emplace_back(i_rcInvoker);
}

void Performance::RemoveInvoker(engine::GameObject* i_rcInvoker) {
    if (!i_rcInvoker || !InvokerList) return;
    auto found = std::find(InvokerList->begin(), InvokerList->end(), i_rcInvoker);
    // Erasing the last entry opens the performance to everyone again.
    if (found != InvokerList->end()) InvokerList->erase(found);
}

bool Performance::AdmitsInvoker(const engine::GameObject* i_rcInvoker) const {
    if (!InvokerList || InvokerList->empty()) return true;
    // A destroyed entry still counts as an entry, but never matches: a missing invoker is refused.
    if (!i_rcInvoker) return false;
    return std::any_of(
        InvokerList->begin(), InvokerList->end(),
        [&](const engine::Ref<engine::GameObject>& entry) { return entry.get() == i_rcInvoker; });
}

bool Performance::CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker) {
    if (!AdmitsInvoker(i_rcInvoker)) return false;
    if (PerformanceSystem::IsPerforming(i_rcActor)) return AllowInterrupt;
    return true;
}

bool Performance::IsPerforming() const {
    return Performing;
}

bool Performance::Perform(engine::GameObject* /*i_rcActor*/, engine::GameObject* /*i_rcInvoker*/) {
    engine::Log::Info("Performance.Perform entered.");
    Performing = true;
    return true;
}

void Performance::Cancel(engine::GameObject* /*i_rcActor*/) {
    Performing = false;
    engine::Log::Info("Performance was just cancelled.");
}

void Performance::UnPerform(engine::GameObject* /*i_rcActor*/) {
    Performing = false;
    engine::Log::Info("undoing performance!");
}

} // namespace Vellora::Performance
