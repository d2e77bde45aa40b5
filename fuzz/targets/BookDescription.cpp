// The book description mapper: any text either maps to the book records or fails with a reason,
// and a book opened for reading, its pages mapped one by one, fails in the same words.
#include "book/BookJsonMapper.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// What the whole parse says first: a page that cannot be parsed before one with a value of the
// wrong kind, as it parses the whole text before it maps any of it.
std::string FailureOfPages(const StoryBookJson& book) {
    std::optional<std::string> notJson, wrongKind;
    for (std::size_t i = 0; book.pages && i < book.pages->size(); ++i) {
        if ((*book.pages)[i] || !book.pages->Failure(i)) continue;
        const std::string why = *book.pages->Failure(i);
        // A mapping failure names the key path; anything else (not JSON, too deep, a number too
        // large) stops the parse itself.
        const bool parse = why.rfind("pages[", 0) != 0 || why.find(": expected ") == std::string::npos;
        auto& first = parse ? notJson : wrongKind;
        if (!first) first = why;
    }
    return notJson ? *notJson : wrongKind.value_or("");
}

} // namespace

PICTUREBOOK_FUZZ_TARGET(BookDescription) {
    fuzz::Quiet();
    const std::string text(fuzz::TextOf(data, size));
    auto book = BookJsonMapper::ParseStoryBook(text);
    if (!book && book.error().empty()) __builtin_trap(); // a failure always says why
    auto opened = BookJsonMapper::OpenStoryBook(std::make_shared<const std::string>(text), nullptr, nullptr);
    if ((opened ? FailureOfPages(*opened) : opened.error()) != book.error()) __builtin_trap();
    return 0;
}
