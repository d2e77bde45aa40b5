#include "book/BookPages.h"

#include <stdexcept>

BookPages::BookPages(std::vector<std::shared_ptr<PageClass>> pages) {
    m_pages.reserve(pages.size());
    for (auto& page : pages)
        m_pages.push_back({std::move(page), true});
}

BookPages::BookPages(std::size_t count, PageMapper mapper)
    : m_pages(count, Page{nullptr, false}), m_mapper(std::move(mapper)) {}

const std::shared_ptr<PageClass>& BookPages::operator[](std::size_t i) const {
    Page& page = m_pages[i];
    if (!page.mapped) {
        // Mapped once, whatever the outcome: a page that cannot be read stays unreadable.
        page.mapped = true;
        auto mapped = m_mapper(i);
        if (mapped)
            page.record = *std::move(mapped);
        else
            m_failures[i] = mapped.error();
    }
    return page.record;
}

const std::shared_ptr<PageClass>& BookPages::at(std::size_t i) const {
    if (i >= m_pages.size())
        throw std::out_of_range("page " + std::to_string(i) + " of " + std::to_string(m_pages.size()));
    return (*this)[i];
}

void BookPages::push_back(std::shared_ptr<PageClass> page) {
    m_pages.push_back({std::move(page), true});
}

std::optional<std::string> BookPages::Failure(std::size_t i) const {
    const auto found = m_failures.find(i);
    return found != m_failures.end() ? std::optional(found->second) : std::nullopt;
}
