#pragma once

#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;
using Polygon2D = std::vector<glm::vec2>;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0, 0};
    float distance = 0;
};

// The colliders of the running scene: ray casts and trigger contacts.
class Physics2D {
public:
    // Every collider the ray meets, nearest first, trigger colliders included. A zero direction
    // makes it a point query: every collider that contains the origin.
    std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction,
                                         float distance = std::numeric_limits<float>::infinity()) const;

    // Calls OnTriggerEnter2D / OnTriggerExit2D on both objects when colliders start or stop
    // overlapping; at least one must be a trigger and one must have a rigid body.
    void UpdateContacts();

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);

    static bool PointInShapes(const std::vector<Polygon2D>& shapes, glm::vec2 point);
    static bool ShapesOverlap(const std::vector<Polygon2D>& a, const std::vector<Polygon2D>& b);

private:
    std::vector<Ref<Collider2D>> m_colliders;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> m_contacts;
};

} // namespace engine
