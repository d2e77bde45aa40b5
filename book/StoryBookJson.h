#pragma once

#include "book/BookPages.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The root record of a book description. Records are shared: objects built from them keep
// references, and a change made at run time lasts until the book is parsed again.
inline constexpr const char* kPageTurnLeftToRight = "ltr";
inline constexpr const char* kPageTurnRightToLeft = "rtl";

class StoryBookJson {
public:
    // Reported to analytics when the book is opened.
    int id{0};
    // The colour of every word (FontColor), unless a page has its own; absent: black.
    std::optional<std::string> fontColor;
    float textStartPositionX{0.0f};
    // Vertical position, in canvas units, of every page's first stanza.
    float textStartPositionY{0.0f};
    int textFontSize{0};
    std::optional<std::string> storyImageFile;
    std::optional<std::string> backgroundColor;
    std::optional<std::string> arrowColor;
    std::optional<std::string> fontFamily;
    std::optional<std::string> language;
    // "rtl": the pages turn from right to left, so the left arrow goes forward; absent or "ltr":
    // the right arrow does.
    std::optional<std::string> pageTurn;
    // Word lists of every page's script, unless a page gives its own; null: the scripts' own.
    std::shared_ptr<ScriptWords> scriptWords;
    // In reading order; entries may be null when the text holds null. A book opened by the reader
    // maps each page when it is first asked for (BookPages).
    std::optional<BookPages> pages;
};
