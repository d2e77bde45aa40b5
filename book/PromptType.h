#pragma once

#include <string>

namespace Vellora::Performance {

// What set a performance off. The integers are stored in book descriptions: never renumber.
enum class PromptType : int {
    Click = 0,
    PairedClick = 1,
    OnPageLoad = 2,
    Collision = 3,
    AutoPlay = 4,
};

// The member name ("PairedClick"); a value outside the enumeration prints as its number.
inline std::string ToText(PromptType value) {
    switch (value) {
    case PromptType::Click:
        return "Click";
    case PromptType::PairedClick:
        return "PairedClick";
    case PromptType::OnPageLoad:
        return "OnPageLoad";
    case PromptType::Collision:
        return "Collision";
    case PromptType::AutoPlay:
        return "AutoPlay";
    }
    return std::to_string(static_cast<int>(value));
}

} // namespace Vellora::Performance
