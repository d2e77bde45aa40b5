#pragma once

#include "book/PerformanceInvoker.h"
#include "book/PerformanceParams.h"
#include "book/PromptType.h"
#include "book/PropertyField.h"
#include "book/TriggerType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One reaction of one graphic actor of a page.
class TriggerClass {
public:
    bool Show{false}; // in memory only
    int stanzaID{0};
    // Read as its integer, whatever it is; values outside the enumeration wire nothing.
    TriggerType type{static_cast<TriggerType>(0)};
    // One performance is registered per entry.
    std::optional<std::vector<Vellora::Performance::PromptType>> prompts;
    bool showPrompts{false}; // in memory only
    std::optional<std::vector<std::shared_ptr<PerformanceInvoker>>> invokers;
    bool showInvokers{false}; // in memory only
    float timing{0.0f};
    int animId{0};
    int timestamp{0};
    // Position in the page's gameObjects of the actor that performs.
    int sceneObjectId{0};
    int symmetricPairingId{0};
    // A JSON text with the parameter record of `type`, parsed each time the trigger is wired.
    std::optional<std::string> Params;
    std::optional<std::vector<Vellora::BookBuilder::PropertyField>> EditorFields; // in memory only
    std::shared_ptr<Vellora::Performance::PerformanceParams> PerformanceParams;   // in memory only
};
