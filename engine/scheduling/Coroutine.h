#pragma once

#include "engine/scheduling/CoroutineCompat.h"

#include <exception>
#include <utility>

namespace engine {

// co_await WaitForSeconds{0.5f}: resume after that much game time.
struct WaitForSeconds {
    float seconds = 0;
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {};

// A resumable routine of a component, written as a C++20 coroutine:
//     Coroutine Blink() { co_await WaitForSeconds{0.5f}; ... }
// It does nothing until a component starts it (Component::StartCoroutine), which runs it at once up
// to its first wait; the frame loop resumes it when the wait is over.
class Coroutine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0;
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Release();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    ~Coroutine() { Release(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    // Runs up to the next wait (or the end). Returns what it waits for.
    Wait Resume() {
        auto& p = m_handle.promise();
        p.wait = Wait::None;
        m_handle.resume();
        return m_handle.done() ? Wait::None : p.wait;
    }
    const promise_type& promise() const { return m_handle.promise(); }

private:
    explicit Coroutine(coro::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    void Release() {
        if (m_handle) m_handle.destroy();
        m_handle = nullptr;
    }
    coro::coroutine_handle<promise_type> m_handle;
};

} // namespace engine
