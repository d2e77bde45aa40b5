#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <string>

// The bookshelf controller. Its three process-wide fields are the only channel from the shelf to
// the book scene: the chosen book, the opened book bundle and the auto-narrate switch.
class ShelfManager : public engine::Component {
public:
    // Base name of the chosen book's description asset; none until the shelf selects one, empty
    // when the active level has no book in the reader language.
    static inline std::optional<std::string> SelectedBookFileName;
    // Opened once by the book scene's page loader and kept for the rest of the process.
    static inline std::shared_ptr<engine::AssetBundle> LoadedAssetBundle;
    // Every process starts with narration on; the shelf's button flips it.
    static inline bool AutoNarrate = true;
};
