#pragma once

#include "tools/book-check/CheckFinding.h"

#include <string>

namespace engine {
class AssetBundle;
}

// Checks a bundle's own shelf list (text/shelf.json): it must be a JSON object, and every book it
// lists must name a reader language and a book description the bundle holds.
class ShelfListCheck {
public:
    ShelfListCheck() = delete;

    static constexpr const char* kAssetName = "shelf.json";

    static void Check(const std::string& text, engine::AssetBundle& bundle, CheckFindings& out);
};
