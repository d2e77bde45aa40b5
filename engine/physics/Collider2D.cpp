#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteOutline.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

bool Collider2D::OverlapPoint(glm::vec2 worldPoint) const {
    return Physics2D::PointInShapes(WorldShapes(), worldPoint);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }

void Collider2D::OnEnable() { engine().physics().Register(*this); }

void Collider2D::OnDisable() { engine().physics().Unregister(*this); }

Polygon2D Collider2D::ToWorld(const Polygon2D& local) const {
    glm::mat4 toWorld = transform().localToWorldMatrix();
    Polygon2D world;
    world.reserve(local.size());
    for (glm::vec2 p : local) {
        glm::vec4 w = toWorld * glm::vec4(p + offset, 0.0f, 1.0f);
        world.emplace_back(w.x, w.y);
    }
    return world;
}

std::vector<Polygon2D> BoxCollider2D::WorldShapes() const {
    glm::vec2 h = size * 0.5f;
    return {ToWorld({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}})};
}

void PolygonCollider2D::SetPath(std::size_t index, Polygon2D points) {
    if (paths.size() <= index) paths.resize(index + 1);
    paths[index] = std::move(points);
}

std::vector<Polygon2D> PolygonCollider2D::WorldShapes() const {
    std::vector<Polygon2D> world;
    world.reserve(paths.size());
    for (const auto& path : paths) world.push_back(ToWorld(path));
    return world;
}

void PolygonCollider2D::Awake() {
    if (!paths.empty()) return;
    // The outline is taken once, from the sprite shown now; later sprite changes keep it.
    auto* renderer = GetComponent<SpriteRenderer>();
    if (renderer && renderer->sprite) paths = SpriteOutline::Trace(*renderer->sprite);
}

} // namespace engine
