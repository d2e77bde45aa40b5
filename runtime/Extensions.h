#pragma once

#include "engine/log/Log.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Component;
} // namespace engine

// Delayed invocation of a component's operation by its published name, and a small array helper.
// Only the operation's name counts: it is looked up on the component given.
class Extensions {
public:
    Extensions() = delete;

    // Runs `operation` on `component` once, `seconds` of game time from now. No component or an
    // empty name does nothing.
    static void Invoke(engine::Component* component, std::string_view operation, float seconds);
    // The same, then every `repeatSeconds` until cancelled.
    static void InvokeRepeating(engine::Component* component, std::string_view operation, float seconds,
                                float repeatSeconds);
    // Drops every pending run of that name on that component; others stay.
    static void CancelInvoke(engine::Component* component, std::string_view operation);

    // A new array without the element at `index`; `source` is left alone. An index outside the
    // array is logged and gives an unchanged copy.
    template <typename T> static std::vector<T> RemoveAt(const std::vector<T>& source, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= source.size()) {
            engine::Log::Error("RemoveAt: index {0} is outside an array of {1}", index,
                               static_cast<std::int64_t>(source.size()));
            return source;
        }
        std::vector<T> result;
        result.reserve(source.size() - 1);
        for (std::size_t i = 0; i < source.size(); ++i)
            if (i != static_cast<std::size_t>(index)) result.push_back(source[i]);
        return result;
    }
};
