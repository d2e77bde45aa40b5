#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <bit>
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

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Discs count only when they overlap by a clear margin, so that no rounding in the edge test
// could have called the pair apart.
constexpr float kDiscShare = 0.99f;

// Pairs a working list keeps once contacts stop changing (8 MB); while they change, a moving heap
// reuses its lists from frame to frame.
constexpr std::size_t kListsKept = std::size_t{1} << 20;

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
    // One may lie inside the other: a test per path, far cheaper than every edge against every edge,
    // and mostly the answer for outlines on top of each other.
    for (const auto& pa : a)
        if (!pa.empty() && PointInShapes(b, pa.front())) return true;
    for (const auto& pb : b)
        if (!pb.empty() && PointInShapes(a, pb.front())) return true;
    for (const auto& pa : a)
        for (const auto& pb : b) {
            if (pa.size() < 3 || pb.size() < 3) continue;
            for (std::size_t i = 0, j = pa.size() - 1; i < pa.size(); j = i++)
                for (std::size_t k = 0, l = pb.size() - 1; k < pb.size(); l = k++)
                    if (SegmentsIntersect(pa[j], pa[i], pb[l], pb[k])) return true;
        }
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
    constexpr std::size_t kGone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> movedTo(count, kGone);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_colliders[i].collider) continue;
        movedTo[i] = kept;
        if (kept != i) m_colliders[kept] = std::move(m_colliders[i]);
        ++kept;
    }
    m_holes = 0;
    if (kept == count) return;
    m_colliders.resize(kept);
    // Each slot moves with its collider rather than being made again: a page's teardown compacts
    // a dozen times, and a slot made anew is a heap block.
    for (auto slot = m_slots.begin(); slot != m_slots.end();) {
        const std::size_t to = slot->second < count ? movedTo[slot->second] : kGone;
        if (to == kGone) {
            slot = m_slots.erase(slot);
        } else {
            slot->second = to;
            ++slot;
        }
    }
}

Physics2D::Placed& Physics2D::Place(Collider2D& collider) const {
    Placed& placed = m_placed[&collider];
    glm::mat4 matrix = collider.transform().localToWorldMatrix();
    std::uint64_t key = collider.ShapeKey();
    // A new collider may sit at a dead one's address: its handle tells them apart.
    const bool same = placed.collider.get() == &collider;
    if (same && placed.matrix == matrix && placed.shapeKey == key) return placed;
    if (!same || placed.shapeKey != key) {
        // The disc is found once per shape, around the centre of its box when that is inside.
        const std::vector<Polygon2D> local = collider.LocalShapes();
        glm::vec2 low(1e30f), high(-1e30f);
        for (const auto& shape : local)
            for (glm::vec2 p : shape) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        placed.localDiscCentre = (low + high) * 0.5f;
        placed.localDiscRadius = -1;
        if (low.x <= high.x && PointInShapes(local, placed.localDiscCentre)) {
            float radius = std::numeric_limits<float>::infinity();
            for (const auto& shape : local)
                for (std::size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++)
                    radius = std::min(radius, DistanceToSegment(placed.localDiscCentre, shape[j], shape[i]));
            if (std::isfinite(radius)) placed.localDiscRadius = radius;
        }
    }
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
    // The placement maps the disc onto an ellipse, whose shorter half-axis is the radius times
    // the smaller singular value of the placement's xy part.
    const glm::vec2 u(matrix[0][0], matrix[0][1]), v(matrix[1][0], matrix[1][1]);
    const float trace = glm::dot(u, u) + glm::dot(v, v);
    const float det = u.x * v.y - u.y * v.x;
    const float smaller =
        trace > 0 ? 2 * det * det / (trace + std::sqrt(std::max(0.0f, trace * trace - 4 * det * det))) : 0;
    const glm::vec4 centre = matrix * glm::vec4(placed.localDiscCentre, 0.0f, 1.0f);
    placed.discCentre = {centre.x, centre.y};
    placed.discRadius = placed.localDiscRadius * std::sqrt(smaller);
    if (!(placed.discRadius > 0) || !std::isfinite(placed.discRadius) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y))
        placed.discRadius = -1;
    return placed;
}

