#pragma once

#include "tools/book-check/CheckFinding.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class AssetBundle;
}

// Builds every page of a book in the reader's own book scene, headless, and makes a finding of
// every warning and error line written meanwhile, at the page it came with; lines the loader
// writes about the book's mistakes (BookDiagnostics) also carry their record and key. Each page
// as drawn is measured too: words whose colour hardly stands out from the picture under them
// (StanzaContrastCheck).
//
// It sets the reader's process-wide hand-over fields while it works and clears them afterwards.
class BookBuildCheck {
public:
    // The reader's built-in resources come from `resources`; usage data goes to a folder of its own
    // that is removed again.
    BookBuildCheck(std::shared_ptr<engine::AssetBundle> bundle, const std::filesystem::path& resources);
    ~BookBuildCheck();
    BookBuildCheck(const BookBuildCheck&) = delete;
    BookBuildCheck& operator=(const BookBuildCheck&) = delete;

    // `book` is the description's asset name ("kiki_en.json").
    void Check(const std::string& book, CheckFindings& out);

private:
    struct Stage;
    std::unique_ptr<Stage> m_stage;
};
