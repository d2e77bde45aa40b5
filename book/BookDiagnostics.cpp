#include "book/BookDiagnostics.h"

#include <utility>

namespace {

BookDiagnostics::Listener& CurrentListener() {
    static BookDiagnostics::Listener listener;
    return listener;
}

} // namespace

std::string BookProblem::Line() const {
    std::string where = book + ", page " + std::to_string(page);
    std::string key = record;
    if (!field.empty()) key += (key.empty() ? "" : ".") + field;
    if (!key.empty()) where += ", " + key;
    return where + ": " + message;
}

void BookDiagnostics::Report(const BookProblem& problem) {
    engine::Log::Write(problem.level, problem.Line());
    if (const Listener& listener = CurrentListener()) listener(problem);
}

BookDiagnostics::Listener BookDiagnostics::SetListener(Listener listener) {
    return std::exchange(CurrentListener(), std::move(listener));
}