std::vector<Physics2D::Candidate> Physics2D::CurrentCandidates() {
    std::vector<Candidate> candidates;
    // One allocation: grown step by step, a page of words asks malloc for ever larger blocks each frame.
    candidates.reserve(m_colliders.size());
    bool anyBody = false, anyHears = false;
    for (const auto& registration : m_colliders) {
        Collider2D* collider = registration.collider.get();
        if (!Usable(collider)) continue;
        bool hasBody = collider->attachedRigidbody() != nullptr;
        const auto& components = collider->gameObject().components();
        bool hears = std::any_of(components.begin(), components.end(), [](const auto& component) {
            return component->alive() && component->HearsContacts();
        });
        anyBody = anyBody || hasBody;
        anyHears = anyHears || hears;
        candidates.push_back(
            {registration.collider, registration.serial, 0, collider->isTrigger, hasBody, hears});
    }
    if (!anyBody || !anyHears) candidates.clear(); // nothing can touch: skip placing outlines at all
    for (auto& c : candidates) {
        c.placed = &Place(*c.collider.get());
        c.version = c.placed->version;
        c.object = &c.collider->gameObject();
    }
    return candidates;
}

bool Physics2D::OutlinesOverlap(const Candidate& a, const Candidate& b) {
    const Placed& pa = *a.placed;
    const Placed& pb = *b.placed;
    auto [known, added] = m_overlaps.try_emplace({pa.version, pb.version}, false);
    if (added) known->second = ShapesOverlap(pa.shapes, pb.shapes);
    return known->second;
}

namespace {

// Sorts pairs (first < second, both below `count`) by first, then second, in time linear in the
// pairs. Where pairs are dense, as in a heap of actors on top of each other, a bit per possible
// pair (no more memory than the pairs take) and one read along the rows; else two stable
// counting passes.
template <typename Pair>
void SortPairs(std::vector<Pair>& pairs, std::vector<Pair>& scratch, std::vector<std::uint64_t>& bits,
               std::size_t count) {
    if (pairs.size() < 2) return;
    const std::size_t words = (count + 63) / 64;
    if (pairs.size() >= count * words) {
        bits.assign(count * words, 0);
        for (const Pair& p : pairs)
            bits[p.first * words + p.second / 64] |= std::uint64_t{1} << (p.second % 64);
        pairs.clear();
        for (std::size_t first = 0; first < count; ++first)
            for (std::size_t w = 0; w < words; ++w)
                for (std::uint64_t word = bits[first * words + w]; word != 0; word &= word - 1)
                    pairs.push_back({static_cast<std::uint32_t>(first),
                                     static_cast<std::uint32_t>(w * 64 + std::countr_zero(word))});
        return;
    }
    scratch.resize(pairs.size());
    std::vector<std::uint32_t> starts(count + 1);
    auto pass = [&](auto key, const std::vector<Pair>& from, std::vector<Pair>& to) {
        std::fill(starts.begin(), starts.end(), 0u);
        for (const Pair& p : from)
            ++starts[key(p) + 1];
        for (std::size_t i = 1; i <= count; ++i)
            starts[i] += starts[i - 1];
        for (const Pair& p : from)
            to[starts[key(p)]++] = p;
    };
    pass([](const Pair& p) { return p.second; }, pairs, scratch);
    pass([](const Pair& p) { return p.first; }, scratch, pairs);
}

} // namespace

void Physics2D::FindTouchingPairs(const std::vector<Candidate>& candidates,
                                  const std::vector<std::uint8_t>& fresh, std::vector<Contact>& touching) {
    // What the sweep reads of each candidate, side by side: a heap of n actors is n^2/2 visits.
    struct Box {
        glm::vec2 low, high, discCentre;
        float discRadius;
        const GameObject* object;
        bool isTrigger, hasBody, hears;
    };
    std::vector<Box> boxes;
    boxes.reserve(candidates.size());
    std::vector<std::uint32_t> order;
    order.reserve(candidates.size());
    for (std::uint32_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        const Placed& placed = *c.placed;
        boxes.push_back({placed.low, placed.high, placed.discCentre, placed.discRadius, c.object, c.isTrigger,
                         c.hasBody, c.hears});
        if (placed.low.x <= placed.high.x) order.push_back(i); // no outline, no box, no contact
    }
    // Along the axis the boxes spread most, so that a row or a column of actors is no heap.
    glm::vec2 sum(0), sumOfSquares(0);
    for (std::uint32_t i : order) {
        const glm::vec2 centre = (boxes[i].low + boxes[i].high) * 0.5f;
        sum += centre;
        sumOfSquares += centre * centre;
    }
    const glm::vec2 spread = sumOfSquares * static_cast<float>(order.size()) - sum * sum;
    const int along = spread.y > spread.x ? 1 : 0, across = 1 - along;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float la = boxes[a].low[along], lb = boxes[b].low[along];
        return la != lb ? la < lb : a < b;
    });

    // Boxes in order of their lower edge; a box stays open until the sweep passes its upper edge,
    // so every open box overlaps the next one along the axis. Fresh ones meet every open box,
    // unchanged ones only the fresh.
    touching.clear();
    std::vector<std::uint32_t> openFresh, openStale;
    auto meet = [&](std::vector<std::uint32_t>& open, std::uint32_t index) {
        const Box& box = boxes[index];
        for (std::size_t k = 0; k < open.size();) {
            const std::uint32_t other = open[k];
            const Box& o = boxes[other];
            if (o.high[along] < box.low[along]) { // passed: it meets nothing further on
                open[k] = open.back();
                open.pop_back();
                continue;
            }
            ++k;
            if (!(box.isTrigger || o.isTrigger) || !(box.hasBody || o.hasBody) || !(box.hears || o.hears))
                continue;
            if (o.high[across] < box.low[across] || box.high[across] < o.low[across] ||
                o.object == box.object)
                continue;
            const Contact pair{std::min(index, other), std::max(index, other)};
            bool touches = false;
            if (box.discRadius > 0 && o.discRadius > 0) {
                const glm::vec2 between = box.discCentre - o.discCentre;
                const float reach = (box.discRadius + o.discRadius) * kDiscShare;
                touches = glm::dot(between, between) < reach * reach;
            }
            if (touches || OutlinesOverlap(candidates[pair.first], candidates[pair.second]))
                touching.push_back(pair);
        }
    };
    for (std::uint32_t index : order) {
        meet(openFresh, index);
        if (fresh[index]) meet(openStale, index);
        (fresh[index] ? openFresh : openStale).push_back(index);
    }
    SortPairs(touching, m_sortScratch, m_sortBits, candidates.size());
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

