#pragma once

#include "engine/text/FontChain.h"

#include <optional>
#include <string_view>

namespace engine {

// How a language is written: its script (ISO 15924) and the direction of its lines.
struct LanguageScript {
    std::string_view script;
    TextDirection direction = TextDirection::LeftToRight;

    bool operator==(const LanguageScript&) const = default;
};

// The writing of a language by its BCP 47 tag ("ar", "am-ET", "sr-Latn", "pa-Arab"): a script
// subtag wins over the language's usual script. None for a language the table does not know.
std::optional<LanguageScript> ScriptOfLanguage(std::string_view languageTag);

} // namespace engine
