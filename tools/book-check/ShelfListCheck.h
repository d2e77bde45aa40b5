#pragma once

#include "tools/book-check/CheckFinding.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class AssetBundle;
}

// Checks a bundle's own shelf list (text/shelf.json): it must be a JSON object; its reader
// languages must each have a code and a name of their own, a direction "ltr" or "rtl", and the
// font and picture they name in the bundle; and every book it lists must name one of those
// languages (the built-in English and Swahili when neither the list nor the built-in one gives
// any) and a book description the bundle holds.
class ShelfListCheck {
public:
    ShelfListCheck() = delete;

    static constexpr const char* kAssetName = "shelf.json";

    // `builtInList` is the built-in resources' shelf list, whose languages stand when the bundle's
    // list gives none; `resources` their folder, where a picture the bundle lacks may be.
    static void Check(const std::string& text, engine::AssetBundle& bundle,
                      const std::optional<std::string>& builtInList, const std::filesystem::path& resources,
                      CheckFindings& out);
};
