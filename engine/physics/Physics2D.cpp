/*
 * Answers ray and point queries over the registered colliders and reports when trigger pairs start
 * or stop touching. Both go through Place, which caches each collider's world outline and bounds
 * and gives every rebuilt outline a new version. A contact update compares those versions with the
 * previous update's candidates, tests just the pairs with a changed member, stores the new state
 * and then runs the callbacks. Registration order is kept throughout, since the list comparison
 * and the contact searches depend on it.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <iterator>
#include <unordered_set>

namespace engine {

namespace {

// The z part of the 3D cross product: zero when the vectors are parallel.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool PointInPolygon(const Polygon2D& polygon, glm::vec2 p) {
    bool inside = false;
    // Starting j at the last point includes the closing edge. For an empty polygon j wraps around,
    // but the loop body does not run.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        glm::vec2 a = polygon[i], b = polygon[j];
        // Counts edges crossed by a ray from p towards +x. Comparing one end with > on each side
        // gives a vertex level with p to a consistent side and leaves out horizontal edges, so the
        // division never meets a zero height. For the square (0,0) to (2,2) and p = (1,1), the
        // edge at x = 2 flips the result and the one at x = 0 does not, so p is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Solves p1 + t * r = q1 + u * s; the segments meet when both t and u lie in 0..1, so touching end
// points count.
bool SegmentsIntersect(glm::vec2 p1, glm::vec2 p2, glm::vec2 q1, glm::vec2 q2) {
    glm::vec2 r = p2 - p1, s = q2 - q1;
    float denom = Cross(r, s);
    // Parallel segments, collinear ones included, count as not crossing, because t and u cannot be
    // divided out.
    if (std::abs(denom) < 1e-12f) return false;
    float t = Cross(q1 - p1, s) / denom;
    float u = Cross(q1 - p1, r) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// The smallest t >= 0 at which origin + t * dir crosses an edge, or a negative value.
float FirstCrossing(const Polygon2D& polygon, glm::vec2 origin, glm::vec2 dir) {
    float best = -1;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        glm::vec2 a = polygon[j], s = polygon[i] - a;
        float denom = Cross(dir, s);
        if (std::abs(denom) < 1e-12f) continue;
        // t is measured in lengths of dir, so it is a world distance when the caller passes a unit
        // vector, as RaycastAll does.
        float t = Cross(a - origin, s) / denom;
        float u = Cross(a - origin, dir) / denom;
        if (t >= 0 && u >= 0 && u <= 1 && (best < 0 || t < best)) best = t;
    }
    return best;
}

bool Usable(const Collider2D* c) {
    return c && c->isActiveAndEnabled();
}

} // namespace

bool Physics2D::PointInShapes(const std::vector<Polygon2D>& shapes, glm::vec2 point) {
    // Even-odd over all paths, so that an inner path cuts a hole.
    bool inside = false;
    // With an outer square 0..10 and an inner one 4..6, the point (5,5) flips the result twice and
    // is outside, while (2,2) flips it once and is inside.
    for (const auto& shape : shapes)
        if (shape.size() >= 3 && PointInPolygon(shape, point)) inside = !inside;
    return inside;
}

bool Physics2D::ShapesOverlap(const std::vector<Polygon2D>& a, const std::vector<Polygon2D>& b) {
    for (const auto& pa : a)
        for (const auto& pb : b) {
            if (pa.size() < 3 || pb.size() < 3) continue;
            for (std::size_t i = 0, j = pa.size() - 1; i < pa.size(); j = i++)
                for (std::size_t k = 0, l = pb.size() - 1; k < pb.size(); l = k++)
                    if (SegmentsIntersect(pa[j], pa[i], pb[l], pb[k])) return true;
        }
    // No edges cross: one may lie wholly inside the other.
    for (const auto& pa : a)
        if (!pa.empty() && PointInShapes(b, pa.front())) return true;
    // The front point stands for its path, since no crossing was found. Both directions are
    // needed: when b is small and inside a, a's points are outside b, but b's front point is
    // inside a.
    for (const auto& pb : b)
        if (!pb.empty() && PointInShapes(a, pb.front())) return true;
    return false;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance) const {
    std::vector<RaycastHit2D> hits;
    // The squared length is compared, so a direction shorter than about 1e-6 makes a point query.
    bool pointQuery = glm::dot(direction, direction) < 1e-12f;
    glm::vec2 dir = pointQuery ? glm::vec2(0) : direction / std::sqrt(glm::dot(direction, direction));
    for (const auto& registration : m_colliders) {
        Collider2D* collider = registration.collider.get();
        if (!Usable(collider)) continue;
        const Placed& placed = Place(*collider);
        const auto& shapes = placed.shapes;
        // The bounds reject most of the work before the edge tests. A collider without points has
        // low above high and is always rejected here.
        if (pointQuery && (origin.x < placed.low.x || origin.x > placed.high.x || origin.y < placed.low.y ||
                           origin.y > placed.high.y))
            continue;
        // A ray that starts inside a collider hits it at distance 0, at the origin itself, not at
        // the edge where it leaves.
        if (PointInShapes(shapes, origin)) {
            hits.push_back({collider, origin, 0});
            continue;
        }
        if (pointQuery) continue;
        float best = -1;
        for (const auto& shape : shapes) {
            if (shape.size() < 3) continue;
            float t = FirstCrossing(shape, origin, dir);
            if (t >= 0 && (best < 0 || t < best)) best = t;
        }
        if (best >= 0 && best <= distance) hits.push_back({collider, origin + dir * best, best});
    }
    // The stable sort leaves hits at equal distance in registration order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

void Physics2D::Register(Collider2D& collider) {
    if (auto known = m_slots.find(&collider); known != m_slots.end()) {
        // Registering a live collider twice changes nothing, so it keeps its serial and place in
        // the order.
        if (m_colliders[known->second].collider.get() == &collider) return;
        // A dead collider's slot at the same address: that one is gone.
        m_colliders[known->second].collider.reset();
        ++m_holes;
    }
    m_slots[&collider] = m_colliders.size();
    m_colliders.push_back({Ref<Collider2D>(&collider), m_nextSerial++});
}

void Physics2D::Unregister(Collider2D& collider) {
    auto known = m_slots.find(&collider);
    if (known == m_slots.end()) return;
    auto& slot = m_colliders[known->second].collider;
    // The handle may already read as empty when the collider is dead; its slot is released all the
    // same.
    if (slot.get() == &collider || !slot) {
        // The entry is emptied, not erased, so the indices held in m_slots stay right until
        // Compact rebuilds them.
        slot.reset();
        ++m_holes;
        m_slots.erase(known);
    }
    // Compacting waits until over half the entries are holes: of 10 entries, the sixth hole
    // triggers it. This spreads its cost over many removals.
    if (m_holes > m_colliders.size() / 2) Compact();
}

void Physics2D::Compact() {
    // Holes and dead colliders both read as empty.
    const std::size_t count = m_colliders.size();
    // Erasing keeps the remaining entries in order, so serials still rise along the list, as
    // UpdateContacts requires.
    std::erase_if(m_colliders, [](const Registration& r) { return !r.collider; });
    m_holes = 0;
    if (m_colliders.size() == count) return;
    // Indices after a removed entry have shifted, so the map is rebuilt; this also drops the
    // addresses of dead colliders.
    m_slots.clear();
    for (std::size_t i = 0; i < m_colliders.size(); ++i)
        m_slots[m_colliders[i].collider.get()] = i;
}

Physics2D::Placed& Physics2D::Place(Collider2D& collider) const {
    // A first lookup creates an entry with an empty handle, which fails the comparison below and
    // so gets built.
    Placed& placed = m_placed[&collider];
    glm::mat4 matrix = collider.transform().localToWorldMatrix();
    std::uint64_t key = collider.ShapeKey();
    // A new collider may sit at a dead one's address: its handle tells them apart.
    if (placed.collider.get() == &collider && placed.matrix == matrix && placed.shapeKey == key)
        return placed;
    placed.collider = Ref<Collider2D>(&collider);
    placed.matrix = matrix;
    placed.shapeKey = key;
    // Versions are not reused, so an overlap result stored under an old version cannot be mistaken
    // for one of the new placement.
    placed.version = m_nextVersion++;
    placed.shapes = collider.WorldShapes();
    // The box starts inside out so that the first point sets both corners. Without points low
    // stays above high, which Touch and RaycastAll both treat as no shape.
    placed.low = glm::vec2(1e30f);
    placed.high = glm::vec2(-1e30f);
    for (const auto& shape : placed.shapes)
        for (glm::vec2 p : shape) {
            placed.low = glm::min(placed.low, p);
            placed.high = glm::max(placed.high, p);
        }
    return placed;
}

std::vector<Physics2D::Candidate> Physics2D::CurrentCandidates() {
    std::vector<Candidate> candidates;
    bool anyBody = false;
    for (const auto& registration : m_colliders) {
        Collider2D* collider = registration.collider.get();
        if (!Usable(collider)) continue;
        bool hasBody = collider->attachedRigidbody() != nullptr;
        anyBody = anyBody || hasBody;
        candidates.push_back({registration.collider, registration.serial, 0, collider->isTrigger, hasBody});
    }
    if (!anyBody) candidates.clear(); // nothing can touch: skip placing outlines at all
    for (auto& c : candidates) {
        // The pointer stays valid while later colliders are placed, because inserting into an
        // unordered_map does not move its elements.
        c.placed = &Place(*c.collider.get());
        c.version = c.placed->version;
    }
    return candidates;
}

bool Physics2D::Touch(const Candidate& a, const Candidate& b) {
    // The cheap rules come first: one of the two must be a trigger and one, possibly the other,
    // must have a body.
    if (!(a.isTrigger || b.isTrigger) || !(a.hasBody || b.hasBody)) return false;
    const Placed& pa = *a.placed;
    const Placed& pb = *b.placed;
    if (pa.low.x > pa.high.x || pb.low.x > pb.high.x) return false;
    // The comparisons are strict, so boxes that just share an edge go on to the exact test.
    if (pa.high.x < pb.low.x || pb.high.x < pa.low.x || pa.high.y < pb.low.y || pb.high.y < pa.low.y)
        return false;
    if (&a.collider->gameObject() == &b.collider->gameObject()) return false;
    // The exact test runs once per pair of versions. Callers pass the earlier registered collider
    // first, so a pair is not stored under both orders.
    auto [known, added] = m_overlaps.try_emplace({pa.version, pb.version}, false);
    if (added) known->second = ShapesOverlap(pa.shapes, pb.shapes);
    return known->second;
}

void Physics2D::ForgetStaleOverlaps(const std::vector<Candidate>& candidates) {
    // Swept once the table has doubled, so keeping it costs a constant share of each test.
    if (m_overlaps.size() <= 2 * m_overlapsAfterSweep + 1024) return;
    std::unordered_set<std::uint64_t> current;
    for (const auto& c : candidates)
        current.insert(c.version);
    std::erase_if(m_overlaps, [&](const auto& entry) {
        // A result needs both of its placements among the candidates to stay; one that is dropped
        // is computed again if the pair returns.
        return !current.contains(entry.first.first) || !current.contains(entry.first.second);
    });
    m_overlapsAfterSweep = m_overlaps.size();
}

void Physics2D::UpdateContacts() {
    Compact();
    // Dead placements go before the candidates are gathered, because candidates hold pointers into
    // this map.
    std::erase_if(m_placed, [](const auto& entry) { return !entry.second.collider; });
    std::vector<Candidate> candidates = CurrentCandidates();

    // Both lists are in registration order: walk them together. A pair of colliders that are
    // both unchanged keeps its contact or its distance; only pairs with a changed one are tested.
    constexpr std::uint32_t kChanged = std::numeric_limits<std::uint32_t>::max();
    const std::vector<Candidate>& before = m_candidates;
    std::vector<std::uint32_t> stays(before.size(), kChanged); // index now of an unchanged one
    std::vector<bool> fresh(candidates.size(), true);
    bool anyChange = before.size() != candidates.size();
    for (std::size_t i = 0, j = 0; i < before.size(); ++i) {
        // Serials rise in both lists, so one pass pairs them. With 3, 5, 8 before and 3, 8, 9 now,
        // 5 is found missing, 3 and 8 are matched, and 9 stays fresh.
        while (j < candidates.size() && candidates[j].serial < before[i].serial)
            ++j;
        if (j == candidates.size() || candidates[j].serial != before[i].serial) {
            anyChange = true;
            continue;
        }
        const Candidate& was = before[i];
        const Candidate& is = candidates[j];
        if (was.version == is.version && was.isTrigger == is.isTrigger && was.hasBody == is.hasBody) {
            stays[i] = static_cast<std::uint32_t>(j);
            fresh[j] = false;
        } else {
            anyChange = true;
        }
    }
    if (!anyChange) return; // nothing moved, changed, came or went: no contact begins or ends

    std::vector<Contact> kept;
    std::vector<Contact> ending; // before's contacts with a changed collider, in before's order
    kept.reserve(m_contacts.size());
    for (Contact c : m_contacts) {
        // Unchanged candidates keep their relative order, so the renumbered contacts in kept are
        // still sorted.
        if (stays[c.first] != kChanged && stays[c.second] != kChanged)
            kept.push_back({stays[c.first], stays[c.second]});
        else
            ending.push_back(c);
    }
    std::vector<Contact> tested;
    for (std::uint32_t j = 0; j < candidates.size(); ++j) {
        if (!fresh[j]) continue;
        for (std::uint32_t k = 0; k < candidates.size(); ++k) {
            // A pair of two fresh colliders is tested from its lower index only. With 1 and 3
            // fresh out of four, j = 1 tests 0, 2 and 3, and j = 3 tests 0 and 2.
            if (k == j || (fresh[k] && k < j)) continue;
            Contact pair = k < j ? Contact{k, j} : Contact{j, k};
            if (Touch(candidates[pair.first], candidates[pair.second])) tested.push_back(pair);
        }
    }
    // Pairs were found by fresh index, not in contact order; the merge and the binary searches
    // below need them sorted.
    std::sort(tested.begin(), tested.end());
    std::vector<Contact> now;
    now.reserve(kept.size() + tested.size());
    std::merge(kept.begin(), kept.end(), tested.begin(), tested.end(), std::back_inserter(now));
    ForgetStaleOverlaps(candidates);

    // A contact is the same one as long as the same two colliders touch, whatever else changed
    // (a collider switched off and on again between two updates comes back with a new serial).
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // These link a collider's index in one list to its index in the other by address, since a
    // serial does not survive being registered again. Dead colliders are left out.
    std::vector<std::uint32_t> earlierSelf(candidates.size(), kNone), laterSelf(before.size(), kNone);
    {
        std::unordered_map<const Collider2D*, std::uint32_t> indexBefore;
        for (std::uint32_t i = 0; i < before.size(); ++i)
            if (const Collider2D* c = before[i].collider.get()) indexBefore.emplace(c, i);
        for (std::uint32_t j = 0; j < candidates.size(); ++j)
            if (auto found = indexBefore.find(candidates[j].collider.get()); found != indexBefore.end()) {
                earlierSelf[j] = found->second;
                laterSelf[found->second] = j;
            }
    }
    auto among = [](const std::vector<Contact>& contacts, std::uint32_t x, std::uint32_t y) {
        if (x == kNone || y == kNone) return false;
        // The indices are put in order again because registering anew can swap which of the two
        // comes first.
        return std::binary_search(contacts.begin(), contacts.end(), x < y ? Contact{x, y} : Contact{y, x});
    };
    // The update is done before anyone hears of it: a callback may move, switch off or destroy.
    std::vector<Candidate> previous = std::move(m_candidates);
    // From here on before refers to a list that has been moved from, so the code below reads
    // previous instead.
    std::vector<Contact> previousContacts = std::move(m_contacts);
    m_candidates = candidates;
    m_contacts = now;

    auto notify = [](Collider2D* self, Collider2D* other, bool enter) {
        for (auto* component : self->gameObject().GetComponents<Component>()) {
            if (!component->isActiveAndEnabled()) continue;
            if (enter)
                component->OnTriggerEnter2D(*other);
            else
                component->OnTriggerExit2D(*other);
            // A callback may destroy either collider, so this is checked after each call and the
            // remaining components are not told.
            if (!other->alive() || !self->alive()) return;
        }
    };
    for (Contact c : tested) {
        // These refer to the handles, not to raw pointers, so testing a and b again after the
        // first notify shows whether a callback destroyed one.
        const auto& a = candidates[c.first].collider;
        const auto& b = candidates[c.second].collider;
        if (a && b && !among(previousContacts, earlierSelf[c.first], earlierSelf[c.second])) {
            notify(a.get(), b.get(), true);
            if (a && b) notify(b.get(), a.get(), true);
        }
    }
    // A changed collider may still touch its partner, so exit is sent only if the pair is absent
    // from now. Handles of destroyed colliders read as empty, and their contacts end without a
    // call.
    for (Contact c : ending) {
        const auto& a = previous[c.first].collider;
        const auto& b = previous[c.second].collider;
        if (a && b && !among(now, laterSelf[c.first], laterSelf[c.second])) {
            notify(a.get(), b.get(), false);
            if (a && b) notify(b.get(), a.get(), false);
        }
    }
}

} // namespace engine
