#pragma once

#include "book/BookDiagnostics.h"
#include "book/PageClass.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetCatalog;
class ObjectTemplate;
} // namespace engine

// Mistakes of a book that the page loader meets as it builds a page and picturebook-check looks
// for over the whole bundle, each checked here once: the reader's line and the checker's finding
// are the same words at the same place. `book` is the description's asset name, `page` its
// position in the book.
class BookChecks {
public:
    BookChecks() = delete;

    // Trigger `trigger` names no actor of the page's `actors` as the one that performs.
    static std::optional<BookProblem> PerformingActor(const std::string& book, int page, std::size_t trigger,
                                                      int sceneObjectId, std::size_t actors);
    // A navigation of trigger `trigger` goes to a page the book's `pages` do not have.
    static std::optional<BookProblem> NavigationTarget(const std::string& book, int page, std::size_t trigger,
                                                       int target, std::size_t pages);
    // Words timed to end after the page's narration clip, `clipSeconds` long, does.
    static std::vector<BookProblem> WordsPastClip(const std::string& book, int page, const PageClass& record,
                                                  double clipSeconds);
    // What actor `actor`'s object template (named `imageName` in `catalog`) shows nothing for: a
    // picture or material it names that the bundle does not hold or cannot read, and keys that no
    // object template has.
    static std::vector<BookProblem> ActorTemplate(const std::string& book, int page, int actor,
                                                  const std::string& imageName,
                                                  const engine::ObjectTemplate& objectTemplate,
                                                  const engine::AssetCatalog& catalog);

    // The shelf's levels, each with one book per reader language: the editions of one book. From
    // the book bundle's own shelf list when it gives "levels", else from the built-in one; an
    // empty array when neither can be read.
    static nlohmann::json ShelfLevels(const std::optional<std::string>& bundleList,
                                      const std::optional<std::string>& builtInList);
    // The pages of a book description's text, as the reader tells them apart when it opens the
    // book (BookOutline), else read no further than that; none when it is no readable book.
    static std::optional<std::size_t> PageCount(std::string_view description);
    // The editions of `book` on the shelf that have another number of pages than its `pages`: in
    // the first level that offers it, the book the shelf takes for each other reader language (so
    // at most one per language is read). `pagesOf` gives an edition's number by its asset name.
    static std::vector<BookProblem>
    EditionPages(const std::string& book, std::size_t pages, const nlohmann::json& levels,
                 const std::function<std::optional<std::size_t>(const std::string& book)>& pagesOf);
};
