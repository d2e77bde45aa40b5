#include "tools/book-check/CheckFinding.h"

#include <array>

namespace {

// "name[12]" at the start of `text`: its length, or 0.
std::size_t IndexedNameLength(std::string_view text, std::string_view name) {
    if (text.substr(0, name.size()) != name || text.size() < name.size() + 3 || text[name.size()] != '[')
        return 0;
    const std::size_t close = text.find(']', name.size());
    if (close == std::string_view::npos || close == name.size() + 1) return 0;
    for (std::size_t i = name.size() + 1; i < close; ++i)
        if (text[i] < '0' || text[i] > '9') return 0;
    return close + 1;
}

} // namespace

CheckFinding CheckFinding::At(engine::LogLevel level, std::string book, std::string_view path,
                              std::string message) {
    CheckFinding finding{level,        std::move(book), std::nullopt,
                         std::nullopt, std::nullopt,    std::move(message)};
    std::string_view rest = path;
    if (const std::size_t length = IndexedNameLength(rest, "pages")) {
        finding.page = std::stoi(std::string(rest.substr(6, length - 7)));
        rest.remove_prefix(length);
        if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
        static constexpr std::array<std::string_view, 4> kLists{"gameObjects", "texts", "timestamps",
                                                                "triggers"};
        for (std::string_view list : kLists)
            if (const std::size_t recordLength = IndexedNameLength(rest, list)) {
                finding.record = std::string(rest.substr(0, recordLength));
                rest.remove_prefix(recordLength);
                if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
                break;
            }
    }
    if (!rest.empty()) finding.field = std::string(rest);
    return finding;
}

std::string CheckFinding::Line() const {
    std::string line = std::string(engine::LogLevelName(level)) + ": " + book;
    if (page) line += ", page " + std::to_string(*page);
    std::string key = record.value_or("");
    if (field) key += (key.empty() ? "" : ".") + *field;
    if (!key.empty()) line += ", " + key;
    return line + ": " + message;
}
