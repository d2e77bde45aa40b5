#include "app/BookScene.h"

#include "analytics/DataCollection.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GGameManagerInitializer.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace {

constexpr const char* kBookSceneName = "Books/Decodable/Global/BasicScene";

// A missing picture only gives a warning: the caller gets the null sprite and still builds the
// control with its click listener.
std::shared_ptr<engine::Sprite> ControlSprite(engine::Scene& scene, const std::string& path) {
    auto sprite = scene.engine().resources().Load<engine::Sprite>(path);
    if (!sprite)
        engine::Log::Warning("The book scene's picture \"{0}\" is not among the built-in resources in {1}",
                             path, scene.engine().resources().folder().string());
    return sprite;
}

// A button on the canvas, anchored at `anchor` and offset from it in canvas units.
engine::Button& AddControl(engine::GameObject& canvas, const std::string& name,
                           const std::shared_ptr<engine::Sprite>& sprite, glm::vec2 anchor, glm::vec2 offset,
                           glm::vec2 size, std::function<void()> onClick) {
    auto& object = canvas.CreateChild(name);
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.preserveAspect = true;
    auto& rect = engine::RectTransform::Ensure(object);
    // Both anchors get the same point, which ties the control to one spot on the canvas rather
    // than to a stretch of it.
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    auto& button = object.AddComponent<engine::Button>();
    button.onClick.AddListener(std::move(onClick));
    return button;
}

} // namespace

void RegisterBookScene(engine::Engine& engine) {
    // Page templates name engine and runtime components ("StanzaObject", text, images).
    engine::RegisterEngineComponentTypes();
    RegisterRuntimeComponentTypes();
    engine.RegisterScene(kBookSceneName, BuildBookScene);
}

void BuildBookScene(engine::Scene& scene) {
    // The controls' pictures decode side by side while the scene is made.
    scene.engine().resources().catalog().DecodeAhead(
        {"book/arrow_left", "book/arrow_right", "book/home", "book/narrate"});
    auto& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>();

    scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();

    // The dispatcher comes before the canvas: the page loader builds page 0 as the canvas wakes,
    // and links the page's scene manager to it.
    auto& gameManagerObject = scene.CreateGameObject("GameManager");
    auto& gameManager = gameManagerObject.AddComponent<GGameManager>();
    auto& initializer = gameManagerObject.AddComponent<GGameManagerInitializer>();
    initializer.gameManager = &gameManager;

    auto& canvasObject = scene.CreateGameObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    auto& stanzaManager = canvasObject.AddComponent<GStanzaManager>();
    canvasObject.AddComponent<engine::AudioSource>();
    // Added last, so that the canvas is sized for the camera before the loader lays out words.
    auto& loader = canvasObject.AddComponent<LoadAssetFromJSON>();
    loader.stanzaManager = &stanzaManager;
    gameManager.stanzaManager = &stanzaManager;
    gameManager.myCanvas = &canvas;

    engine::Ref<LoadAssetFromJSON> loaderRef(&loader);
    engine::Ref<GGameManager> gameManagerRef(&gameManager);
    const glm::vec2 arrowSize{110, 110};
    const glm::vec2 controlSize{90, 90};

    auto& left = AddControl(canvasObject, "Button_Page_Left_Arrow", ControlSprite(scene, "book/arrow_left"),
                            {0.0f, 0.5f}, {75, 0}, arrowSize, [loaderRef] {
                                if (loaderRef) loaderRef->LeftArrowClick();
                            });
    left.gameObject().SetTag("left_arrow");
    auto& right =
        AddControl(canvasObject, "Button_Page_Right_Arrow", ControlSprite(scene, "book/arrow_right"),
                   {1.0f, 0.5f}, {-75, 0}, arrowSize, [loaderRef] {
                       if (loaderRef) loaderRef->RightArrowClick();
                   });
    right.gameObject().SetTag("right_arrow");
    loader.PageTurnArrowLeft = &left.gameObject();
    loader.PageTurnArrowRight = &right.gameObject();

    auto& home = AddControl(canvasObject, "Button_Home", ControlSprite(scene, "book/home"), {0.0f, 1.0f},
                            {65, -65}, controlSize, [gameManagerRef] {
                                if (gameManagerRef) gameManagerRef->MenuClick();
                            });
    auto& narrate = AddControl(canvasObject, "Button_Narrate", ControlSprite(scene, "book/narrate"),
                               {1.0f, 1.0f}, {-65, -65}, controlSize, [gameManagerRef] {
                                   if (gameManagerRef) gameManagerRef->AutoNarrate();
                               });
    gameManager.home = &home;
    gameManager.read = &narrate;

    scene.CreateGameObject("DataCollection").AddComponent<DataCollection>();
}
