#pragma once

#include "book/StoryBookJson.h"

#include <string>

// What a book's text may cost once drawn, bounded when the book is opened: every word is drawn as
// one line of its own, every stanza is one line of words, labels and tags become object names and
// analytics labels. A value over a limit of ContentLimits is cut to it in the record itself, so
// that every reader of the records sees the same, with one warning that names the book, the page,
// the record, the key and the limit. Word counts never change: timestamps and triggers still find
// their words.
class BookTextLimits {
public:
    BookTextLimits() = delete;

    // `assetName` names the book in the warnings ("kiki_en.json").
    static void Apply(StoryBookJson& book, const std::string& assetName);
    // The book's own values only, not its pages.
    static void ApplyToBook(StoryBookJson& book, const std::string& assetName);
    // Page `index` of the book, when it is mapped.
    static void ApplyToPage(PageClass& page, int index, const std::string& assetName);
};
