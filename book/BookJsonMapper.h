#pragma once

#include "book/StoryBookJson.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

// Fills the book description records and the trigger parameter records from JSON text, field by
// field as RecordFields lists them.
//
// Reading rules: keys match field names exactly (case-sensitive); an absent key leaves the
// field's initial value; an absent string, array or nested record stays absent (a JSON null reads
// as absent too), an empty one is present and empty; unknown keys and keys of in-memory-only
// fields are ignored. A value of the wrong type fails the whole text, and the message names the
// key path ("pages[2].gameObjects[0].posX: ...") or, for text that is not JSON, the byte offset.
class BookJsonMapper {
public:
    BookJsonMapper() = delete;

    // The root record, or the failure saying what and where.
    static engine::Result<StoryBookJson> ParseStoryBook(std::string_view text);
    // The same, handing the tree the records were read from to `alsoRead` once they are read, so
    // that a check of the text walks it without parsing it again. Not called on a failure.
    static engine::Result<StoryBookJson>
    ParseStoryBook(std::string_view text, const std::function<void(const nlohmann::json&)>& alsoRead);

    // What a reader that opens a book is told of each page when it maps it: its index, the tree it
    // was read from, and its record (null for a null page).
    using PageRead = std::function<void(std::size_t index, const nlohmann::json& page, PageClass* record)>;
    // The root record of a book to read, whose pages are mapped when each is first asked for: the
    // text is kept, and only the part around the pages is parsed now. `rootRead` is handed that
    // part's tree (its "pages" an empty array) once it is read; `pageRead` each page's when the page
    // is mapped. A page that cannot be mapped reads as null, BookPages::Failure saying why, with
    // the words ParseStoryBook would have used for it. A text whose pages cannot be told apart
    // without parsing it is parsed whole, its pages handed to `pageRead` at once.
    static engine::Result<StoryBookJson>
    OpenStoryBook(std::shared_ptr<const std::string> text,
                  const std::function<void(const nlohmann::json&)>& rootRead, PageRead pageRead);

    // A trigger's `Params` text as the record `Record` (one of MoveParams, ScaleParams,
    // RotateParams, HighlightParams, SpriteAnimationParams, NavigationParams, or their bases).
    // A failure when the text is absent, empty, not a JSON object or of the wrong shape; such a
    // trigger is skipped by its caller without a message, so the failure's text is only for tools
    // and tests.
    template <typename Record>
    static engine::Result<Record> ParseParams(const std::optional<std::string>& text);
};

namespace Vellora::Performance {
class PerformanceParams;
class TweenActorParams;
class MoveParams;
class ScaleParams;
class RotateParams;
class HighlightParams;
class SpriteAnimationParams;
} // namespace Vellora::Performance
class NavigationParams;

extern template engine::Result<Vellora::Performance::PerformanceParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::TweenActorParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::MoveParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::ScaleParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::RotateParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::HighlightParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<Vellora::Performance::SpriteAnimationParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
extern template engine::Result<NavigationParams>
BookJsonMapper::ParseParams(const std::optional<std::string>&);
