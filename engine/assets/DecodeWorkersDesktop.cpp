#include "engine/assets/DecodeWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

struct DecodeWorkers::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> threads;
    unsigned idle = 0;
    bool stopping = false;

    void Work() {
        std::unique_lock lock(mutex);
        while (true) {
            ++idle;
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            --idle;
            if (stopping) return;
            auto job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it held goes before the next wait
            lock.lock();
        }
    }
};

DecodeWorkers::DecodeWorkers() : m_state(std::make_unique<State>()) {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    // A picture decoded here is freed by the main thread; glibc would keep what each worker ever
    // held in a heap of its own: 12 MB more at the peak through the demo books. No more heaps.
    mallopt(M_ARENA_MAX, 1);
#endif
}

DecodeWorkers::~DecodeWorkers() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->queue.clear();
    }
    m_state->wake.notify_all();
    for (auto& thread : m_state->threads)
        thread.join();
}

DecodeWorkers& DecodeWorkers::Shared() {
    static DecodeWorkers workers;
    return workers;
}

bool DecodeWorkers::available() const {
    return true;
}

bool DecodeWorkers::Post(std::function<void()> job) {
    State& state = *m_state;
    {
        std::lock_guard lock(state.mutex);
        if (state.stopping) return false;
        state.queue.push_back(std::move(job));
        // One more thread while every one is busy, up to the bound.
        if (state.idle < state.queue.size() && state.threads.size() < kMaxThreads)
            state.threads.emplace_back([&state] { state.Work(); });
    }
    state.wake.notify_one();
    return true;
}

} // namespace engine
