#pragma once

#include "engine/assets/ContentLimits.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// JSON text parsed as nlohmann's parse does, except that arrays and objects nested deeper than
// ContentLimits::kMaxJsonDepth stop the parse before the deeper values are built: every walk over
// a parsed tree (a check, a copy, a dump) may then recurse once per level.
class BoundedJson {
public:
    class TooDeep : public std::runtime_error {
    public:
        TooDeep()
            : std::runtime_error("arrays and objects are nested deeper than the limit of " +
                                 std::to_string(ContentLimits::kMaxJsonDepth) + " levels") {}
    };

    // Throws what nlohmann's parse throws, and TooDeep. `levelsAbove` counts the arrays and objects
    // around `text` when it is a part of a larger text (a value nested in it).
    template <typename Json = nlohmann::json> static Json Parse(std::string_view text, int levelsAbove = 0) {
        return Json::parse(text, [levelsAbove](int depth, typename Json::parse_event_t event, Json&) {
            const bool opens =
                event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
            if (opens && depth + levelsAbove >= ContentLimits::kMaxJsonDepth) throw TooDeep();
            return true;
        });
    }

    // Every string in a parsed tree, in document order: the names a description may give.
    static void CollectStrings(const nlohmann::json& value, std::vector<std::string>& out) {
        if (value.is_string())
            out.push_back(value.get<std::string>());
        else if (value.is_structured())
            for (const auto& item : value)
                CollectStrings(item, out);
    }
};

} // namespace engine
