// picturebook-check: checks the book descriptions of a bundle without a window.
#include "engine/storage/Paths.h"
#include "tools/book-check/BookChecker.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

// Fills the settings from the command line, resolves the resource folder and returns what
// BookChecker::Run returns as the exit status.
int main(int argc, char** argv) {
    CLI::App app{"Checks every book description of a bundle: what its text says, then what the reader says "
                 "when it builds every page headless.",
                 "picturebook-check"};
    app.footer("Exit status: 0 when no errors were found, 1 with errors, 2 when the bundle cannot be read.");
    // The options are bound to these variables by reference and written while parse runs. The two
    // optionals stay none, and the format stays Text, unless their option is given.
    std::filesystem::path bundle;
    std::optional<std::string> book;
    std::optional<std::filesystem::path> resources;
    BookChecker::Format format = BookChecker::Format::Text;
    app.add_option("BUNDLE", bundle, "the bundle file")->required()->type_name("BUNDLE");
    app.add_option("--book", book,
                   "check only the book NAME (its description is text/<name in lower case>.json)")
        ->type_name("NAME");
    // The transformer swaps the word typed for the enum value found here. A word without an entry,
    // such as "yaml", fails the parse and so ends with status 2.
    const std::map<std::string, BookChecker::Format> formats{{"text", BookChecker::Format::Text},
                                                             {"json", BookChecker::Format::Json}};
    app.add_option("--format", format, "text (one line each) or json (one array)")
        ->transform(CLI::CheckedTransformer(formats))
        ->type_name("text|json");
    app.add_option("--resources", resources,
                   "the reader's built-in resources (default: $PICTUREBOOK_RESOURCES, else Resources next to "
                   "the program)")
        ->type_name("DIR");
    // CLI11 throws for --help as well as for bad arguments; app.exit prints the fitting text and
    // returns 0 for help.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for help is no failure; bad arguments mean the bundle was never read.
        return app.exit(error) == 0 ? 0 : 2;
    }
    // This has to follow the parse, which fills the optional passed as resources.
    const engine::Paths paths = engine::Paths::Resolve(
        {.appName = "picturebook", .environmentPrefix = "PICTUREBOOK", .resources = resources});
    return BookChecker::Run(bundle, {.book = book, .resources = paths.resources}, format, std::cout,
                            std::cerr);
}
