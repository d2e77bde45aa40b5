/*
 * Works out world placement on demand by recursing through the parents. Nothing is cached, so a
 * moved parent shows at the next read, and each world query walks up to the root. World setters
 * convert the value into the parent's space and store it through the local setters.
 */
#include "engine/core/Transform.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::parent() const {
    GameObject* parentObject = m_owner->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

glm::vec3 Transform::localEulerAngles() const {
    return EulerFromQuaternion(m_localRotation);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(QuaternionFromEuler(degrees));
}

glm::mat4 Transform::localMatrix() const {
    // glm multiplies each step on the right, so a point is scaled first, then rotated, then moved.
    // With scale 2, position (5,0,0) and no rotation, (1,0,0) lands at (7,0,0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const Transform* up = parent();
    return up ? up->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // A zero scale on any axis up the chain leaves the matrix without an inverse.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 localPoint) const {
    // The w of 1 makes the translation apply.
    return glm::vec3(localToWorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 worldPoint) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(glm::vec3 worldPosition) {
    const Transform* up = parent();
    // Goes through the virtual setter, so a subclass that overrides it sees world moves too.
    SetLocalPosition(up ? up->InverseTransformPoint(worldPosition) : worldPosition);
}

glm::quat Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(glm::quat worldRotation) {
    const Transform* up = parent();
    // Solves parent * local = world for the local rotation.
    SetLocalRotation(up ? glm::inverse(up->rotation()) * worldRotation : worldRotation);
}

glm::vec3 Transform::eulerAngles() const {
    return EulerFromQuaternion(rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(QuaternionFromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    const Transform* up = parent();
    // Multiplied axis by axis: a parent at 2 and a child at 3 give 6.
    return up ? up->lossyScale() * m_localScale : m_localScale;
}

void Transform::Rotate(glm::vec3 degrees, Space space) {
    glm::quat turn = QuaternionFromEuler(degrees);
    // A turn multiplied on the right acts about the object's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * turn);
    else
        SetRotation(turn * rotation());
}

} // namespace engine
