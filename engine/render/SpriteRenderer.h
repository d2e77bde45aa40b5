#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <glm/vec4.hpp>
#include <memory>
#include <utility>

namespace engine {

// Shows a sprite at its object's transform. The drawn colour is the material colour times `color`.
class SpriteRenderer : public Component {
public:
    // Drawing walks only the branches that hold one.
    static constexpr TreeRole kTreeRole = TreeRole::SpriteRenderer;
    TreeRoles treeRoles() const final { return RoleBit(kTreeRole); }

    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};
    int sortingOrder = 0;

    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        m_material = std::move(material);
        m_ownsMaterial = false;
    }

    // The renderer's own material, for change: the first call swaps the shared one for a copy
    // named "<name> (Instance)", so that other renderers keep theirs.
    const std::shared_ptr<Material>& material() {
        if (!m_ownsMaterial) {
            auto copy = m_material ? m_material->Clone() : std::make_shared<Material>();
            copy->name += " (Instance)";
            m_material = std::move(copy);
            m_ownsMaterial = true;
        }
        return m_material;
    }

    // The colour drawn: material times renderer colour.
    glm::vec4 finalColor() const { return (m_material ? m_material->color : glm::vec4(1)) * color; }

private:
    std::shared_ptr<Material> m_material = Material::SpritesDefault();
    bool m_ownsMaterial = false;
};

} // namespace engine
