#include "book/BookDiagnostics.h"

#include <array>
#include <utility>

namespace {

BookDiagnostics::Listener& CurrentListener() {
    static BookDiagnostics::Listener listener;
    return listener;
}

// "name[12]" at the start of `text`: its length, or 0.
std::size_t IndexedNameLength(std::string_view text, std::string_view name) {
    // The shortest match adds three characters, as in "pages[0]". Both "pages[]" and "pages[x]"
    // give 0, so At passes only digits to stoi.
    if (text.substr(0, name.size()) != name || text.size() < name.size() + 3 || text[name.size()] != '[')
        return 0;
    const std::size_t close = text.find(']', name.size());
    if (close == std::string_view::npos || close == name.size() + 1) return 0;
    for (std::size_t i = name.size() + 1; i < close; ++i)
        if (text[i] < '0' || text[i] > '9') return 0;
    return close + 1;
}

} // namespace

// "pages[12].texts[3].text" gives page 12, record "texts[3]" and field "text"; a path that does
// not start with a page stays whole in field.
BookProblem BookProblem::At(engine::LogLevel level, std::string book, std::string_view path,
                            std::string message) {
    BookProblem problem{level, std::move(book), std::nullopt, {}, {}, std::move(message)};
    auto skipDot = [&path] {
        if (!path.empty() && path.front() == '.') path.remove_prefix(1);
    };
    if (const std::size_t length = IndexedNameLength(path, "pages")) {
        // "pages[12]" has length 9: skipping the 6 characters of "pages[" and taking 9 - 7 = 2
        // leaves "12".
        problem.page = std::stoi(std::string(path.substr(6, length - 7)));
        path.remove_prefix(length);
        skipDot();
        static constexpr std::array<std::string_view, 4> kLists{"gameObjects", "texts", "timestamps",
                                                                "triggers"};
        for (std::string_view list : kLists)
            if (const std::size_t recordLength = IndexedNameLength(path, list)) {
                problem.record = std::string(path.substr(0, recordLength));
                path.remove_prefix(recordLength);
                skipDot();
                break;
            }
    }
    problem.field = std::string(path);
    return problem;
}

// Parts that are not set vanish with their separators, so a full line reads "book, page 12,
// texts[3].text: message".
std::string BookProblem::Line() const {
    std::string where = book;
    if (page) where += ", page " + std::to_string(*page);
    std::string key = record;
    if (!field.empty()) key += (key.empty() ? "" : ".") + field;
    if (!key.empty()) where += ", " + key;
    return where + ": " + message;
}

void BookDiagnostics::Report(const BookProblem& problem) {
    // The book, its keys and its texts are the bundle's: the line carries them escaped and cut.
    engine::Log::Write(problem.level, engine::Format("{0}", problem.Line()));
    if (const Listener& listener = CurrentListener()) listener(problem);
}

// Returns the previous listener so that the caller can put it back; an empty one turns the calls
// off.
BookDiagnostics::Listener BookDiagnostics::SetListener(Listener listener) {
    return std::exchange(CurrentListener(), std::move(listener));
}
