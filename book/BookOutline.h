#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Where the pages of a book description lie in its text, found by following only its strings and
// brackets: a long book's pages are parsed one by one when they are first needed, not all when
// the book is opened (nlohmann's own pass over every value of a 10,000-page book takes 0.2 s).
// Nothing inside a page is checked here; parsing the page does that.
class BookOutline {
public:
    // One value of the text: the bytes [begin, end). `lastToken` is where the last string or number
    // before it begins: a parse failure at the value's first token quotes the text from there.
    struct Span {
        std::size_t begin{0};
        std::size_t end{0};
        std::size_t lastToken{0};
    };

    // The "pages" array of the root object: its brackets and its entries. None when the text is no
    // object with one plain "pages" key whose value is an array of well-bracketed values, within
    // the nesting limit, with nothing after the object: such a text is parsed whole, as before, so
    // that its failure is told exactly as ever.
    struct Pages {
        std::size_t open{0};  // the '['
        std::size_t close{0}; // the ']'
        std::vector<Span> entries;
    };

    BookOutline() = delete;

    static std::optional<Pages> Find(std::string_view text);
    // The number of entries Find would give, none kept: an edition's page count.
    static std::optional<std::size_t> CountPages(std::string_view text);

private:
    // Find's walk; the entries go to `entries` when it is given, and are counted either way.
    static bool Walk(std::string_view text, Pages& pages, std::vector<Span>* entries, std::size_t& count);
};
