#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>

namespace engine {

// How a renderer tints what it draws. Plain data: copy it into a new shared_ptr to change one
// renderer's look without touching the others that share it.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, glm::vec4 color = {1, 1, 1, 1})
        : name(std::move(name)), color(color) {}

    std::string name;
    glm::vec4 color{1, 1, 1, 1};

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // The material sprite renderers start with ("Sprites-Default", white), shared process-wide.
    static const std::shared_ptr<Material>& SpritesDefault() {
        static const std::shared_ptr<Material> material = std::make_shared<Material>("Sprites-Default");
        return material;
    }
};

} // namespace engine
