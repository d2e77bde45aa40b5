#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <map>
#include <unordered_map>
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
    // World outlines are kept while a collider neither moves nor changes shape, and so is the
    // overlap of two unchanged colliders: pages are mostly still, and outlines traced from sprites
    // have many edges.
    struct Placed {
        Ref<Collider2D> collider;
        glm::mat4 matrix{0};
        std::uint64_t shapeKey = 0;
        std::uint64_t version = 0;
        std::vector<Polygon2D> shapes;
        glm::vec2 low{0}, high{0};
    };
    struct PairResult {
        std::uint64_t versionA = 0, versionB = 0;
        bool overlap = false;
    };
    Placed& Place(Collider2D& collider) const;

    std::vector<Ref<Collider2D>> m_colliders;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> m_contacts;
    mutable std::unordered_map<const Collider2D*, Placed> m_placed;
    std::map<std::pair<const Collider2D*, const Collider2D*>, PairResult> m_pairs;
    mutable std::uint64_t m_nextVersion = 1;
};

} // namespace engine
