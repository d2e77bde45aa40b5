#pragma once

#include "book/StoryBookJson.h"
#include "tools/book-check/CheckFinding.h"

#include <string>

namespace engine {
class AssetBundle;
}

// Checks what the records of a parsed book description refer to: pictures, animations and sounds
// in the bundle, actors and words by index, pages by number, page scripts by name, and the Params
// of each trigger for its type; and what they say about timing: one timestamp per word, in order,
// within the narration clip. A problem the bundle logs while an asset is loaded for the check is a
// finding at the key that names the asset.
class BookReferenceCheck {
public:
    BookReferenceCheck() = delete;

    static void Check(const StoryBookJson& story, engine::AssetBundle& bundle, const std::string& book,
                      CheckFindings& out);
};
