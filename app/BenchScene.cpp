#include "app/BenchScene.h"

#include "app/TestManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellora::Performance {

namespace {

// An orange square with a dark band along its top edge, so that turns can be seen.
std::shared_ptr<engine::Sprite> ActorSprite() {
    constexpr int kSize = 128;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            bool band = y < kSize / 5;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(band ? 120 : 245),
                                         static_cast<std::uint8_t>(band ? 50 : 150), 30, 255});
        }
    }
    return engine::Sprite::Create(
        "bench-actor", std::make_shared<engine::Texture>("bench-actor", kSize, kSize, std::move(pixels)));
}

void AddButton(engine::GameObject& canvas, const std::string& label, float x, std::function<void()> onClick) {
    auto& object = canvas.CreateChild(label);
    auto& rect = engine::RectTransform::Ensure(object);
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetSizeDelta({200, 80});
    rect.SetAnchoredPosition({x, 70});
    object.AddComponent<engine::Image>().color = {0.85f, 0.88f, 0.92f, 1.0f};
    object.AddComponent<engine::Button>().onClick.AddListener(std::move(onClick));

    auto& textObject = object.CreateChild("Text");
    auto& textRect = engine::RectTransform::Ensure(textObject);
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetSizeDelta({0, 0});
    auto& text = textObject.AddComponent<engine::Text>();
    text.text = label;
    text.fontSize = 36;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
}

void BuildBench(engine::Scene& scene) {
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();

    auto& actor = scene.CreateGameObject("Actor");
    actor.AddComponent<engine::SpriteRenderer>().sprite = ActorSprite();

    // The bench's values, as a scene editor would set them.
    auto& bench = scene.CreateGameObject("TestManager").AddComponent<TestManager>();
    bench.rcActor = &actor;
    bench.endPos = {3, 0, 0};
    bench.endScale = {2, 2, 1};
    bench.endRotation = {0, 0, 90};
    bench.duration = 1.0f;
    bench.speed = 0.0f;
    bench.scaleMultiplier = 1.5f;

    auto& canvas = scene.CreateGameObject("BenchCanvas");
    canvas.AddComponent<engine::Canvas>();
    scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();

    engine::Ref<TestManager> manager(&bench);
    AddButton(canvas, "Undo", -250, [manager] {
        if (manager) manager->Undo(1);
    });
    AddButton(canvas, "Redo", 0, [manager] {
        if (manager) manager->Redo(1);
    });
    AddButton(canvas, "Reset", 250, [manager] {
        if (manager) manager->Reset();
    });
}

} // namespace

void RegisterBenchScene(engine::Engine& engine) {
    engine.RegisterScene(kBenchSceneName, BuildBench);
}

} // namespace Vellora::Performance
