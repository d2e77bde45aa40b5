#include "app/ShelfScene.h"

#include "analytics/DataCollection.h"
#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationController.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LanguageScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shelf/ReaderLanguageList.h"
#include "shelf/ShelfBookLevelButton.h"
#include "shelf/ShelfLanguagePicker.h"
#include "shelf/ShelfLanguageToggle.h"
#include "shelf/ShelfManager.h"
#include "shelf/ShelfUI.h"

#include <algorithm>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

// The built-in resource is looked up without an extension, the bundle's entry with one; the two
// names are not interchangeable.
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
    // A picture the book bundle's shelf list names: the bundle's own sprite, else a built-in one.
    std::shared_ptr<engine::Sprite> BundleSprite(engine::AssetBundle* bundle, const std::string& name) {
        if (bundle && bundle->KindOf(name) == engine::AssetKind::Sprite)
            return bundle->LoadAsset<engine::Sprite>(name);
        return Named<engine::Sprite>(name, "picture");
    }

private:
    template <typename T> std::shared_ptr<T> Load(const json& node, const char* key, const char* kind) {
        if (!node.contains(key)) return nullptr;
        return Named<T>(node.at(key).get<std::string>(), kind);
    }
    template <typename T> std::shared_ptr<T> Named(const std::string& name, const char* kind) {
        auto asset = m_resources.Load<T>(name);
        if (!asset)
            engine::Log::Warning("The shelf's {0} \"{1}\" is not among the built-in resources in {2}", kind,
                                 name, m_resources.folder().string());
        return asset;
    }

    engine::Resources& m_resources;
};

// The font a language's name is drawn with: a font file the book bundle holds, by the name the font
// library registered it under (ShelfData), or one among the built-in resources. Anything else is the default
// font, with a warning: the name is never opened as a path of its own, which could be any file (or a pipe) of
// the tablet.
std::string LanguageFont(const ReaderLanguageRecord& language, const engine::AssetBundle* bundle,
                         const engine::Resources& resources) {
    if (language.font.empty()) return {};
    if (engine::AssetCatalog::IsSafeEntryName(language.font)) {
        if (bundle) {
            const auto& entries = bundle->GetAllAssetNames(); // sorted
            if (std::binary_search(entries.begin(), entries.end(), language.font))
                return engine::FontLibrary::BundleFontName(language.font);
        }
        std::error_code ec;
        const auto builtIn = resources.folder() / language.font;
        if (std::filesystem::is_regular_file(builtIn, ec)) return builtIn.string();
    }
    engine::Log::Warning("The shelf's language {0} names the font \"{1}\", which neither the book bundle nor "
                         "the built-in resources hold; its name is drawn in the default font",
                         language.name, language.font);
    return {};
}

// A language's name in its own font, shaped as the language is written, with the default font for
// what its font lacks.
void WriteName(engine::Text& text, const ReaderLanguageRecord& language, const engine::AssetBundle* bundle,
               const engine::Resources& resources) {
    text.fontPath = LanguageFont(language, bundle, resources);
    if (text.fontPath.empty()) return;
    text.fallbackFonts = {""};
    if (auto written = engine::ScriptOfLanguage(language.code)) text.script = std::string(written->script);
    text.direction =
        language.rightToLeft ? engine::TextDirection::RightToLeft : engine::TextDirection::LeftToRight;
}

// The fallback stands in only for an absent key. An array with fewer than two elements, or one
// holding something other than numbers, throws; elements after the second are ignored.
glm::vec2 Vec2(const json& node, const char* key, glm::vec2 fallback) {
    if (!node.contains(key)) return fallback;
    const auto& v = node.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>()};
}

// Alpha is optional: [1, 0.5, 0] becomes (1, 0.5, 0, 1), fully opaque, while a fourth number is
// taken as the alpha. Fewer than three numbers throw.
glm::vec4 Color(const json& node, const char* key, glm::vec4 fallback) {
    if (!node.contains(key)) return fallback;
    const auto& v = node.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(),
            v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}

// A level's book or the toggle names its language by the language's name or code.
std::optional<ReaderLanguage> Language(const ReaderLanguageList& languages, const std::string& name) {
    if (auto language = languages.Find(name)) return language;
    engine::Log::Error("The shelf names an unknown reader language \"{0}\"; its languages are {1}", name,
                       languages.Names());
    return std::nullopt;
}

