#pragma once

#include <string>

// Whether a trigger invoker's id counts the page's words or its graphic actors.
enum class TriggerInvokerType : int {
    Text = 0,
    Actor = 1,
};

inline std::string ToText(TriggerInvokerType value) {
    switch (value) {
    case TriggerInvokerType::Text:
        return "Text";
    case TriggerInvokerType::Actor:
        return "Actor";
    }
    return std::to_string(static_cast<int>(value));
}