void Physics2D::UpdateContacts(bool bodiesMayExist) {
    Compact();
    std::erase_if(m_placed, [](const auto& entry) { return !entry.second.collider; });
    // Without a body nothing can touch, as CurrentCandidates would find asking every collider.
    std::vector<Candidate> candidates = bodiesMayExist ? CurrentCandidates() : std::vector<Candidate>{};

    // Both lists are in registration order: walk them together. A pair of colliders that are
    // both unchanged keeps its contact or its distance; only pairs with a changed one are tested.
    const std::vector<Candidate>& before = m_candidates;
    std::vector<std::uint8_t> fresh(candidates.size(), 1);
    bool anyChange = before.size() != candidates.size();
    bool sameCandidates = !anyChange; // the same colliders at the same indices
    for (std::size_t i = 0, j = 0; i < before.size(); ++i) {
        while (j < candidates.size() && candidates[j].serial < before[i].serial)
            ++j;
        if (j == candidates.size() || candidates[j].serial != before[i].serial) {
            anyChange = true;
            sameCandidates = false;
            continue;
        }
        const Candidate& was = before[i];
        const Candidate& is = candidates[j];
        if (was.version == is.version && was.isTrigger == is.isTrigger && was.hasBody == is.hasBody &&
            was.hears == is.hears)
            fresh[j] = 0;
        else
            anyChange = true;
    }
    if (!anyChange) { // nothing moved, changed, came or went: no contact begins or ends
        ReleaseWorkingLists();
        return;
    }

    // A contact is the same one as long as the same two colliders touch, whatever else changed
    // (a collider switched off and on again between two updates comes back with a new serial).
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> laterSelf(before.size(), kNone);
    bool sameOrder = true; // every collider of both updates keeps its place relative to the others
    {
        std::unordered_map<const Collider2D*, std::uint32_t> indexNow;
        for (std::uint32_t j = 0; j < candidates.size(); ++j)
            indexNow.emplace(candidates[j].collider.get(), j);
        std::uint32_t last = 0;
        bool any = false;
        for (std::uint32_t i = 0; i < before.size(); ++i) {
            const Collider2D* c = before[i].collider.get();
            if (!c) continue;
            if (auto found = indexNow.find(c); found != indexNow.end()) {
                laterSelf[i] = found->second;
                sameOrder = sameOrder && (!any || found->second > last);
                last = found->second;
                any = true;
            }
        }
    }

    FindTouchingPairs(candidates, fresh, m_tested);
    if (sameCandidates && m_tested.size() <= m_contacts.size() / 16) {
        // An actor dragged within a heap, words that light up away from the actors: when every
        // touching pair with a changed one touched before, and the changed ones had no more
        // contacts than that, nothing began or ended. (Counts weigh a pair of two changed ones
        // twice, on both sides.)
        std::uint64_t had = 0, has = 0;
        for (std::size_t j = 0; j < candidates.size(); ++j)
            if (fresh[j]) had += m_touchCount[j];
        for (Contact c : m_tested)
            has += fresh[c.first] + fresh[c.second];
        if (had == has && std::all_of(m_tested.begin(), m_tested.end(), [&](Contact c) {
                return std::binary_search(m_contacts.begin(), m_contacts.end(), c);
            })) {
            m_candidates = std::move(candidates);
            ReleaseWorkingLists();
            return;
        }
    }

    // The contacts before, renumbered as now, in order; a contact with a collider that is no
    // longer a candidate ends without a test. Where no collider changed places, they are read
    // off the list as it is.
    struct Renumbered {
        Contact now, before;
    };
    std::vector<Contact> ended;
    std::vector<Renumbered> reordered;
    auto renumber = [&](Contact c, Renumbered& into) {
        const std::uint32_t x = laterSelf[c.first], y = laterSelf[c.second];
        if (x == kNone || y == kNone) {
            ended.push_back(c);
            return false;
        }
        into = {x < y ? Contact{x, y} : Contact{y, x}, c};
        return true;
    };
    if (!sameOrder) {
        reordered.reserve(m_contacts.size());
        for (Contact c : m_contacts)
            if (Renumbered r; renumber(c, r)) reordered.push_back(r);
        std::sort(reordered.begin(), reordered.end(),
                  [](const Renumbered& a, const Renumbered& b) { return a.now < b.now; });
    }
    std::size_t read = 0;
    auto nextEarlier = [&](Renumbered& into) {
        if (sameOrder) {
            while (read < m_contacts.size())
                if (renumber(m_contacts[read++], into)) return true;
            return false;
        }
        if (read == reordered.size()) return false;
        into = reordered[read++];
        return true;
    };

    // One walk along both sorted lists. Touching before and now: it goes on. Before only: kept when
    // both are unchanged (it was not tested), else it ended. Now only: it begins; the beginnings
    // are gathered at the front of m_tested as the walk passes them.
    auto begun = m_tested.begin();
    m_nextContacts.clear();
    m_nextContacts.reserve(m_contacts.size() + m_tested.size());
    Renumbered was;
    bool hasWas = nextEarlier(was);
    auto is = m_tested.begin();
    while (hasWas || is != m_tested.end()) {
        if (is == m_tested.end() || (hasWas && was.now < *is)) {
            if (!fresh[was.now.first] && !fresh[was.now.second])
                m_nextContacts.push_back(was.now);
            else
                ended.push_back(was.before);
            hasWas = nextEarlier(was);
        } else if (!hasWas || *is < was.now) {
            *begun++ = *is;
            m_nextContacts.push_back(*is++);
        } else {
            m_nextContacts.push_back(*is++);
            hasWas = nextEarlier(was);
        }
    }
    if (sameCandidates) { // the same indices: only what began or ended changes a count
        for (auto c = m_tested.begin(); c != begun; ++c) {
            ++m_touchCount[c->first];
            ++m_touchCount[c->second];
        }
        for (Contact c : ended) {
            --m_touchCount[c.first];
            --m_touchCount[c.second];
        }
    } else {
        m_touchCount.assign(candidates.size(), 0);
        for (Contact c : m_nextContacts) {
            ++m_touchCount[c.first];
            ++m_touchCount[c.second];
        }
    }
    // Endings are reported in the order the contacts were.
    if (!std::is_sorted(ended.begin(), ended.end())) std::sort(ended.begin(), ended.end());
    ForgetStaleOverlaps(candidates);

    // The update is done before anyone hears of it: a callback may move, switch off or destroy.
    const std::vector<Candidate> previous = std::move(m_candidates);
    m_candidates = candidates;
    std::swap(m_contacts, m_nextContacts);

    std::vector<Component*> listeners;
    auto notify = [&listeners](Collider2D* self, Collider2D* other, bool enter) {
        // A copy: a callback may add or remove components.
        listeners.clear();
        for (const auto& component : self->gameObject().components())
            if (component->alive()) listeners.push_back(component.get());
        for (Component* component : listeners) {
            if (!component->isActiveAndEnabled() || !component->HearsContacts()) continue;
            if (enter)
                component->OnTriggerEnter2D(*other);
            else
                component->OnTriggerExit2D(*other);
            if (!other->alive() || !self->alive()) return;
        }
    };
    for (auto c = m_tested.begin(); c != begun; ++c) {
        const auto& a = candidates[c->first].collider;
        const auto& b = candidates[c->second].collider;
        if (a && b) {
            notify(a.get(), b.get(), true);
            if (a && b) notify(b.get(), a.get(), true);
        }
    }
    for (Contact c : ended) {
        const auto& a = previous[c.first].collider;
        const auto& b = previous[c.second].collider;
        if (a && b) {
            notify(a.get(), b.get(), false);
            if (a && b) notify(b.get(), a.get(), false);
        }
    }
}

void Physics2D::ReleaseWorkingLists() {
    for (auto* list : {&m_tested, &m_nextContacts, &m_sortScratch})
        if (list->capacity() > kListsKept) std::vector<Contact>().swap(*list);
    if (m_sortBits.capacity() > kListsKept) std::vector<std::uint64_t>().swap(m_sortBits);
}

} // namespace engine
