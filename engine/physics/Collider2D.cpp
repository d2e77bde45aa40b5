#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteOutline.h"
#include "engine/render/SpriteRenderer.h"

#include <cstring>

namespace engine {

bool Collider2D::OverlapPoint(glm::vec2 worldPoint) const {
    return Physics2D::PointInShapes(WorldShapes(), worldPoint);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody2D>();
}

void Collider2D::OnEnable() {
    engine().physics().Register(*this);
}

void Collider2D::OnDisable() {
    engine().physics().Unregister(*this);
}

Polygon2D Collider2D::ToWorld(const Polygon2D& local) const {
    glm::mat4 toWorld = transform().localToWorldMatrix();
    Polygon2D world;
    world.reserve(local.size());
    for (glm::vec2 p : local) {
        // The offset is added before the matrix, so it turns and scales with the object; w = 1
        // lets the translation apply.
        glm::vec4 w = toWorld * glm::vec4(p + offset, 0.0f, 1.0f);
        world.emplace_back(w.x, w.y);
    }
    return world;
}

Polygon2D Collider2D::Offset(const Polygon2D& local) const {
    Polygon2D moved;
    moved.reserve(local.size());
    for (glm::vec2 p : local)
        moved.push_back(p + offset);
    return moved;
}

namespace {

// FNV-1a over the raw floats: equal shapes give equal keys.
struct ShapeHasher {
    std::uint64_t value = 14695981039346656037ull;
    void Add(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void Add(glm::vec2 v) {
        Add(v.x);
        Add(v.y);
    }
};

} // namespace

std::uint64_t BoxCollider2D::ShapeKey() const {
    ShapeHasher h;
    h.Add(size);
    h.Add(offset);
    return h.value;
}

std::uint64_t PolygonCollider2D::ShapeKey() const {
    ShapeHasher h;
    h.Add(offset);
    h.Add(static_cast<float>(m_pathsVersion));
    return h.value;
}

std::vector<Polygon2D> BoxCollider2D::WorldShapes() const {
    glm::vec2 h = size * 0.5f;
    // A size of (2, 1) gives corners from (-1, -0.5) to (1, 0.5), listed in order around the box.
    return {ToWorld({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}})};
}

std::vector<Polygon2D> BoxCollider2D::LocalShapes() const {
    glm::vec2 h = size * 0.5f;
    return {Offset({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}})};
}

void PolygonCollider2D::SetPath(std::size_t index, Polygon2D points) {
    // Setting index 2 on an empty collider also creates paths 0 and 1 without points; the shape
    // tests skip paths of fewer than three points.
    if (m_paths.size() <= index) m_paths.resize(index + 1);
    m_paths[index] = std::move(points);
    ++m_pathsVersion;
}

std::vector<Polygon2D> PolygonCollider2D::WorldShapes() const {
    std::vector<Polygon2D> world;
    world.reserve(m_paths.size());
    for (const auto& path : m_paths)
        world.push_back(ToWorld(path));
    return world;
}

std::vector<Polygon2D> PolygonCollider2D::LocalShapes() const {
    std::vector<Polygon2D> local;
    local.reserve(m_paths.size());
    for (const auto& path : m_paths)
        local.push_back(Offset(path));
    return local;
}

void PolygonCollider2D::Awake() {
    // Paths set before Awake take precedence over the sprite's outline.
    if (!m_paths.empty()) return;
    // The outline is taken once, from the sprite shown now; later sprite changes keep it.
    auto* renderer = GetComponent<SpriteRenderer>();
    if (renderer && renderer->sprite) {
        m_paths = SpriteOutline::Of(renderer->sprite);
        ++m_pathsVersion;
    }
}

} // namespace engine
