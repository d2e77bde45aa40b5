#include "tools/book-check/BookBuildCheck.h"

#include "app/ReaderScenes.h"
#include "book/BookDiagnostics.h"
#include "book/LoadAssetFromJSON.h"
#include "engine/assets/AssetBundle.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/Engine.h"
#include "shelf/ShelfManager.h"
#include "tools/book-check/StanzaContrastCheck.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Frames after a page is built: the page scene manager starts in the next one.
constexpr int kFramesPerPage = 2;

// The random number keeps processes apart and the counter keeps folders within one process apart.
std::filesystem::path NewWorkFolder() {
    static std::atomic<int> counter{0};
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() /
                  ("picturebook-check-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

// The key a line of the page loader is about, for lines that say it only in words: the record
// (when the line names a trigger by its position) and the field.
std::pair<std::optional<std::string>, std::optional<std::string>> KeyOfLoaderLine(const std::string& line) {
    auto starts = [&](std::string_view prefix) { return line.rfind(prefix, 0) == 0; };
    if (starts("Unable to find text object (") || starts("Unable to find graphic object (")) {
        // Searches from the end, since an object name earlier in the line could contain the same
        // words. The 14 is the length of "from trigger (", so a line with "from trigger (3)" gives
        // the record "triggers[3]".
        const auto at = line.rfind("from trigger (");
        if (at != std::string::npos) {
            const std::string index = line.substr(at + 14, line.find(')', at) - at - 14);
            return {"triggers[" + index + "]", std::string("invokers")};
        }
    }
    if (starts("GameObject record ") || starts("Stanza record ")) {
        // "GameObject record 2 ..." gives "gameObjects[2]": the number runs up to the next space.
        // Stanza records are placed under "texts".
        const auto number = line.find_first_of("0123456789");
        const std::string index = line.substr(number, line.find(' ', number) - number);
        return {std::string(starts("Stanza") ? "texts[" : "gameObjects[") + index + "]", std::nullopt};
    }
    if (starts("Unable to validate quib graphic object (")) return {std::nullopt, "sceneObjectId"};
    if (starts("Page triggers object is null")) return {std::nullopt, "triggers"};
    if (starts("Page Timestamps object is null")) return {std::nullopt, "timestamps"};
    if (starts("GameObjects reference is null")) return {std::nullopt, "gameObjects"};
    if (starts("Unable to add Script: ") || starts("Scene script type: ")) return {std::nullopt, "script"};
    return {std::nullopt, std::nullopt};
}

// Runs at the end of a check and again when the stage goes away, so the statics are also cleared
// after a check that was left by an exception.
void ResetHandOver() {
    ShelfManager::SelectedBookFileName.reset();
    ShelfManager::LoadedAssetBundle.reset();
    ShelfManager::AutoNarrate = true;
    LoadAssetFromJSON::storyBookJson.reset();
    LoadAssetFromJSON::pageNumber = 0;
    LoadAssetFromJSON::sceneScript.reset();
}

} // namespace

struct BookBuildCheck::Stage {
    Stage(std::shared_ptr<engine::AssetBundle> bundleToCheck, const std::filesystem::path& resources)
        : bundle(std::move(bundleToCheck)), work(NewWorkFolder()),
          driver(engine::Paths{work / "StreamingAssets", work / "data", resources}) {
        RegisterReaderScenes(driver.engine);
    }
    ~Stage() {
        ResetHandOver();
        // With an error code remove_all reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }

    std::shared_ptr<engine::AssetBundle> bundle;
    // Must stay above the driver: members are initialised in this order, and the driver's paths
    // are built from this folder.
    std::filesystem::path work;
    engine::HeadlessDriver driver;
};

BookBuildCheck::BookBuildCheck(std::shared_ptr<engine::AssetBundle> bundle,
                               const std::filesystem::path& resources)
    : m_stage(std::make_unique<Stage>(std::move(bundle), resources)) {}

// Defined here because the unique_ptr needs the complete Stage to delete it, and the header only
// declares it.
BookBuildCheck::~BookBuildCheck() = default;

void BookBuildCheck::Check(const std::string& book, CheckFindings& out) {
    engine::LogCapture log;
    std::vector<BookProblem> problems;
    auto previous =
        BookDiagnostics::SetListener([&](const BookProblem& problem) { problems.push_back(problem); });

    // What the lines since the last page say, as findings of `page`. A line that says only in
    // words what a line with its place says too ("Unable to validate quib graphic object (7)",
    // followed by its trigger's place) is that one finding.
    auto collect = [&](int page) {
        CheckFindings placed;
        for (const BookProblem& problem : problems)
            placed.push_back(CheckFinding::Of(problem));
        for (const engine::LogLine& line : log.lines) {
            if (line.level == engine::LogLevel::Info) continue;
            auto told = std::find_if(problems.begin(), problems.end(), [&](const BookProblem& problem) {
                return problem.level == line.level && problem.Line() == line.text;
            });
            if (told != problems.end()) {
                out.push_back(CheckFinding::Of(*told));
                continue;
            }
            auto [record, field] = KeyOfLoaderLine(line.text);
            CheckFinding finding{
                line.level, book, page, std::move(record), std::move(field), "the reader says: " + line.text};
            if (!finding.ToldIn(placed)) out.push_back(std::move(finding));
        }
        log.Clear();
        problems.clear();
    };

    ShelfManager::LoadedAssetBundle = m_stage->bundle;
    ShelfManager::SelectedBookFileName = book.substr(0, book.size() - std::string(".json").size());
    ShelfManager::AutoNarrate = false;
    engine::Engine& engine = m_stage->driver.engine;
    engine.LoadSceneNow(ShelfManager::kBookScenePath);
    m_stage->driver.RunFrames(kFramesPerPage);
    collect(0);

    engine::GameObject* canvas = engine.Find("Canvas");
    LoadAssetFromJSON* loader = canvas ? canvas->GetComponent<LoadAssetFromJSON>() : nullptr;
    if (loader) StanzaContrastCheck::Check(engine, *loader, book, 0, out);
    const auto story = LoadAssetFromJSON::storyBookJson;
    if (loader && story && story->pages)
        for (int page = 1; page < static_cast<int>(story->pages->size()); ++page) {
            loader->LoadPage(page);
            m_stage->driver.RunFrames(kFramesPerPage);
            collect(page);
            StanzaContrastCheck::Check(engine, *loader, book, page, out);
        }
    BookDiagnostics::SetListener(std::move(previous));
    ResetHandOver();
}