// A point-anchored rect at a canvas position (the canvas centre is 0, 0).
void Place(engine::GameObject& object, glm::vec2 position, glm::vec2 size) {
    auto& rect = engine::RectTransform::Ensure(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
}

// Without a "rect" the object lands in the centre at the fallback size; a "rect" that gives only
// one of the two keeps the fallback for the other.
void PlaceFromData(engine::GameObject& object, const json& node, glm::vec2 fallbackSize) {
    const json rect = node.value("rect", json::object());
    Place(object, Vec2(rect, "position", {0, 0}), Vec2(rect, "size", fallbackSize));
}

// Covers the whole canvas, whatever the screen's aspect.
void Stretch(engine::GameObject& object) {
    // With the anchors on opposite corners the size delta is a difference from the parent's size,
    // so zero means exactly as large as the parent.
    auto& rect = engine::RectTransform::Ensure(object);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

// The shelf's data, and the book bundle whose shelf list gave parts of it (its pictures are looked
// for there first). The bundle is held only while the scene is built: the shelf never keeps one.
struct ShelfData {
    json data;
    std::shared_ptr<engine::AssetBundle> bundle;
    // Where the reader languages come from, for the lines about their mistakes.
    std::string languagesSource{"The shelf's data \"text/shelf.json\""};
};

// The book bundle's own shelf list, when it carries one: the bundle the book scene keeps, or the
// bundle file read just for this. None without a bundle or a list.
std::optional<json> BundleShelfList(engine::Engine& engine, std::shared_ptr<engine::AssetBundle>& bundle) {
    bundle = ShelfManager::LoadedAssetBundle();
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

std::optional<ShelfData> LoadShelfData(engine::Engine& engine) {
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
    // part it gives (the levels with their books, the languages, a picture, a button) replaces the
    // built-in one.
    ShelfData shelf;
    auto list = BundleShelfList(engine, shelf.bundle);
    if (list) {
        if (list->contains("languages")) {
            shelf.languagesSource =
                "The shelf list \"text/shelf.json\" of the book bundle \"" + shelf.bundle->name() + "\"";
            // The languages' names are drawn after the shelf has let the bundle go: their fonts are
            // read now.
            engine::FontLibrary::Shared().RegisterBundleFonts(shelf.bundle,
                                                              engine::FontLibrary::Reading::Now);
        }
        for (auto& [key, value] : list->items())
            data[key] = value;
    } else {
        shelf.bundle.reset();
    }
    shelf.data = std::move(data);
    return shelf;
}

// The shelf's languages; each mistake in them is one line, and a list refused whole leaves the
// built-in two.
ReaderLanguageList ReadLanguages(const ShelfData& shelf) {
    ReaderLanguageList::Read read = ReaderLanguageList::FromShelfList(shelf.data);
    for (const ReaderLanguageList::Problem& problem : read.problems)
        engine::Log::Error("{0}, {1}: {2}", shelf.languagesSource, problem.field, problem.message);
    return std::move(read.list);
}

void BuildLevels(engine::GameObject& canvas, const json& data, ShelfAssets& assets, ShelfUI& ui) {
    const ReaderLanguageList& languages = ui.m_readerLanguages;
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
            if (auto language = Language(languages, book.at("language").get<std::string>()))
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

void BuildLanguageToggle(engine::GameObject& canvas, const json& data, ShelfAssets& assets,
                         const engine::AssetBundle* bundle, const engine::Resources& resources, ShelfUI& ui) {
    if (!data.contains("languageToggle")) return;
    const json node = data.at("languageToggle");
    const json first = node.value("first", json::object());
    const json second = node.value("second", json::object());
    const ReaderLanguageList& languages = ui.m_readerLanguages;
    // A half shows the language its data names; on a bundle's own two languages that the toggle's
    // data does not name, the half shows the list's language at its place, with that one's name.
    const json* halves[] = {&first, &second};
    ReaderLanguage halfLanguages[2] = {ReaderLanguage::English, ReaderLanguage::Swahili};
    std::string labels[2];
    for (int half = 0; half < 2; ++half) {
        const json& side = *halves[half];
        const auto named =
            side.contains("language") ? languages.Find(side.at("language").get<std::string>()) : std::nullopt;
        halfLanguages[half] = named.value_or(static_cast<ReaderLanguage>(half));
        labels[half] = named ? side.value("label", std::string()) : languages.NameOf(halfLanguages[half]);
    }
    if (halfLanguages[0] == halfLanguages[1])
        for (int half = 0; half < 2; ++half) {
            halfLanguages[half] = static_cast<ReaderLanguage>(half);
            labels[half] = languages.NameOf(halfLanguages[half]);
        }
    const ReaderLanguage firstLanguage = halfLanguages[0];
    const ReaderLanguage secondLanguage = halfLanguages[1];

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
    toggle.m_firstLanguage = firstLanguage;
    toggle.m_firstLanguageAnimationName = first.value("state", ReaderLanguageName(firstLanguage));
    toggle.m_secondLanguage = secondLanguage;
    toggle.m_secondLanguageAnimationName = second.value("state", ReaderLanguageName(secondLanguage));
    toggle.m_audioSource = &audio;
    toggle.m_firstLanguageSwitchClip = assets.Clip(first, "sound");
    toggle.m_secondLanguageSwitchClip = assets.Clip(second, "sound");
    ui.m_readerLanguageToggle = &toggle;

    // Labels over the two halves; they let touches through to the toggle.
    const json rect = node.value("rect", json::object());
    const glm::vec2 position = Vec2(rect, "position", {0, 0});
    const glm::vec2 size = Vec2(rect, "size", {300, 108});
    const int fontSize = node.value("labelFontSize", 28);
    for (int half = 0; half < 2; ++half) {
        auto& label = canvas.CreateChild(half == 0 ? "LanguageLabelFirst" : "LanguageLabelSecond");
        auto& text = label.AddComponent<engine::Text>();
        text.text = labels[half];
        if (const ReaderLanguageRecord* record = languages.At(halfLanguages[half]))
            WriteName(text, *record, bundle, resources);
        text.fontSize = fontSize;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.raycastTarget = false;
        const float offset = size.x / 4.0f;
        Place(label, {position.x + (half == 0 ? -offset : offset), position.y}, {size.x / 2.0f, size.y});
    }
}

// One button per language, in rows from the picker's place: the language's picture over its
// name, drawn in the language's font. Named "Language_<code>".
void BuildLanguagePicker(engine::GameObject& canvas, const json& data, ShelfAssets& assets,
                         engine::AssetBundle* bundle, const engine::Resources& resources, ShelfUI& ui) {
    const json node = data.value("languagePicker", json::object());
    const json chosen = node.value("chosen", json::object());
    const json notChosen = node.value("notChosen", json::object());
    const glm::vec2 buttonSize = Vec2(node, "buttonSize", {110, 100});
    const glm::vec2 pictureSize = Vec2(node, "pictureSize", {84, 56});
    const glm::vec2 spacing = Vec2(node, "spacing", {120, 110});
    const int columns = std::max(1, node.value("columns", 8));
    const int fontSize = node.value("fontSize", 22);
    const auto background = assets.Sprite(node, "sprite");

    auto& object = canvas.CreateChild("LanguagePicker");
    Place(object, Vec2(node, "position", {-570, 330}), {0, 0});
    auto& picker = object.AddComponent<ShelfLanguagePicker>();
    picker.m_colorWhenChosen = Color(chosen, "color", picker.m_colorWhenChosen);
    picker.m_scaleWhenChosen = Vec2(chosen, "scale", picker.m_scaleWhenChosen);
    picker.m_colorWhenNotChosen = Color(notChosen, "color", picker.m_colorWhenNotChosen);
    picker.m_scaleWhenNotChosen = Vec2(notChosen, "scale", picker.m_scaleWhenNotChosen);
    auto& audio = object.AddComponent<engine::AudioSource>();
    picker.m_audioSource = &audio;
    picker.m_pickClip = assets.Clip(node, "sound");

    const auto& records = ui.m_readerLanguages.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReaderLanguageRecord& record = records[i];
        auto& choice = object.CreateChild("Language_" + record.code);
        auto& image = choice.AddComponent<engine::Image>();
        image.sprite = background;
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        Place(choice, {spacing.x * static_cast<float>(column), -spacing.y * static_cast<float>(row)},
              buttonSize);
        auto& button = choice.AddComponent<engine::Button>();

        // Without a picture the name alone fills the button.
        float nameY = 0;
        if (!record.picture.empty()) {
            auto& picture = choice.CreateChild("Picture");
            auto& pictureImage = picture.AddComponent<engine::Image>();
            pictureImage.sprite = assets.BundleSprite(bundle, record.picture);
            pictureImage.preserveAspect = true;
            pictureImage.raycastTarget = false;
            Place(picture, {0, buttonSize.y / 2 - 6 - pictureSize.y / 2}, pictureSize);
            nameY = -buttonSize.y / 2 + static_cast<float>(fontSize) * 0.8f;
        }
        auto& name = choice.CreateChild("Name");
        auto& text = name.AddComponent<engine::Text>();
        text.text = record.name;
        WriteName(text, record, bundle, resources);
        text.fontSize = fontSize;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.raycastTarget = false;
        Place(name, {0, nameY}, {buttonSize.x, static_cast<float>(fontSize) * 1.4f});

        picker.m_choices.push_back(
            {static_cast<ReaderLanguage>(static_cast<std::int32_t>(i)), &button, &image, &choice});
    }
    ui.m_readerLanguagePicker = &picker;
}

void BuildShelfUI(engine::GameObject& canvas, const ShelfData& shelf, engine::Resources& resources,
                  ShelfManager& manager) {
    const json& data = shelf.data;
    ShelfAssets assets(resources);
    auto& ui = canvas.AddComponent<ShelfUI>();
    ui.m_readerLanguages = ReadLanguages(shelf);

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

    // Two languages keep the toggle; any other number gets a button each.
    if (ui.m_readerLanguages.size() == 2)
        BuildLanguageToggle(canvas, data, assets, shelf.bundle.get(), resources, ui);
    else
        BuildLanguagePicker(canvas, data, assets, shelf.bundle.get(), resources, ui);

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

    // Created before the data is read, so the scene has its controller even when there is nothing
    // to show.
    auto& manager = scene.CreateGameObject("ShelfManager").AddComponent<ShelfManager>();
    auto data = LoadShelfData(scene.engine());
    // The line above says what is missing; the controller stays inert without a word of its own.
    if (!data) {
        manager.SetEnabled(false);
        return;
    }

    auto& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Catches what the JSON library throws for wrong types and missing elements; any other
    // exception passes through to the caller.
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

// Only stores the builder under the scene's name; nothing is built here.
void RegisterShelfScene(engine::Engine& engine) {
    engine.RegisterScene(ShelfManager::kShelfSceneName, BuildShelfScene);
}
