#include "tools/book-check/CheckFinding.h"

#include "book/BookDiagnostics.h"

#include <algorithm>

namespace {

std::optional<std::string> Present(std::string text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

} // namespace

CheckFinding CheckFinding::At(engine::LogLevel level, std::string book, std::string_view path,
                              std::string message) {
    BookProblem place = BookProblem::At(level, std::move(book), path, std::move(message));
    return {level,
            std::move(place.book),
            place.page,
            Present(std::move(place.record)),
            Present(std::move(place.field)),
            std::move(place.message)};
}

CheckFinding CheckFinding::Of(const BookProblem& problem) {
    return {problem.level,           problem.book,           problem.page,
            Present(problem.record), Present(problem.field), problem.message};
}

std::string CheckFinding::Line() const {
    std::string line = std::string(engine::LogLevelName(level)) + ": " + book;
    if (page) line += ", page " + std::to_string(*page);
    std::string key = record.value_or("");
    // The dot is added only between two parts: "triggers[1]" and "Params.duration" give
    // "triggers[1].Params.duration", while a field without a record stands alone.
    if (field) key += (key.empty() ? "" : ".") + *field;
    if (!key.empty()) line += ", " + key;
    return line + ": " + message;
}

bool CheckFinding::ToldIn(const std::vector<CheckFinding>& others) const {
    if (!field && !record) return false;
    return std::any_of(others.begin(), others.end(), [&](const CheckFinding& f) {
        if (f.book != book || f.page != page) return false;
        if (record && f.record != record) return false;
        if (!field) return true;
        return f.field && f.field->rfind(*field, 0) == 0;
    });
}
