#pragma once

#include "engine/core/Result.h"
#include "tools/book-check/CheckFinding.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Checks every book description of a bundle (every text/<name>.json but the shelf list) without
// a window, in two passes: first what the text says (JSON and kinds with their key paths, every
// reference, each trigger's Params for its type, timestamps, star words, page scripts), then what
// the reader says when it builds every page headless. A bundle's own shelf list is checked too.
class BookChecker {
public:
    enum class Format { Text, Json };

    struct Options {
        // Only this book: its name as the shelf gives it ("Kiki_EN" is text/kiki_en.json).
        std::optional<std::string> book;
        // The reader's built-in resources (the stanza template, the word animation, the controls).
        std::filesystem::path resources;
    };

    struct Report {
        // The descriptions checked, by asset name.
        std::vector<std::string> books;
        // Book by book, those of the text before those of the build.
        CheckFindings findings;
        int Count(engine::LogLevel level) const;
    };

    // A failure, saying why, when the bundle cannot be read.
    static engine::Result<Report> Check(const std::filesystem::path& bundle, const Options& options);

    // Checks and prints the findings to `out` (text: one line each and a summary; json: one array
    // of {"level", "book", "page", "record", "field", "message"}), and why a bundle cannot be read
    // to `err`. Exit code: 0 no errors, 1 errors, 2 the bundle cannot be read.
    static int Run(const std::filesystem::path& bundle, const Options& options, Format format,
                   std::ostream& out, std::ostream& err);
};
