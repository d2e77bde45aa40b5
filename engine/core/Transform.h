#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Placement of a game object relative to its parent. The hierarchy itself lives in GameObject;
// a transform reads its parent's placement through it.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }
    // True for a rect transform: look-ups ask this rather than cast, once per word and frame.
    bool isRectTransform() const { return m_isRect; }
    // The parent's transform, or null for a root object.
    Transform* parent() const;

    glm::vec3 localPosition() const { return m_localPosition; }
    virtual void SetLocalPosition(glm::vec3 position) { m_localPosition = position; }
    glm::quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(glm::quat rotation) { m_localRotation = glm::normalize(rotation); }
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalScale(glm::vec3 scale) { m_localScale = scale; }
    // Degrees, read back in 0..360; composed z, then x, then y.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 worldPosition);
    glm::quat rotation() const;
    void SetRotation(glm::quat worldRotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    // World scale, ignoring any skew that rotated parents give.
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 localPoint) const;
    glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;

    enum class Space { Self, World };
    // Turns by Euler angles about the object's own axes or the world's.
    void Rotate(glm::vec3 degrees, Space space = Space::Self);

    // Called by SetParent once the object hangs under its new parent (a rect transform places
    // itself within the new parent's rect).
    virtual void OnParentChanged() {}

protected:
    struct RectKind {};
    Transform(GameObject& owner, RectKind) : m_owner(&owner), m_isRect(true) {}

private:
    GameObject* m_owner;
    bool m_isRect = false;
    glm::vec3 m_localPosition{0, 0, 0};
    glm::quat m_localRotation{1, 0, 0, 0};
    glm::vec3 m_localScale{1, 1, 1};
};

} // namespace engine
