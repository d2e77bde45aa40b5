#include "engine/ui/UiComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

using nlohmann::json;

glm::vec4 Color(const json& value) {
    // The size is checked before indexing, because operator[] on a const json array does no bounds
    // check. The numbers are passed on without clamping, and whole numbers such as [0, 0, 0, 1]
    // convert to float.
    if (!value.is_array() || value.size() != 4) throw std::invalid_argument("a colour is [r, g, b, a]");
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

TextAnchor Anchor(const json& value) {
    // The position in this table becomes the enum value, so the order must match TextAnchor
    // exactly. "MiddleRight" is found at index 5, which the fraction helpers read as row 5 / 3 = 1
    // and column 5 % 3 = 2.
    static const std::array<const char*, 9> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
    const auto name = value.get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<TextAnchor>(i);
    throw std::invalid_argument("unknown alignment \"" + name + "\"");
}

// Names match exactly, case included: "preferredSize" throws rather than falling back to
// Unconstrained.
ContentSizeFitter::FitMode Fit(const json& value) {
    const auto name = value.get<std::string>();
    if (name == "Unconstrained") return ContentSizeFitter::FitMode::Unconstrained;
    if (name == "MinSize") return ContentSizeFitter::FitMode::MinSize;
    if (name == "PreferredSize") return ContentSizeFitter::FitMode::PreferredSize;
    throw std::invalid_argument("unknown fit mode \"" + name + "\"");
}

// Sets what Text and Image have in common; their configurers call it before reading their own
// fields.
void ConfigureGraphic(Graphic& graphic, const json& fields) {
    if (fields.contains("color")) graphic.color = Color(fields.at("color"));
    if (fields.contains("raycastTarget")) graphic.raycastTarget = fields.at("raycastTarget").get<bool>();
}

void ConfigureGroup(HorizontalOrVerticalLayoutGroup& group, const json& fields) {
    if (auto it = fields.find("padding"); it != fields.end()) {
        // All four sides must be given, since a shorter list is refused before the group's padding
        // is touched. [4, 6, 8, 10] means 4 left, 6 right, 8 top and 10 bottom.
        if (!it->is_array() || it->size() != 4)
            throw std::invalid_argument("padding is [left, right, top, bottom]");
        group.padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                         (*it)[3].get<float>()};
    }
    if (fields.contains("spacing")) group.spacing = fields.at("spacing").get<float>();
    if (fields.contains("childAlignment")) group.childAlignment = Anchor(fields.at("childAlignment"));
    // Takes the member by reference, so one lambda serves all the switches. get<bool> accepts just
    // true or false: a 1 in the JSON throws.
    auto flag = [&fields](const char* name, bool& field) {
        if (fields.contains(name)) field = fields.at(name).get<bool>();
    };
    flag("childControlWidth", group.childControlWidth);
    flag("childControlHeight", group.childControlHeight);
    flag("childForceExpandWidth", group.childForceExpandWidth);
    flag("childForceExpandHeight", group.childForceExpandHeight);
    flag("childScaleWidth", group.childScaleWidth);
    flag("childScaleHeight", group.childScaleHeight);
}

} // namespace

void RegisterUiComponentTypes() {
    static const bool registered = [] {
        ComponentRegistry::Register<Canvas>("Canvas");
        ComponentRegistry::Register<Text>("Text");
        ComponentRegistry::Register<Image>("Image");
        ComponentRegistry::Register<Button>("Button");
        ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
        ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        ComponentRegistry::Register<EventSystem>("EventSystem");

        ComponentRegistry::SetConfigurer("Canvas", [](Component& c, const json& fields) {
            auto& canvas = static_cast<Canvas&>(c);
            if (fields.contains("sortingOrder")) canvas.sortingOrder = fields.at("sortingOrder").get<int>();
        });
        ComponentRegistry::SetConfigurer("Text", [](Component& c, const json& fields) {
            auto& text = static_cast<Text&>(c);
            ConfigureGraphic(text, fields);
            if (fields.contains("text")) text.text = fields.at("text").get<std::string>();
            if (fields.contains("fontSize")) text.fontSize = fields.at("fontSize").get<int>();
            if (fields.contains("alignment")) text.alignment = Anchor(fields.at("alignment"));
            if (fields.contains("font")) text.fontPath = fields.at("font").get<std::string>();
            if (fields.contains("fallbackFonts"))
                text.fallbackFonts = fields.at("fallbackFonts").get<std::vector<std::string>>();
            if (fields.contains("script")) text.script = fields.at("script").get<std::string>();
            if (fields.contains("direction"))
                text.direction = ParseTextDirection(fields.at("direction").get<std::string>())
                                     .value_or(TextDirection::LeftToRight);
        });
        ComponentRegistry::SetConfigurer("Image", [](Component& c, const json& fields) {
            auto& image = static_cast<Image&>(c);
            ConfigureGraphic(image, fields);
            if (fields.contains("preserveAspect"))
                image.preserveAspect = fields.at("preserveAspect").get<bool>();
        });
        ComponentRegistry::SetConfigurer("Button", [](Component& c, const json& fields) {
            if (fields.contains("interactable"))
                static_cast<Button&>(c).interactable = fields.at("interactable").get<bool>();
        });
        ComponentRegistry::SetConfigurer("ContentSizeFitter", [](Component& c, const json& fields) {
            auto& fitter = static_cast<ContentSizeFitter&>(c);
            if (fields.contains("horizontalFit")) fitter.horizontalFit = Fit(fields.at("horizontalFit"));
            if (fields.contains("verticalFit")) fitter.verticalFit = Fit(fields.at("verticalFit"));
        });
        for (const char* group : {"VerticalLayoutGroup", "HorizontalLayoutGroup"})
            ComponentRegistry::SetConfigurer(group, [](Component& c, const json& fields) {
                ConfigureGroup(static_cast<HorizontalOrVerticalLayoutGroup&>(c), fields);
            });
        return true;
    }();
    (void)registered;
}

} // namespace engine
