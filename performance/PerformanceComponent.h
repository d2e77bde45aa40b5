#pragma once

#include "book/PromptType.h"
#include "engine/core/Component.h"
#include "performance/Callback.h"
#include "performance/Performance.h"

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vellora::Performance {

// An actor's registry: the performances registered for each prompt type. Prompt types are kept
// in the order they were first registered and are never removed (removing empties a list).
// Registering or removing while the registry walks its lists (a prompt, a cancel) is refused.
class PerformanceComponent : public engine::Component {
public:
    using PerformanceList = std::vector<std::shared_ptr<Performance>>;

    // Adds the invokers to the performance, then appends it to the prompt type's list unless
    // it is there already.
    void AddPerformance(const std::shared_ptr<Performance>& i_rcPerformance, PromptType i_ePromptType,
                        engine::GameObject* i_rcInvoker = nullptr, Invokers i_rcInvokers = {});
    // Runs the prompt type's performances in order. Before each one starts, everything the actor
    // has performed (frame animations excepted) is cancelled and undone.
    void Prompt(engine::GameObject* i_rcInvokingActor, PromptType i_ePromptType);

    // Look-ups match the exact type: a derived kind is not a T.
    template <typename T> std::shared_ptr<T> GetPerformance() const;
    // Repeats included: a performance under two prompt types is in the result twice.
    template <typename T> std::vector<std::shared_ptr<T>> GetPerformancesOfType() const;
    template <typename T> bool HasPerformanceOfType() const { return GetPerformance<T>() != nullptr; }

    // The cancel operations end with the completion step: its result when given, else true.
    bool CancelAll(const Callback& OnComplete = {});
    // Cancels and undoes every performing performance that is not exactly a T.
    template <typename T> bool CancelAndUnperformAll(const Callback& OnComplete = {});
    bool CancelAndRemoveAll(const Callback& OnComplete = {});
    bool CancelByPromptType(PromptType i_ePromptType, const Callback& OnComplete = {});
    // False, without the completion step, when the prompt type was never registered.
    bool CancelAndRemoveByType(PromptType i_ePromptType, const Callback& OnComplete = {});

    // Registered prompt types, in first-registration order.
    std::vector<PromptType> promptTypes() const;
    // The list of a prompt type, or null when it was never registered.
    const PerformanceList* PerformancesOf(PromptType i_ePromptType) const;

private:
    struct Entry {
        PromptType promptType;
        PerformanceList performances;
    };
    // Counts nested walks; changes to the lists wait for none.
    class Walk {
    public:
        explicit Walk(const PerformanceComponent& owner) : m_owner(owner) { ++m_owner.m_walks; }
        ~Walk() { --m_owner.m_walks; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        const PerformanceComponent& m_owner;
    };

    PerformanceList* Find(PromptType i_ePromptType);
    const PerformanceList* Find(PromptType i_ePromptType) const;
    // Logs and answers true when the lists may not change now.
    bool RefuseChange() const;
    bool Complete(const Callback& OnComplete);

    // An ordered map: few prompt types, kept in first-registration order.
    std::vector<Entry> Performances;
    mutable int m_walks{0};
};

template <typename T> std::shared_ptr<T> PerformanceComponent::GetPerformance() const {
    for (const Entry& entry : Performances)
        for (const auto& performance : entry.performances)
            if (performance && typeid(*performance) == typeid(T))
                return std::static_pointer_cast<T>(performance);
    return nullptr;
}

template <typename T> std::vector<std::shared_ptr<T>> PerformanceComponent::GetPerformancesOfType() const {
    std::vector<std::shared_ptr<T>> found;
    for (const Entry& entry : Performances)
        for (const auto& performance : entry.performances)
            if (performance && typeid(*performance) == typeid(T))
                found.push_back(std::static_pointer_cast<T>(performance));
    return found;
}

template <typename T> bool PerformanceComponent::CancelAndUnperformAll(const Callback& OnComplete) {
    {
        Walk walk(*this);
        engine::GameObject* actor = &gameObject();
        for (const Entry& entry : Performances) {
            for (const auto& performance : entry.performances) {
                if (!performance || !performance->IsPerforming() || typeid(*performance) == typeid(T))
                    continue;
                performance->Cancel(actor);
                performance->UnPerform(actor);
            }
        }
    }
    return Complete(OnComplete);
}

} // namespace Vellora::Performance
