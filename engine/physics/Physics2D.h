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
class GameObject;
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
    // overlapping; at least one must be a trigger and one must have a rigid body. `bodiesMayExist`
    // false says the scene holds no rigid body at all: no collider is then looked at.
    void UpdateContacts(bool bodiesMayExist = true);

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
        // A disc wholly inside the outline, or a negative radius: two outlines whose discs overlap
        // touch without testing their edges, as heaps of actors on top of each other mostly do.
        glm::vec2 discCentre{0};
        float discRadius = -1;
        glm::vec2 localDiscCentre{0}; // the same in the object's own space, found once per shape
        float localDiscRadius = -1;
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
        bool hears = false;                 // one of its object's components hears contacts
        const Placed* placed = nullptr;     // during an update only
        const GameObject* object = nullptr; // during an update only
    };
    // Two candidates by index, the earlier registered first: the order contacts are reported in.
    struct Contact {
        std::uint32_t first = 0, second = 0;
        std::uint64_t key() const { return std::uint64_t{first} << 32 | second; }
        friend bool operator<(Contact x, Contact y) { return x.key() < y.key(); }
        friend bool operator==(Contact x, Contact y) { return x.key() == y.key(); }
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
    // The edge test of two candidates whose boxes overlap, kept per pair of placements.
    bool OutlinesOverlap(const Candidate& a, const Candidate& b);
    // Every touching pair with at least one fresh candidate, sorted: a sweep along x over the
    // boxes, so pairs whose boxes do not overlap, and pairs of two unchanged ones, are never seen.
    void FindTouchingPairs(const std::vector<Candidate>& candidates, const std::vector<std::uint8_t>& fresh,
                           std::vector<Contact>& touching);
    void Compact();
    // Gives back what the working lists hold beyond a small page's needs.
    void ReleaseWorkingLists();
    void ForgetStaleOverlaps(const std::vector<Candidate>& candidates);

    std::vector<Registration> m_colliders;
    std::unordered_map<const Collider2D*, std::size_t> m_slots; // index in m_colliders
    std::size_t m_holes = 0;
    std::uint64_t m_nextSerial = 1;
    std::vector<Candidate> m_candidates;
    std::vector<Contact> m_contacts;         // into m_candidates, in report order
    std::vector<std::uint32_t> m_touchCount; // contacts of each of m_candidates
    // Working lists of an update, kept while contacts change from frame to frame, so that a
    // moving heap's hundreds of thousands of pairs do not cost fresh memory every frame.
    std::vector<Contact> m_tested, m_nextContacts, m_sortScratch;
    std::vector<std::uint64_t> m_sortBits;
    mutable std::unordered_map<const Collider2D*, Placed> m_placed;
    std::unordered_map<PlacementPair, bool, PairHash> m_overlaps;
    std::size_t m_overlapsAfterSweep = 0;
    mutable std::uint64_t m_nextVersion = 1;
};

} // namespace engine
