#include "performance/PerformanceComponent.h"

#include "engine/log/Log.h"
#include "performance/SpriteAnimationPerformance.h"

#include <algorithm>

namespace Vellora::Performance {

PerformanceComponent::PerformanceList* PerformanceComponent::Find(PromptType i_ePromptType) {
    for (Entry& entry : Performances)
        if (entry.promptType == i_ePromptType) return &entry.performances;
    return nullptr;
}

const PerformanceComponent::PerformanceList* PerformanceComponent::Find(PromptType i_ePromptType) const {
    for (const Entry& entry : Performances)
        if (entry.promptType == i_ePromptType) return &entry.performances;
    return nullptr;
}

const PerformanceComponent::PerformanceList*
PerformanceComponent::PerformancesOf(PromptType i_ePromptType) const {
    return Find(i_ePromptType);
}

std::vector<PromptType> PerformanceComponent::promptTypes() const {
    std::vector<PromptType> types;
    for (const Entry& entry : Performances)
        types.push_back(entry.promptType);
    return types;
}

bool PerformanceComponent::RefuseChange() const {
    if (m_walks == 0) return false;
    engine::Log::Error("({0}) cannot add or remove performances while they are being run or cancelled!",
                       gameObject().name());
    return true;
}

bool PerformanceComponent::Complete(const Callback& OnComplete) {
    return OnComplete ? OnComplete(&gameObject()) : true;
}

void PerformanceComponent::AddPerformance(const std::shared_ptr<Performance>& i_rcPerformance,
                                          PromptType i_ePromptType, engine::GameObject* i_rcInvoker,
                                          Invokers i_rcInvokers) {
    if (!i_rcPerformance || RefuseChange()) return;
    if (i_rcInvoker) i_rcPerformance->AddInvoker(i_rcInvoker);
    for (const auto& invoker : i_rcInvokers)
        if (invoker) i_rcPerformance->AddInvoker(invoker.get());
    PerformanceList* list = Find(i_ePromptType);
    // Room for two prompts at once: every word answers Click and PairedClick.
    if (Performances.empty()) Performances.reserve(2);
    if (!list) list = &Performances.emplace_back(Entry{i_ePromptType, {}}).performances;
    if (std::find(list->begin(), list->end(), i_rcPerformance) == list->end())
        list->push_back(i_rcPerformance);
}

void PerformanceComponent::Prompt(engine::GameObject* i_rcInvokingActor, PromptType i_ePromptType) {
    const PerformanceList* list = Find(i_ePromptType);
    if (!list) return;
    Walk walk(*this);
    engine::GameObject* actor = &gameObject();
    // By index: the list cannot change during the walk, but a performance may destroy its actor
    // (a page turn), and then the walk ends.
    for (std::size_t i = 0; i < list->size() && alive(); ++i) {
        std::shared_ptr<Performance> performance = (*list)[i];
        if (!performance || !performance->CanPerform(actor, i_rcInvokingActor)) continue;
        // CanPerform has already answered, so a busy actor turns away a performance without
        // AllowInterrupt before anything is cancelled. With two rotations A and B under one
        // prompt, both allowing interruption, A starts, then B's turn cancels and undoes A, and
        // only B keeps running.
        bool started = CancelAndUnperformAll<SpriteAnimationPerformance>(
            [&performance](engine::GameObject* rcActor) { return performance->Perform(rcActor, nullptr); });
        if (!started)
            engine::Log::Warning("({0}) failed to perform Performance of type ({1})!", actor->name(),
                                 performance->FullTypeName());
    }
}

bool PerformanceComponent::CancelAll(const Callback& OnComplete) {
    {
        Walk walk(*this);
        engine::GameObject* actor = &gameObject();
        // Cancel goes to idle performances too, and twice to one listed under two prompt types;
        // nothing is undone.
        for (const Entry& entry : Performances)
            for (const auto& performance : entry.performances)
                if (performance) performance->Cancel(actor);
    }
    return Complete(OnComplete);
}

bool PerformanceComponent::CancelAndRemoveAll(const Callback& OnComplete) {
    if (RefuseChange()) return false;
    {
        Walk walk(*this);
        engine::GameObject* actor = &gameObject();
        for (Entry& entry : Performances) {
            for (const auto& performance : entry.performances)
                if (performance) performance->Cancel(actor);
            // Clearing comes after the cancels because the list may hold the last reference to a
            // performance.
            entry.performances.clear();
        }
    }
    return Complete(OnComplete);
}

bool PerformanceComponent::CancelByPromptType(PromptType i_ePromptType, const Callback& OnComplete) {
    // An unregistered prompt type leaves nothing to cancel, but the completion step still runs.
    if (const PerformanceList* list = Find(i_ePromptType)) {
        Walk walk(*this);
        engine::GameObject* actor = &gameObject();
        for (const auto& performance : *list)
            if (performance) performance->Cancel(actor);
    }
    return Complete(OnComplete);
}

bool PerformanceComponent::CancelAndRemoveByType(PromptType i_ePromptType, const Callback& OnComplete) {
    PerformanceList* list = Find(i_ePromptType);
    // A walk in progress gives the same false, and the completion step is skipped then too.
    if (!list || RefuseChange()) return false;
    {
        Walk walk(*this);
        engine::GameObject* actor = &gameObject();
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]) (*list)[i]->Cancel(actor);
        list->clear();
    }
    return Complete(OnComplete);
}

} // namespace Vellora::Performance
