#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/scheduling/Coroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Delayed invocations of components' operations by name, and coroutines started by name.
// Everything here belongs to a component: its runs are dropped when the component is destroyed.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : m_time(time) {}
    ~Scheduler();

    // Runs the component's operation `name` once, `seconds` of game time from now; with a repeat
    // interval, again every `repeatSeconds` until cancelled.
    void Invoke(Component& owner, std::string_view name, float seconds);
    void InvokeRepeating(Component& owner, std::string_view name, float seconds, float repeatSeconds);
    // Drops every pending run of `name` on `owner`; other names and other components keep theirs.
    void CancelInvoke(const Component& owner, std::string_view name);
    void CancelAllInvokes(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    // Runs the routine at once up to its first wait, then keeps it until it ends or is stopped.
    void StartCoroutine(Component& owner, std::string_view name, Coroutine routine);
    // Stops every routine of `owner` started under `name`.
    void StopCoroutine(const Component& owner, std::string_view name);
    void StopAllCoroutines(const Component& owner);
    int RunningCoroutines(const Component& owner, std::string_view name) const;

    // The game time of the next due run: an invocation, or a coroutine waiting for seconds or for
    // the next frame (due now); none when nothing is pending.
    std::optional<double> NextDueTime() const;

    // Frame loop steps.
    void RunDueInvocations();
    void ResumeCoroutines();

private:
    struct Invocation {
        Ref<Component> owner;
        std::string name;
        double due = 0;
        float repeat = -1; // < 0: once
        std::uint64_t order = 0;
        bool cancelled = false;
    };
    struct Routine {
        Ref<Component> owner;
        std::string name;
        Coroutine coroutine;
        Coroutine::Wait wait = Coroutine::Wait::None;
        double wakeTime = 0;
        std::uint64_t wakeFrame = 0;
        bool stopped = false;
    };

    void Schedule(Routine& routine, Coroutine::Wait wait);
    // Runs a routine up to its next wait; false when it has ended.
    bool Step(Routine& routine);

    const Time& m_time;
    std::vector<Invocation> m_invocations;
    std::vector<std::unique_ptr<Routine>> m_routines;
    std::uint64_t m_nextOrder = 0;
};

} // namespace engine
