#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {
class Canvas;
class Collider2D;
class GameObject;
class Sprite;
} // namespace engine

class GameObjectClass;
class GQuibText;
class GSManager;

// A touchable graphic actor of a page, on the top-level object named by its record's label. A
// press reports the touch, prompts the graphic and makes its paired words and objects react; a
// draggable one follows the pointer while held.
class GQuibGraphic : public engine::Component {
public:
    GQuibGraphic();

    // The actor's description record: label, draggable and destroyOnCollision live there.
    std::shared_ptr<GameObjectClass> dataQuibGraphic;
    // React when this graphic is pressed; duplicates are kept.
    std::vector<engine::Ref<engine::GameObject>> PairedObjects;
    engine::Ref<GSManager> sceneManager;
    // The page canvas, whose plane a drag moves the graphic in.
    engine::Ref<engine::Canvas> myCanvas;
    std::vector<std::shared_ptr<engine::Sprite>> sprite;
    glm::vec4 resetColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightColor{237.0f / 255.0f, 243.0f / 255.0f, 0.0f, 249.0f / 255.0f};
    std::int32_t m_nNavigationPage = -1;

    void MyOnMouseDown();
    // Puts the graphic's pivot under the pointer, in the canvas plane.
    void MoveObject();
    void OnMouseCurrentlyDown();
    void MyOnMouseUp();
    // The record's flag; false without a record.
    bool GetDraggable() const;
    // Changes the book description itself, so it lasts until the book is parsed again.
    void SetDraggable(bool value);
    glm::vec2 GetCoordinates() const;
    void AddPairedObject(engine::GameObject* i_newPairedObject);
    void OnPairedMouseDown(engine::GameObject* pairedObject);
    void OnPairedMouseDown(GQuibText* quibText);
    void OnPairedMouseDown(GQuibGraphic* quibGraphic);

private:
    bool HearsContacts() const override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
