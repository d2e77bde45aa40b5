#include "app/ShelfScene.h"

#include "analytics/DataCollection.h"
#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationController.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shelf/ShelfBookLevelButton.h"
#include "shelf/ShelfLanguageToggle.h"
#include "shelf/ShelfManager.h"
#include "shelf/ShelfUI.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* kShelfData = "shelf";
constexpr const char* kBundleShelfList = "shelf.json";

// Reads the scene's assets by the names the data gives; a name that finds nothing is logged once.
class ShelfAssets {
public:
    explicit ShelfAssets(engine::Resources& resources) : m_resources(resources) {}

    std::shared_ptr<engine::Sprite> Sprite(const json& node, const char* key) {
        return Load<engine::Sprite>(node, key, "picture");
    }
    std::shared_ptr<engine::AudioClip> Clip(const json& node, const char* key) {
        return Load<engine::AudioClip>(node, key, "sound");
    }
    std::shared_ptr<engine::AnimationControllerAsset> Controller(const json& node, const char* key) {
        return Load<engine::AnimationControllerAsset>(node, key, "animation controller");
    }

private:
    template <typename T> std::shared_ptr<T> Load(const json& node, const char* key, const char* kind) {
        if (!node.contains(key)) return nullptr;
        const std::string name = node.at(key).get<std::string>();
        auto asset = m_resources.Load<T>(name);
        if (!asset)
            engine::Log::Warning("The shelf's {0} \"{1}\" is not among the built-in resources in {2}", kind,
                                 name, m_resources.folder().string());
        return asset;
    }

    engine::Resources& m_resources;
};

glm::vec2 Vec2(const json& node, const char* key, glm::vec2 fallback) {
    if (!node.contains(key)) return fallback;
    const auto& v = node.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>()};
}

glm::vec4 Color(const json& node, const char* key, glm::vec4 fallback) {
    if (!node.contains(key)) return fallback;
    const auto& v = node.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(),
            v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}

std::optional<ReaderLanguage> Language(const std::string& name) {
    if (name == "English") return ReaderLanguage::English;
    if (name == "Swahili") return ReaderLanguage::Swahili;
    engine::Log::Error("The shelf names an unknown reader language \"{0}\"", name);
    return std::nullopt;
}

