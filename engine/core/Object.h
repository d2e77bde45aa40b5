#pragma once

#include <memory>

namespace engine {

// Shared between an object and every handle to it; cleared when the object is destroyed, so a
// handle can tell that its object is gone even after the memory has been released.
struct Liveness {
    class Object* object = nullptr;
};

// Base of everything that lives in a scene and can be destroyed: game objects and components.
class Object {
public:
    Object() : m_liveness(std::make_shared<Liveness>(Liveness{this})) {}
    virtual ~Object() { m_liveness->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the object is destroyed (also by a deferred destroy once it has run).
    bool alive() const { return m_liveness->object != nullptr; }
    const std::shared_ptr<Liveness>& liveness() const { return m_liveness; }

private:
    friend class Lifecycle;
    // Handles read as empty from here on; the memory may be released later.
    void MarkDead() { m_liveness->object = nullptr; }

    std::shared_ptr<Liveness> m_liveness;
};

} // namespace engine
