#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec4.hpp>

namespace engine {
class GameObject;
class SpriteRenderer;
} // namespace engine

// A stand-alone helper a book's scene can bind to a control: passing it an object named "blue"
// tints the object "cat". Not a scene manager, so no page can name it as its script.
class book_specific_functions : public engine::Component {
public:
    // 246, 233, 255, 74 on a 0..255 scale: a pale lilac, mostly see-through.
    static inline glm::vec4 blue{246.0f / 255.0f, 233.0f / 255.0f, 255.0f / 255.0f, 74.0f / 255.0f};

    virtual void OnMouseDown(engine::GameObject* go);

    // The renderer tinted last, or null.
    engine::SpriteRenderer* spriteRenderer() const { return m_spriterenderer.get(); }

private:
    engine::Ref<engine::SpriteRenderer> m_spriterenderer;
};
