#pragma once

#include "book/PageClass.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pages of a book, in reading order. A book opened from its text holds each page as its part
// of the text and maps it to its records when it is first asked for, so that a long book opens in
// the time of its first page; a page once mapped is kept (records are shared, and a change made at
// run time lasts until the book is read again).
class BookPages {
public:
    // Maps page `index` from the text: its record (null for a null page), or why it cannot.
    using PageMapper = std::function<engine::Result<std::shared_ptr<PageClass>>(std::size_t index)>;

    BookPages() = default;
    // Pages mapped already.
    BookPages(std::vector<std::shared_ptr<PageClass>> pages);
    // `count` pages that `mapper` maps when each is first asked for.
    BookPages(std::size_t count, PageMapper mapper);

    std::size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    // Page i's record, mapped now when it was not yet; null for a null page and for one that cannot
    // be mapped (Failure says why). i must be below size().
    const std::shared_ptr<PageClass>& operator[](std::size_t i) const;
    // The same, with std::out_of_range past the last page.
    const std::shared_ptr<PageClass>& at(std::size_t i) const;
    void push_back(std::shared_ptr<PageClass> page);

    // Whether page i has been mapped (or was given mapped).
    bool IsMapped(std::size_t i) const { return m_pages[i].mapped; }
    // Why page i could not be mapped; none when it could or was not asked for yet.
    std::optional<std::string> Failure(std::size_t i) const;

private:
    // Small, as a book may have a great many pages.
    struct Page {
        std::shared_ptr<PageClass> record;
        bool mapped{true};
    };

    mutable std::vector<Page> m_pages;
    mutable std::map<std::size_t, std::string> m_failures;
    PageMapper m_mapper;
};
