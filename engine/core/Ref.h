#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>

namespace engine {

// A non-owning handle to a game object or component. It reads as empty once the object is
// destroyed; holding one never keeps an object alive.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_object(object) {
        if (object) m_liveness = object->liveness();
    }
    template <typename U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return m_liveness && m_liveness->object ? m_object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the handle once referred to an object that has since been destroyed.
    bool destroyed() const { return m_liveness && !m_liveness->object; }

    void reset() {
        m_liveness.reset();
        m_object = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<Liveness> m_liveness;
    T* m_object = nullptr;
};

} // namespace engine