// A point-anchored rect at a canvas position (the canvas centre is 0, 0).
void Place(engine::GameObject& object, glm::vec2 position, glm::vec2 size) {
    auto& rect = engine::RectTransform::Ensure(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
}

void PlaceFromData(engine::GameObject& object, const json& node, glm::vec2 fallbackSize) {
    const json rect = node.value("rect", json::object());
    Place(object, Vec2(rect, "position", {0, 0}), Vec2(rect, "size", fallbackSize));
}

// Covers the whole canvas, whatever the screen's aspect.
void Stretch(engine::GameObject& object) {
    auto& rect = engine::RectTransform::Ensure(object);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

// The book bundle's own shelf list, when it carries one: the bundle the book scene keeps, or the
// bundle file read just for this (the shelf never keeps a bundle). None without a bundle or a list.
std::optional<json> BundleShelfList(engine::Engine& engine) {
    std::shared_ptr<engine::AssetBundle> bundle = ShelfManager::LoadedAssetBundle();
    if (!bundle) {
        const auto file = engine.paths().streamingAssets / ShelfManager::kBookBundlePath;
        std::error_code ec;
        // No bundle yet is the book scene's to report, when a book is opened.
        if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
        bundle = engine::AssetBundle::LoadFromFile(file);
        if (!bundle) return std::nullopt;
    }
    if (!bundle->IsTextAsset(kBundleShelfList)) return std::nullopt;
    auto text = bundle->LoadAsset<engine::TextAsset>(kBundleShelfList);
    json list = text ? json::parse(text->text, nullptr, false) : json();
    if (list.is_discarded() || !list.is_object()) {
        engine::Log::Error(
            "The book bundle \"{0}\" carries a shelf list \"text/shelf.json\" that is not a JSON "
            "object; the built-in one is used",
            bundle->name());
        return std::nullopt;
    }
    return list;
}

std::optional<json> LoadShelfData(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    auto text = resources.Load<engine::TextAsset>(kShelfData);
    if (!text) {
        engine::Log::Error("The shelf's data \"text/shelf.json\" is not among the built-in resources in {0}",
                           resources.folder().string());
        return std::nullopt;
    }
    json data = json::parse(text->text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        engine::Log::Error("The shelf's data \"text/shelf.json\" is not a JSON object");
        return std::nullopt;
    }
    // Shipping a bundle with its own list puts its books on the shelf without a new program. Each
    // part it gives (the levels with their books, a picture, a button) replaces the built-in one.
    if (auto list = BundleShelfList(engine))
        for (auto& [key, value] : list->items())
            data[key] = value;
    return data;
}

void BuildLevels(engine::GameObject& canvas, const json& data, ShelfAssets& assets, ShelfUI& ui) {
    const json look = data.value("levelButton", json::object());
    const json active = look.value("active", json::object());
    const json inactive = look.value("inactive", json::object());
    const auto background = assets.Sprite(look, "sprite");
    const glm::vec2 size = Vec2(look, "size", {200, 150});
    const glm::vec2 graphicSize = Vec2(look, "graphicSize", {120, 90});

    auto& levels = canvas.CreateChild("Levels");
    Place(levels, {0, 0}, {0, 0});
    int number = 0;
    for (const json& level : data.value("levels", json::array())) {
        ++number;
        auto& object = levels.CreateChild(level.value("name", "Level" + std::to_string(number)));
        auto& image = object.AddComponent<engine::Image>();
        image.sprite = background;
        Place(object, Vec2(level, "position", {0, 0}), size);
        auto& button = object.AddComponent<engine::Button>();

        auto& graphic = object.CreateChild("Graphic");
        auto& graphicImage = graphic.AddComponent<engine::Image>();
        graphicImage.sprite = assets.Sprite(level, "graphic");
        graphicImage.preserveAspect = true;
        Place(graphic, {0, 0}, graphicSize);

        auto& levelButton = object.AddComponent<ShelfBookLevelButton>();
        for (const json& book : level.value("books", json::array()))
            if (auto language = Language(book.at("language").get<std::string>()))
                levelButton.BookFileNameTranslations.push_back(
                    {*language, book.at("file").get<std::string>()});
        levelButton.LevelColor = Color(level, "color", {1, 1, 1, 1});
        levelButton.m_button = &button;
        levelButton.m_backgroundImage = &image;
        levelButton.m_rectTransform = &object;
        levelButton.m_imageColorWhenActive = Color(active, "color", {1, 1, 1, 1});
        levelButton.m_scaleWhenActive = Vec2(active, "scale", {1, 1});
        levelButton.m_imageColorWhenInactive = Color(inactive, "color", {1, 1, 1, 1});
        levelButton.m_scaleWhenInactive = Vec2(inactive, "scale", {1, 1});
        levelButton.m_graphicsRectTransform = &graphic;
        levelButton.m_graphicsScaleWhenActive = Vec2(active, "graphicsScale", {1, 1});
        levelButton.m_graphicsScaleWhenInactive = Vec2(inactive, "graphicsScale", {1, 1});
        ui.m_bookLevelButtons.emplace_back(&levelButton);
    }
}

void BuildLanguageToggle(engine::GameObject& canvas, const json& data, ShelfAssets& assets, ShelfUI& ui) {
    if (!data.contains("languageToggle")) return;
    const json node = data.at("languageToggle");
    const json first = node.value("first", json::object());
    const json second = node.value("second", json::object());
    auto firstLanguage = Language(first.value("language", "English"));
    auto secondLanguage = Language(second.value("language", "Swahili"));
    if (!firstLanguage || !secondLanguage) return;

    // The toggle mirrors itself between its two looks, so its whole rect stays the button.
    auto& object = canvas.CreateChild("LanguageToggle");
    object.AddComponent<engine::Image>().sprite = assets.Sprite(node, "sprite");
    PlaceFromData(object, node, {300, 108});
    auto& button = object.AddComponent<engine::Button>();
    auto& animator = object.AddComponent<engine::AnimationController>();
    animator.SetController(assets.Controller(node, "controller"));
    auto& audio = object.AddComponent<engine::AudioSource>();

    auto& toggle = object.AddComponent<ShelfLanguageToggle>();
    toggle.m_toggleButton = &button;
    toggle.m_toggleAnimator = &animator;
    toggle.m_firstLanguage = *firstLanguage;
    toggle.m_firstLanguageAnimationName = first.value("state", ReaderLanguageName(*firstLanguage));
    toggle.m_secondLanguage = *secondLanguage;
    toggle.m_secondLanguageAnimationName = second.value("state", ReaderLanguageName(*secondLanguage));
    toggle.m_audioSource = &audio;
    toggle.m_firstLanguageSwitchClip = assets.Clip(first, "sound");
    toggle.m_secondLanguageSwitchClip = assets.Clip(second, "sound");
    ui.m_readerLanguageToggle = &toggle;

    // Labels over the two halves; they let touches through to the toggle.
    const json rect = node.value("rect", json::object());
    const glm::vec2 position = Vec2(rect, "position", {0, 0});
    const glm::vec2 size = Vec2(rect, "size", {300, 108});
    const int fontSize = node.value("labelFontSize", 28);
    const json* halves[] = {&first, &second};
    for (int half = 0; half < 2; ++half) {
        const json& side = *halves[half];
        auto& label = canvas.CreateChild(half == 0 ? "LanguageLabelFirst" : "LanguageLabelSecond");
        auto& text = label.AddComponent<engine::Text>();
        text.text = side.value("label", std::string());
        text.fontSize = fontSize;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.raycastTarget = false;
        const float offset = size.x / 4.0f;
        Place(label, {position.x + (half == 0 ? -offset : offset), position.y}, {size.x / 2.0f, size.y});
    }
}

void BuildShelfUI(engine::GameObject& canvas, const json& data, engine::Resources& resources,
                  ShelfManager& manager) {
    ShelfAssets assets(resources);
    auto& ui = canvas.AddComponent<ShelfUI>();

    const json backgroundNode = data.value("background", json::object());
    auto& background = canvas.CreateChild("Background");
    auto& backgroundImage = background.AddComponent<engine::Image>();
    backgroundImage.sprite = assets.Sprite(backgroundNode, "sprite");
    Stretch(background);
    ui.m_bookSelectionBackgroundImage = &backgroundImage;

    const json selection = data.value("bookSelection", json::object());
    auto& selectionObject = canvas.CreateChild("BookSelection");
    auto& selectionImage = selectionObject.AddComponent<engine::Image>();
    selectionImage.preserveAspect = true;
    selectionImage.raycastTarget = false;
    PlaceFromData(selectionObject, selection, {400, 300});
    ui.m_bookSelectionImage = &selectionImage;
    ui.m_bookSelectionSpriteEnglish = assets.Sprite(selection, "english");
    ui.m_bookSelectionSpriteSwahili = assets.Sprite(selection, "swahili");
    // The scene's own look, kept when the stored language is neither.
    selectionImage.sprite = ui.m_bookSelectionSpriteEnglish;

    BuildLevels(canvas, data, assets, ui);

    const json load = data.value("loadButton", json::object());
    auto& loadObject = canvas.CreateChild("LoadButton");
    loadObject.AddComponent<engine::Image>().sprite = assets.Sprite(load, "sprite");
    PlaceFromData(loadObject, load, {240, 240});
    ui.m_bookSelectionSceneLoadButton = &loadObject.AddComponent<engine::Button>();
    ui.m_bookLoadButtonColorWhenUnavailable =
        Color(load, "unavailableColor", ui.m_bookLoadButtonColorWhenUnavailable);
    auto& loadAudio = loadObject.AddComponent<engine::AudioSource>();
    loadAudio.SetClip(assets.Clip(load, "sound"));
    ui.m_bookLoadAudioSource = &loadAudio;

    const json narrate = data.value("autoNarrate", json::object());
    auto& narrateObject = canvas.CreateChild("AutoNarrateButton");
    auto& narrateImage = narrateObject.AddComponent<engine::Image>();
    PlaceFromData(narrateObject, narrate, {120, 120});
    ui.m_bookAutoNarrateImage = &narrateImage;
    ui.m_bookAutoNarrateSpriteOn = assets.Sprite(narrate, "on");
    ui.m_bookAutoNarrateSpriteOff = assets.Sprite(narrate, "off");
    narrateImage.sprite = ui.m_bookAutoNarrateSpriteOn;
    ui.m_bookAutoNarrateButton = &narrateObject.AddComponent<engine::Button>();
    auto& narrateAudio = narrateObject.AddComponent<engine::AudioSource>();
    narrateAudio.SetClip(assets.Clip(narrate, "sound"));
    ui.m_bookAutoNarrateClickAudioSource = &narrateAudio;

    BuildLanguageToggle(canvas, data, assets, ui);

    // Last child: drawn over everything and takes every touch while a book opens.
    const json overlayNode = data.value("loadingOverlay", json::object());
    auto& overlay = canvas.CreateChild("LoadingOverlay");
    overlay.AddComponent<engine::Image>().color = Color(overlayNode, "color", {0, 0, 0, 0.65f});
    Stretch(overlay);
    auto& spinner = overlay.CreateChild("LoadingSpinner");
    auto& spinnerImage = spinner.AddComponent<engine::Image>();
    spinnerImage.sprite = assets.Sprite(overlayNode, "spinner");
    spinnerImage.raycastTarget = false;
    Place(spinner, {0, 0}, Vec2(overlayNode, "spinnerSize", {140, 140}));
    spinner.AddComponent<engine::AnimationController>().SetController(
        assets.Controller(overlayNode, "spinnerController"));
    overlay.SetActive(false);
    ui.m_bookLoadingOverlayWithLoadingSpinner = &overlay;

    manager.m_shelfUI = &ui;
}

} // namespace

void BuildShelfScene(engine::Scene& scene) {
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 0, -10});
    scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    // The usage log on the device is opened with the home screen.
    scene.CreateGameObject("DataCollection").AddComponent<DataCollection>();

    auto& manager = scene.CreateGameObject("ShelfManager").AddComponent<ShelfManager>();
    auto data = LoadShelfData(scene.engine());
    // The line above says what is missing; the controller stays inert without a word of its own.
    if (!data) {
        manager.SetEnabled(false);
        return;
    }

    auto& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    try {
        BuildShelfUI(canvas, *data, scene.engine().resources(), manager);
    } catch (const json::exception& error) {
        // Whatever was built stays; the controller stays inert without its screen.
        engine::Log::Error("The shelf's data \"text/shelf.json\" has a bad value: {0}",
                           std::string(error.what()));
        manager.m_shelfUI = nullptr;
        manager.SetEnabled(false);
    }
}

void RegisterShelfScene(engine::Engine& engine) {
    engine.RegisterScene(ShelfManager::kShelfSceneName, BuildShelfScene);
}
