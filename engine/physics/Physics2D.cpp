#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace engine {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool PointInPolygon(const Polygon2D& polygon, glm::vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        glm::vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool SegmentsIntersect(glm::vec2 p1, glm::vec2 p2, glm::vec2 q1, glm::vec2 q2) {
    glm::vec2 r = p2 - p1, s = q2 - q1;
    float denom = Cross(r, s);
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
    for (const auto& pb : b)
        if (!pb.empty() && PointInShapes(a, pb.front())) return true;
    return false;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance) const {
    std::vector<RaycastHit2D> hits;
    bool pointQuery = glm::dot(direction, direction) < 1e-12f;
    glm::vec2 dir = pointQuery ? glm::vec2(0) : direction / std::sqrt(glm::dot(direction, direction));
    for (const auto& ref : m_colliders) {
        Collider2D* collider = ref.get();
        if (!Usable(collider)) continue;
        const Placed& placed = Place(*collider);
        const auto& shapes = placed.shapes;
        if (pointQuery && (origin.x < placed.low.x || origin.x > placed.high.x || origin.y < placed.low.y ||
                           origin.y > placed.high.y))
            continue;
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
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

void Physics2D::Register(Collider2D& collider) {
    for (const auto& ref : m_colliders)
        if (ref.get() == &collider) return;
    m_colliders.emplace_back(&collider);
}

void Physics2D::Unregister(Collider2D& collider) {
    std::erase_if(m_colliders, [&](const Ref<Collider2D>& ref) { return !ref || ref.get() == &collider; });
}

Physics2D::Placed& Physics2D::Place(Collider2D& collider) const {
    Placed& placed = m_placed[&collider];
    glm::mat4 matrix = collider.transform().localToWorldMatrix();
    std::uint64_t key = collider.ShapeKey();
    // A new collider may sit at a dead one's address: its handle tells them apart.
    if (placed.collider.get() == &collider && placed.matrix == matrix && placed.shapeKey == key)
        return placed;
    placed.collider = Ref<Collider2D>(&collider);
    placed.matrix = matrix;
    placed.shapeKey = key;
    placed.version = m_nextVersion++;
    placed.shapes = collider.WorldShapes();
    placed.low = glm::vec2(1e30f);
    placed.high = glm::vec2(-1e30f);
    for (const auto& shape : placed.shapes)
        for (glm::vec2 p : shape) {
            placed.low = glm::min(placed.low, p);
            placed.high = glm::max(placed.high, p);
        }
    return placed;
}

void Physics2D::UpdateContacts() {
    std::erase_if(m_colliders, [](const Ref<Collider2D>& ref) { return !ref; });
    std::erase_if(m_placed, [](const auto& entry) { return !entry.second.collider; });

    struct Candidate {
        Collider2D* collider;
        const Placed* placed;
        bool hasBody;
    };
    std::vector<Candidate> candidates;
    bool anyBody = false;
    for (const auto& ref : m_colliders) {
        if (!Usable(ref.get())) continue;
        bool hasBody = ref->attachedRigidbody() != nullptr;
        anyBody = anyBody || hasBody;
        candidates.push_back({ref.get(), nullptr, hasBody});
    }
    if (!anyBody) candidates.clear(); // nothing can touch: skip placing outlines at all
    for (auto& c : candidates)
        c.placed = &Place(*c.collider);

    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> now;
    std::map<std::pair<const Collider2D*, const Collider2D*>, PairResult> pairs;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const auto& a = candidates[i];
            const auto& b = candidates[j];
            if (!(a.collider->isTrigger || b.collider->isTrigger) || !(a.hasBody || b.hasBody)) continue;
            const Placed& pa = *a.placed;
            const Placed& pb = *b.placed;
            if (pa.low.x > pa.high.x || pb.low.x > pb.high.x) continue;
            if (pa.high.x < pb.low.x || pb.high.x < pa.low.x || pa.high.y < pb.low.y || pb.high.y < pa.low.y)
                continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            auto key = std::make_pair(static_cast<const Collider2D*>(a.collider),
                                      static_cast<const Collider2D*>(b.collider));
            PairResult result;
            auto known = m_pairs.find(key);
            if (known != m_pairs.end() && known->second.versionA == pa.version &&
                known->second.versionB == pb.version)
                result = known->second;
            else
                result = {pa.version, pb.version, ShapesOverlap(pa.shapes, pb.shapes)};
            pairs[key] = result;
            if (result.overlap) now.emplace_back(a.collider, b.collider);
        }
    m_pairs = std::move(pairs);

    auto contains = [](const auto& list, Collider2D* a, Collider2D* b) {
        return std::any_of(list.begin(), list.end(), [&](const auto& p) {
            return (p.first.get() == a && p.second.get() == b) || (p.first.get() == b && p.second.get() == a);
        });
    };
    auto notify = [](Collider2D* self, Collider2D* other, bool enter) {
        for (auto* component : self->gameObject().GetComponents<Component>()) {
            if (!component->isActiveAndEnabled()) continue;
            if (enter)
                component->OnTriggerEnter2D(*other);
            else
                component->OnTriggerExit2D(*other);
            if (!other->alive() || !self->alive()) return;
        }
    };

    auto before = std::move(m_contacts);
    m_contacts = now;
    for (auto& [a, b] : now)
        if (!contains(before, a.get(), b.get()) && a && b) {
            notify(a.get(), b.get(), true);
            if (a && b) notify(b.get(), a.get(), true);
        }
    for (auto& [a, b] : before)
        if (a && b && !contains(now, a.get(), b.get())) {
            notify(a.get(), b.get(), false);
            if (a && b) notify(b.get(), a.get(), false);
        }
}

} // namespace engine
