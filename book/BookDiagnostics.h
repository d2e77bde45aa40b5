#pragma once

#include "engine/log/Log.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A mistake in a book description that the page loader works around, said where it is: the book,
// the page, the record and the key.
struct BookProblem {
    engine::LogLevel level{engine::LogLevel::Warning};
    std::string book;        // the description's asset name, "kiki_en.json"
    std::optional<int> page; // position in the book's pages; none for the book as a whole
    std::string record;      // "gameObjects[1]", "triggers[2]"; empty for the page itself
    std::string field;       // "imageName", "Params.AnimationName"
    std::string message;

    // A problem at a key path of the description ("pages[2].triggers[1].Params.duration"), cut
    // into page, record and field: the lists of a page (gameObjects, texts, timestamps, triggers)
    // give the record, the rest is the field.
    static BookProblem At(engine::LogLevel level, std::string book, std::string_view path,
                          std::string message);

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
