#pragma once

#include <functional>
#include <memory>

namespace engine {

// A few threads that decode pictures and sounds ahead of their use: a page's pictures side by
// side, its narration beside them, while the main thread builds the page. A job owns what it
// reads and touches nothing else (no scene, no log). The browser build has no threads: there no
// job runs ahead, and every asset is decoded when it is loaded, as before.
class DecodeWorkers {
public:
    // Threads at most, started as jobs come: a page rarely has more large pictures than this.
    static constexpr unsigned kMaxThreads = 4;

    static DecodeWorkers& Shared();
    ~DecodeWorkers();

    // False where jobs cannot run ahead (no threads).
    bool available() const;
    // Queues `job` to run on a worker, first queued first run; false, and the job is dropped, where
    // none can run. Jobs still queued when the program ends are dropped.
    bool Post(std::function<void()> job);

private:
    DecodeWorkers();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace engine
