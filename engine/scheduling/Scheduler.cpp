/*
 * Keeps two lists, delayed calls by name and running coroutines, and advances both against a game
 * clock it reads by reference. Cancelling and stopping only set flags; entries leave the lists in
 * RunDueInvocations and ResumeCoroutines, so a callback may cancel or stop things while those walk
 * them. A new coroutine goes through Step at once, and Schedule notes when its wait ends;
 * ResumeCoroutines steps it again from then on. Entries whose owner is gone are skipped and then
 * erased.
 */
#include "engine/scheduling/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() = default;

void Scheduler::Invoke(Component& owner, std::string_view name, float seconds) {
    // A negative interval marks a single run; zero would repeat.
    InvokeRepeating(owner, name, seconds, -1);
}

void Scheduler::InvokeRepeating(Component& owner, std::string_view name, float seconds, float repeatSeconds) {
    // The order number is also the entry's identity: RunDueInvocations finds the entry again by
    // it, so it must stay unique.
    m_invocations.push_back({Ref<Component>(&owner), std::string(name), m_time.time + seconds, repeatSeconds,
                             m_nextOrder++, false});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& inv : m_invocations)
        if (inv.owner.get() == &owner && inv.name == name) inv.cancelled = true;
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    for (auto& inv : m_invocations)
        if (inv.owner.get() == &owner) inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(m_invocations.begin(), m_invocations.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.get() == &owner && inv.name == name;
    });
}

void Scheduler::RunDueInvocations() {
    std::erase_if(m_invocations, [](const Invocation& inv) { return inv.cancelled || !inv.owner; });

    // Collect first: an invoked operation may schedule or cancel others.
    std::vector<Invocation> due;
    // Each entry is taken at most once a call, however late it is: due at 1.0 with a repeat of
    // 0.5, at time 3.0 it runs once and moves to 1.5, then catches up by one run in each later
    // call.
    for (auto& inv : m_invocations)
        if (inv.due <= m_time.time + kTimeEpsilon) due.push_back(inv);
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });

    for (const auto& run : due) {
        // Looked up afresh for every run, as an earlier operation may have cancelled this entry or
        // grown the vector and moved its elements. For the same reason `current` must not be used
        // after CallOperation.
        auto current = std::find_if(m_invocations.begin(), m_invocations.end(),
                                    [&](const Invocation& inv) { return inv.order == run.order; });
        if (current == m_invocations.end() || current->cancelled || !current->owner) continue;
        // The entry is updated before the call, so the operation sees the state after this run: a
        // single run no longer counts as pending in IsInvoking, and a repeating one can cancel
        // itself. The floor of 1e-4 keeps the due time moving when the interval is 0.
        if (current->repeat >= 0)
            current->due += std::max(current->repeat, 1e-4f);
        else
            current->cancelled = true;
        Component* owner = run.owner.get();
        if (!owner->CallOperation(run.name))
            Log::Warning("Trying to invoke \"{0}\" on \"{1}\": the component has no operation of that name",
                         run.name, owner->name());
    }
    std::erase_if(m_invocations, [](const Invocation& inv) { return inv.cancelled || !inv.owner; });
}

void Scheduler::Schedule(Routine& routine, Coroutine::Wait wait) {
    routine.wait = wait;
    if (wait == Coroutine::Wait::Seconds)
        routine.wakeTime = m_time.time + routine.coroutine.promise().seconds;
    // A wait begun in frame 7 is over in frame 8, so a routine is not resumed twice in one frame.
    if (wait == Coroutine::Wait::Frame) routine.wakeFrame = m_time.frameCount + 1;
}

bool Scheduler::Step(Routine& routine) {
    Coroutine::Wait wait = routine.coroutine.Resume();
    // The promise has caught whatever the routine threw; it is rethrown here only to log its
    // message, and the routine ends without disturbing the frame loop.
    if (auto error = routine.coroutine.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("Coroutine \"{0}\" stopped by an error: {1}", routine.name, e.what());
        } catch (...) {
            Log::Error("Coroutine \"{0}\" stopped by an error", routine.name);
        }
        return false;
    }
    if (routine.coroutine.done()) return false;
    Schedule(routine, wait);
    return true;
}

void Scheduler::StartCoroutine(Component& owner, std::string_view name, Coroutine routine) {
    if (!routine.valid()) return;
    auto entry = std::make_unique<Routine>();
    entry->owner = Ref<Component>(&owner);
    entry->name = std::string(name);
    entry->coroutine = std::move(routine);
    Routine& added = *entry;
    // Listed before its first step, so that the routine can be counted or stopped by name while
    // that step runs.
    m_routines.push_back(std::move(entry));
    // Pointers stay valid while the list grows: entries are held by unique_ptr.
    if (!Step(added)) added.stopped = true;
}

void Scheduler::StopCoroutine(const Component& owner, std::string_view name) {
    // Only flagged, as the routine may be the very one that is running, and its frame must not be
    // destroyed under it.
    for (auto& r : m_routines)
        if (r->owner.get() == &owner && r->name == name) r->stopped = true;
}

void Scheduler::StopAllCoroutines(const Component& owner) {
    for (auto& r : m_routines)
        if (r->owner.get() == &owner) r->stopped = true;
}

int Scheduler::RunningCoroutines(const Component& owner, std::string_view name) const {
    return static_cast<int>(std::count_if(m_routines.begin(), m_routines.end(), [&](const auto& r) {
        return !r->stopped && r->owner.get() == &owner && r->name == name;
    }));
}

std::optional<double> Scheduler::NextDueTime() const {
    std::optional<double> due;
    auto earliest = [&due](double time) { due = std::min(due.value_or(time), time); };
    for (const auto& inv : m_invocations)
        if (!inv.cancelled && inv.owner) earliest(inv.due);
    for (const auto& r : m_routines) {
        if (r->stopped || !r->owner) continue;
        if (r->wait == Coroutine::Wait::Seconds) earliest(r->wakeTime);
        if (r->wait == Coroutine::Wait::Frame) earliest(m_time.time);
    }
    return due;
}

void Scheduler::ResumeCoroutines() {
    // Routines started while this runs wait for the next frame.
    std::size_t count = m_routines.size();
    // Walked by index, since a step may start another routine and grow the list, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Routine& r = *m_routines[i];
        if (r.stopped || !r.owner) continue;
        bool due = (r.wait == Coroutine::Wait::Seconds && r.wakeTime <= m_time.time + kTimeEpsilon) ||
                   (r.wait == Coroutine::Wait::Frame && r.wakeFrame <= m_time.frameCount);
        if (due && !Step(r)) r.stopped = true;
    }
    std::erase_if(m_routines, [](const auto& r) { return r->stopped || !r->owner; });
}

} // namespace engine
