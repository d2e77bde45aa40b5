#pragma once

#include <span>
#include <string>

// What a trigger makes its actor do. Stored as integers in book descriptions; there is no 0 and no
// 3, and a value outside the enumeration is kept as read (it wires nothing). The kinds are
// declared in TriggerKinds.def.
enum class TriggerType : int {
#define TRIGGER_KIND(name, id, sourceName, Params, wiring, paramsName) name = id,
#include "book/TriggerKinds.def"
#undef TRIGGER_KIND
};

// What the page loader makes of a kind of trigger.
enum class WiredAs {
    // Known to the format, but this reader wires nothing for it.
    Unwired,
    // One click performance on the actor, whatever the prompts say.
    Navigation,
    // A frame animation per prompt, on an actor with Animations.
    Animation,
    // A tweened performance per prompt.
    Tween,
};

// One line of TriggerKinds.def.
struct TriggerKind {
    TriggerType type;
    // The member name, as ToText prints it.
    const char* name;
    // What a book source calls it.
    const char* sourceName;
    WiredAs wiredAs;
};

inline constexpr TriggerKind kTriggerKinds[] = {
#define TRIGGER_KIND(name, id, sourceName, Params, wiring, paramsName)                                       \
    {TriggerType::name, #name, sourceName, WiredAs::wiring},
#include "book/TriggerKinds.def"
#undef TRIGGER_KIND
};

// The kind of that value, or null for a value outside the enumeration.
constexpr const TriggerKind* FindTriggerKind(TriggerType type) {
    for (const TriggerKind& kind : kTriggerKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// Unwired for a value outside the enumeration.
constexpr WiredAs WiredAsOf(TriggerType type) {
    const TriggerKind* kind = FindTriggerKind(type);
    return kind ? kind->wiredAs : WiredAs::Unwired;
}

// The member name; a value outside the enumeration prints as its number.
inline std::string ToText(TriggerType value) {
    if (const TriggerKind* kind = FindTriggerKind(value)) return kind->name;
    return std::to_string(static_cast<int>(value));
}
