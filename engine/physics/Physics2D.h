#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <limits>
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
    // World outlines are kept while a collider neither moves nor changes shape: pages are mostly
    // still, and outlines traced from sprites have many edges. Every placement gets a new version.
    struct Placed {
        Ref<Collider2D> collider;
        glm::mat4 matrix{0};
        std::uint64_t shapeKey = 0;
        std::uint64_t version = 0;
        std::vector<Polygon2D> shapes;
        glm::vec2 low{0}, high{0};
    };
    struct Registration {
        Ref<Collider2D> collider; // empty once unregistered (a hole until the list is compacted)
        std::uint64_t serial = 0; // registration order; a collider registered again gets a new one
    };
    // A collider as the last contact update saw it: everything that decides its pairs. Two
    // colliders that are both unchanged since then touch exactly as they did.
    struct Candidate {
        Ref<Collider2D> collider;
        std::uint64_t serial = 0;
        std::uint64_t version = 0;
        bool isTrigger = false;
        bool hasBody = false;
        const Placed* placed = nullptr; // during an update only
    };
    // Two candidates by index, the earlier registered first: the order contacts are reported in.
    struct Contact {
        std::uint32_t first = 0, second = 0;
        friend bool operator<(Contact x, Contact y) {
            return x.first != y.first ? x.first < y.first : x.second < y.second;
        }
    };
    // Two placements (versions), in the order the pair was tested; the shapes test is kept for them.
    using PlacementPair = std::pair<std::uint64_t, std::uint64_t>;
    struct PairHash {
        std::size_t operator()(const PlacementPair& p) const {
            return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };

    Placed& Place(Collider2D& collider) const;
    std::vector<Candidate> CurrentCandidates();
    bool Touch(const Candidate& a, const Candidate& b);
    void Compact();
    void ForgetStaleOverlaps(const std::vector<Candidate>& candidates);

    std::vector<Registration> m_colliders;
    std::unordered_map<const Collider2D*, std::size_t> m_slots; // index in m_colliders
    std::size_t m_holes = 0;
    std::uint64_t m_nextSerial = 1;
    std::vector<Candidate> m_candidates;
    std::vector<Contact> m_contacts; // into m_candidates, in report order
    mutable std::unordered_map<const Collider2D*, Placed> m_placed;
    std::unordered_map<PlacementPair, bool, PairHash> m_overlaps;
    std::size_t m_overlapsAfterSweep = 0;
    mutable std::uint64_t m_nextVersion = 1;
};

} // namespace engine
