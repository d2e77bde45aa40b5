#include "book/BookOutline.h"

#include "engine/assets/ContentLimits.h"

#include <array>
#include <cstring>

namespace {

// Follows a text from a position; every step either moves on or gives up (false).
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    std::size_t at() const { return m_at; }
    // Where the last string or number read began.
    std::size_t lastToken() const { return m_lastToken; }
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++m_at;
        }
    }

    bool Take(char c) {
        if (Peek() != c) return false;
        ++m_at;
        return true;
    }

    // A string from its opening quote; `plain` tells whether it holds no escape.
    bool String(bool* plain = nullptr) {
        const std::size_t start = m_at;
        if (!Take('"')) return false;
        m_lastToken = start;
        if (plain) *plain = true;
        for (;;) {
            const void* quote = std::memchr(m_text.data() + m_at, '"', m_text.size() - m_at);
            if (!quote) return false;
            const std::size_t end = static_cast<const char*>(quote) - m_text.data();
            std::size_t backslashes = 0;
            while (end - backslashes > m_at && m_text[end - backslashes - 1] == '\\')
                ++backslashes;
            if (plain && std::memchr(m_text.data() + m_at, '\\', end - m_at)) *plain = false;
            m_at = end + 1;
            if (backslashes % 2 == 0) return true;
        }
    }

    // One value, `depth` arrays and objects deep: brackets matched, strings skipped whole.
    bool Value(int depth) {
        const char first = Peek();
        if (first == '"') return String();
        if (first != '{' && first != '[') {
            // A number or a literal: its spelling is the page parser's to check.
            const std::size_t start = m_at;
            while (!AtEnd() && !Structural(m_text[m_at]))
                ++m_at;
            if (StartsNumber(first)) m_lastToken = start;
            return m_at > start;
        }
        std::array<char, engine::ContentLimits::kMaxJsonDepth> closers{};
        int open = 0;
        bool inScalar = false;
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c == '"') {
                inScalar = false;
                if (!String()) return false;
                continue;
            }
            const bool structural = Structural(c);
            if (!structural && !inScalar && StartsNumber(c)) m_lastToken = m_at;
            inScalar = !structural;
            ++m_at;
            if (c == '{' || c == '[') {
                // Too deep is the whole parse's to tell, with its own words.
                if (depth + open >= engine::ContentLimits::kMaxJsonDepth) return false;
                closers[static_cast<std::size_t>(open++)] = c == '{' ? '}' : ']';
            } else if (c == '}' || c == ']') {
                if (open == 0 || closers[static_cast<std::size_t>(open - 1)] != c) return false;
                if (--open == 0) return true;
            }
        }
        return false;
    }

    std::string_view Since(std::size_t start) const { return m_text.substr(start, m_at - start); }

private:
    static bool Structural(char c) { return std::strchr(",]}: \n\r\t\"{[", c) != nullptr || c == '\0'; }
    // nlohmann's lexer starts its quote of the text anew at a string or a number, not at a literal.
    static bool StartsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }

    std::string_view m_text;
    std::size_t m_at{0};
    std::size_t m_lastToken{0};
};

} // namespace

std::optional<BookOutline::Pages> BookOutline::Find(std::string_view text) {
    Pages pages;
    std::size_t count = 0;
    if (!Walk(text, pages, &pages.entries, count)) return std::nullopt;
    return pages;
}

std::optional<std::size_t> BookOutline::CountPages(std::string_view text) {
    Pages pages;
    std::size_t count = 0;
    if (!Walk(text, pages, nullptr, count)) return std::nullopt;
    return count;
}

bool BookOutline::Walk(std::string_view text, Pages& found, std::vector<Span>* entries, std::size_t& count) {
    Cursor cursor(text);
    std::optional<Pages> pages;
    cursor.SkipSpace();
    if (!cursor.Take('{')) return false;
    cursor.SkipSpace();
    if (!cursor.Take('}')) {
        for (;;) {
            cursor.SkipSpace();
            const std::size_t keyStart = cursor.at();
            bool plain = true;
            if (!cursor.String(&plain)) return false;
            // An escaped key might spell "pages" too.
            if (!plain) return false;
            const bool isPages = cursor.Since(keyStart) == "\"pages\"";
            cursor.SkipSpace();
            if (!cursor.Take(':')) return false;
            cursor.SkipSpace();
            if (isPages) {
                // A second "pages" would replace the first.
                if (pages || cursor.Peek() != '[') return false;
                pages.emplace();
                pages->open = cursor.at();
                cursor.Take('[');
                cursor.SkipSpace();
                if (cursor.Peek() != ']') {
                    for (;;) {
                        cursor.SkipSpace();
                        const std::size_t begin = cursor.at();
                        const std::size_t lastToken = cursor.lastToken();
                        if (!cursor.Value(2)) return false;
                        // A number or literal is read with the character after it, which is no
                        // longer the page's: only null (no page) is taken apart.
                        const std::string_view entry = text.substr(begin, cursor.at() - begin);
                        if (entry.front() != '{' && entry.front() != '[' && entry.front() != '"' &&
                            entry != "null")
                            return false;
                        if (entries) entries->push_back({begin, cursor.at(), lastToken});
                        ++count;
                        cursor.SkipSpace();
                        if (cursor.Take(',')) continue;
                        if (cursor.Peek() == ']') break;
                        return false;
                    }
                }
                pages->close = cursor.at();
                cursor.Take(']');
            } else if (!cursor.Value(1)) {
                return false;
            }
            cursor.SkipSpace();
            if (cursor.Take(',')) continue;
            if (cursor.Take('}')) break;
            return false;
        }
    }
    cursor.SkipSpace();
    if (!cursor.AtEnd() || !pages) return false;
    found.open = pages->open;
    found.close = pages->close;
    return true;
}
