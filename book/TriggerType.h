#pragma once

#include <string>

// What a trigger makes its actor do. Stored as integers in book descriptions; there is no 0 and no
// 3, and a value outside the enumeration is kept as read (it wires nothing).
enum class TriggerType : int {
    Activate = 1,
    Deactivate = 2,
    FadeIn = 4,
    FadeOut = 5,
    Navigation = 6,
    Animation = 7,
    Highlight = 8,
    Move = 9,
    Rotate = 10,
    Scale = 11,
};

// The member name; a value outside the enumeration prints as its number.
inline std::string ToText(TriggerType value) {
    switch (value) {
    case TriggerType::Activate:
        return "Activate";
    case TriggerType::Deactivate:
        return "Deactivate";
    case TriggerType::FadeIn:
        return "FadeIn";
    case TriggerType::FadeOut:
        return "FadeOut";
    case TriggerType::Navigation:
        return "Navigation";
    case TriggerType::Animation:
        return "Animation";
    case TriggerType::Highlight:
        return "Highlight";
    case TriggerType::Move:
        return "Move";
    case TriggerType::Rotate:
        return "Rotate";
    case TriggerType::Scale:
        return "Scale";
    }
    return std::to_string(static_cast<int>(value));
}
