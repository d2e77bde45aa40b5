#include "performance/BookSystem.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "performance/PageTurner.h"
#include "performance/PictureLoader.h"

#include <glm/vec4.hpp>

namespace {

bool Present(const engine::GameObject* object) {
    return object && object->alive();
}

// A new tween from the material's present colour; earlier ones on it keep running.
void TweenMaterial(engine::GameObject& object, glm::vec4 target, float seconds) {
    auto* renderer = object.GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    // The renderer's own copy: other actors that share the material keep their look.
    engine::Tweens::Color(object.engine().tweens(), renderer->material(), target, seconds);
}

void EnablePolygonCollider(engine::GameObject& object, bool enabled) {
    if (auto* collider = object.GetComponent<engine::PolygonCollider2D>()) collider->SetEnabled(enabled);
}

// The component of the active object "Canvas" that implements T.
template <typename T> T* OnCanvas() {
    engine::Engine* running = engine::Engine::Current();
    engine::GameObject* canvas = running ? running->Find("Canvas") : nullptr;
    return canvas ? canvas->GetComponent<T>() : nullptr;
}

} // namespace

PageTurner* BookSystem::GetPageLoader() {
    return OnCanvas<PageTurner>();
}

PictureLoader* BookSystem::GetPictureLoader() {
    return OnCanvas<PictureLoader>();
}

void BookSystem::FadeIn(engine::GameObject* i_rcObject, float i_fTime) {
    if (!Present(i_rcObject)) return;
    TweenMaterial(*i_rcObject, {1, 1, 1, 1}, i_fTime);
    EnablePolygonCollider(*i_rcObject, true);
}

void BookSystem::FadeOut(engine::GameObject* i_rcObject, float i_fTime) {
    if (!Present(i_rcObject)) return;
    TweenMaterial(*i_rcObject, {1, 1, 1, 0}, i_fTime);
    EnablePolygonCollider(*i_rcObject, false);
}

void BookSystem::Darken(engine::GameObject* i_rcObject, float i_fTime, float i_fValue) {
    if (!Present(i_rcObject)) return;
    TweenMaterial(*i_rcObject, {i_fValue, i_fValue, i_fValue, 1}, i_fTime);
}
