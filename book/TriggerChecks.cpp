#include "book/TriggerChecks.h"

#include <algorithm>

using Vellora::Performance::PromptType;

std::vector<TriggerFinding> TriggerChecks::Prompts(const TriggerClass& trigger) {
    std::vector<TriggerFinding> found;
    const WiredAs wiredAs = WiredAsOf(trigger.type);
    if (wiredAs != WiredAs::Animation && wiredAs != WiredAs::Tween) return found;
    if (!trigger.prompts || trigger.prompts->empty()) {
        found.push_back({"prompts", "no prompts, so nothing sets the trigger off", engine::LogLevel::Error});
        return found;
    }
    for (std::size_t i = 0; i < trigger.prompts->size(); ++i) {
        const PromptType prompt = (*trigger.prompts)[i];
        const int value = static_cast<int>(prompt);
        const std::string field = "prompts[" + std::to_string(i) + "]";
        if (value < 0 || value > 4)
            found.push_back(
                {field, std::to_string(value) + " is no prompt: it never comes", engine::LogLevel::Error});
        else if (prompt != PromptType::Click && prompt != PromptType::PairedClick)
            found.push_back({field, Vellora::Performance::ToText(prompt) +
                                        " is never sent to an actor: this performance never runs"});
    }
    return found;
}

std::optional<TriggerFinding> TriggerChecks::InvokerType(std::size_t index,
                                                         const PerformanceInvoker& invoker) {
    const int kind = static_cast<int>(invoker.invokerType);
    if (kind == 0 || kind == 1) return std::nullopt;
    return TriggerFinding{"invokers[" + std::to_string(index) + "].invokerType",
                          std::to_string(kind) +
                              " is no invoker type (0 a word, 1 an actor): it is looked up as an actor "
                              "and pairs nothing",
                          engine::LogLevel::Error};
}

std::optional<TriggerFinding>
TriggerChecks::Animation(const std::string& actorName, bool hasAnimations,
                         const std::optional<std::vector<std::string>>& animations,
                         const std::string& animationName) {
    if (!hasAnimations)
        return TriggerFinding{"sceneObjectId",
                              "the actor \"" + actorName +
                                  "\" has no Animations, so this animation trigger is skipped",
                              engine::LogLevel::Error};
    if (animations && std::find(animations->begin(), animations->end(), animationName) != animations->end())
        return std::nullopt;
    return TriggerFinding{"Params.AnimationName",
                          "\"" + animationName + "\" is none of the Animations of the actor \"" + actorName +
                              "\"; the animation never plays",
                          engine::LogLevel::Error};
}
