#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Rigidbody2D;

// An outline in the xy plane, in world space.
using Polygon2D = std::vector<glm::vec2>;

// A 2D collider. Its shape is given in the object's local space and placed in the world through
// every parent transform. Only enabled colliders of active objects take part in queries.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    glm::vec2 offset{0, 0};

    // The outline(s) in world space (z dropped). Empty when the collider has no shape.
    virtual std::vector<Polygon2D> WorldShapes() const = 0;
    // The same in the object's own space, offset included: what the placement maps to the world.
    virtual std::vector<Polygon2D> LocalShapes() const = 0;
    // Changes whenever the local shape (size, offset, points) changes; placement is not part of it.
    virtual std::uint64_t ShapeKey() const = 0;
    bool OverlapPoint(glm::vec2 worldPoint) const;
    // The rigid body on this object or a parent, if any.
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Polygon2D ToWorld(const Polygon2D& local) const;
    Polygon2D Offset(const Polygon2D& local) const;
};

// An axis-aligned box in local space, centred on `offset`.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1, 1};
    std::vector<Polygon2D> WorldShapes() const override;
    std::vector<Polygon2D> LocalShapes() const override;
    std::uint64_t ShapeKey() const override;
};

// One or more closed paths in local space; a point is inside by the even-odd rule.
class PolygonCollider2D : public Collider2D {
public:
    void SetPath(std::size_t index, Polygon2D points);
    std::size_t pathCount() const { return m_paths.size(); }
    const std::vector<Polygon2D>& paths() const { return m_paths; }
    std::vector<Polygon2D> WorldShapes() const override;
    std::vector<Polygon2D> LocalShapes() const override;
    std::uint64_t ShapeKey() const override;

    // A collider added without points takes its outline from the sprite its object shows now.
    void Awake() override;

private:
    std::vector<Polygon2D> m_paths;
    std::uint64_t m_pathsVersion = 0; // counts changes, so the shape key need not read every point
};

// A 2D rigid body. This engine moves nothing by physics: bodies only make their colliders take
// part in trigger contacts.
class Rigidbody2D : public Component {
public:
    // A scene without one has no trigger contacts to work out.
    static constexpr TreeRole kTreeRole = TreeRole::Rigidbody;
    TreeRoles treeRoles() const final { return RoleBit(kTreeRole); }

    enum class BodyType { Dynamic, Kinematic, Static };
    BodyType bodyType = BodyType::Dynamic;
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetKinematic(bool kinematic) { bodyType = kinematic ? BodyType::Kinematic : BodyType::Dynamic; }
};

} // namespace engine
