#pragma once

#include "tools/book-check/CheckFinding.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class AssetBundle;
}
class StoryBookJson;

// Names each word of a book's stanzas that holds a letter no font of the book's chain has (its
// fontFamily's font, its language's font on the shelf, the built-in Andika): the reader would
// draw an empty box for it. A warning at the stanza's text, with the code points.
class GlyphCoverageCheck {
public:
    GlyphCoverageCheck() = delete;

    // `shelfList` is the bundle's text/shelf.json, when it has one.
    static void Check(const StoryBookJson& story, const std::shared_ptr<engine::AssetBundle>& bundle,
                      const std::optional<std::string>& shelfList, const std::string& book,
                      CheckFindings& out);
};
