#pragma once

#include "book/TriggerClass.h"
#include "engine/log/Log.h"

#include <optional>
#include <string>
#include <vector>

// A mistake in one trigger: the field below the trigger it is in ("prompts[1]",
// "Params.AnimationName"), what follows from it, and how bad the checker takes it to be (the page
// loader tells every one as a warning).
struct TriggerFinding {
    std::string field;
    std::string message;
    engine::LogLevel level = engine::LogLevel::Warning;
};

// The rules of a trigger that both the page loader, as it wires a page, and the checker, before a
// bundle is handed out, apply: each is decided and worded here once, so that an author reads the
// same words in the reader's log and in the checker's list.
class TriggerChecks {
public:
    TriggerChecks() = delete;

    // For a kind wired once per prompt: no prompts, a value that is no prompt, a prompt that is
    // never sent to an actor.
    static std::vector<TriggerFinding> Prompts(const TriggerClass& trigger);
    // The invoker `index`'s type when it is neither a word nor an actor.
    static std::optional<TriggerFinding> InvokerType(std::size_t index, const PerformanceInvoker& invoker);
    // For an animation: an actor without Animations, or an AnimationName that is none of them.
    static std::optional<TriggerFinding> Animation(const std::string& actorName, bool hasAnimations,
                                                   const std::optional<std::vector<std::string>>& animations,
                                                   const std::string& animationName);
};
