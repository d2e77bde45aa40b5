#include "runtime/GQuibGraphic.h"

#include "analytics/AnalyticsHelper.h"
#include "book/GameObjectClass.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "performance/PerformanceSystem.h"
#include "runtime/GGameManager.h"
#include "runtime/GQuibText.h"
#include "runtime/GSManager.h"

#include <string>

using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;

// Takes the shared yellow as it is at construction; changing it later leaves existing graphics as
// they are.
GQuibGraphic::GQuibGraphic() : highlightColor(GGameManager::yellow) {}

void GQuibGraphic::MyOnMouseDown() {
    std::string label = "Graphic_";
    if (dataQuibGraphic && dataQuibGraphic->label) label += *dataQuibGraphic->label;
    AnalyticsHelper::LogInAppTouch(label, engine::DateTime::Now().ToString());

    engine::GameObject* self = &gameObject();
    PerformanceSystem::SendPrompt(self, self, PromptType::Click);
    // Copy: a reaction may change the list.
    const auto paired = PairedObjects;
    // A word goes through its own handler, so its sound can play along with the prompt; other
    // objects get the prompt alone. An object listed twice is prompted twice.
    for (const auto& object : paired) {
        if (!object) continue;
        if (auto* word = object->GetComponent<GQuibText>())
            word->OnPairedMouseDown(self);
        else
            PerformanceSystem::SendPrompt(self, object.get(), PromptType::PairedClick);
    }
}

void GQuibGraphic::MoveObject() {
    engine::Canvas* canvas = myCanvas.get();
    if (!canvas) return;
    engine::RectTransform& plane = canvas->rectTransform();
    const glm::vec3 pointer = engine().input().pointerPosition();
    glm::vec2 local{0.0f, 0.0f};
    // The screen point becomes a point local to the canvas plane. When that fails, the graphic
    // stays where it was.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(plane, {pointer.x, pointer.y},
                                                                          canvas->camera(), local))
        return;
    // No grab offset, and the graphic takes the canvas plane's depth.
    transform().SetPosition(plane.TransformPoint({local.x, local.y, 0.0f}));
}

void GQuibGraphic::OnMouseCurrentlyDown() {
    // Passing `this` picks the manager's graphic overload, which does not test the auto-play gate;
    // the game object overload has done so before it gets there.
    if (GSManager* manager = sceneManager.get()) manager->OnMouseCurrentlyDown(this);
}

void GQuibGraphic::MyOnMouseUp() {
    if (GSManager* manager = sceneManager.get()) manager->OnMouseUp(this);
}

bool GQuibGraphic::GetDraggable() const {
    return dataQuibGraphic && dataQuibGraphic->draggable;
}

void GQuibGraphic::SetDraggable(bool value) {
    if (dataQuibGraphic) dataQuibGraphic->draggable = value;
}

glm::vec2 GQuibGraphic::GetCoordinates() const {
    const glm::vec3 position = transform().position();
    return {position.x, position.y};
}

void GQuibGraphic::AddPairedObject(engine::GameObject* i_newPairedObject) {
    PairedObjects.emplace_back(i_newPairedObject);
}

void GQuibGraphic::OnPairedMouseDown(engine::GameObject* pairedObject) {
    PerformanceSystem::SendPrompt(pairedObject, &gameObject(), PromptType::PairedClick);
}

void GQuibGraphic::OnPairedMouseDown(GQuibText* quibText) {
    // The page script's hook runs before the prompt. A null word still prompts this graphic, with
    // no sender.
    if (GSManager* manager = sceneManager.get()) manager->OnPairedMouseDown(quibText);
    PerformanceSystem::SendPrompt(quibText ? &quibText->gameObject() : nullptr, &gameObject(),
                                  PromptType::PairedClick);
}

// The manager's graphic overload then passes on only the first paired word it finds.
void GQuibGraphic::OnPairedMouseDown(GQuibGraphic* /*quibGraphic*/) {
    // Forwards this graphic, not the argument.
    if (GSManager* manager = sceneManager.get()) manager->OnMouseDown(this);
}

bool GQuibGraphic::HearsContacts() const {
    return dataQuibGraphic && dataQuibGraphic->destroyOnCollision;
}

void GQuibGraphic::OnTriggerEnter2D(engine::Collider2D& other) {
    // Contacts are detected for graphics that name a collision partner, but a match does nothing.
    const bool partner = dataQuibGraphic && dataQuibGraphic->destroyOnCollision &&
                         other.gameObject().name() == *dataQuibGraphic->destroyOnCollision;
    (void)partner;
}
