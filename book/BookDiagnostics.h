#pragma once

#include "engine/log/Log.h"

#include <functional>
#include <string>

// A mistake in a book description that the page loader works around while it builds a page, said
// where it is: the book, the page, the record and the key.
struct BookProblem {
    engine::LogLevel level{engine::LogLevel::Warning};
    std::string book;   // the description's asset name, "kiki_en.json"
    int page{0};        // position in the book's pages
    std::string record; // "gameObjects[1]", "triggers[2]"; empty for the page itself
    std::string field;  // "imageName", "Params.AnimationName"
    std::string message;

    // The log line: "kiki_en.json, page 2, gameObjects[1].imageName: <message>".
    std::string Line() const;
};

// Writes book problems to the log, and hands each to a listener when one is installed, so that a
// checker gets them with their place rather than as text.
class BookDiagnostics {
public:
    using Listener = std::function<void(const BookProblem&)>;

    BookDiagnostics() = delete;

    static void Report(const BookProblem& problem);
    // Installs `listener` (none to remove it) and returns the one it replaces.
    static Listener SetListener(Listener listener);
};
