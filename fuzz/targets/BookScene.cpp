// The book scene on a fuzzed book description: the demo bundle's templates, materials and
// animations beside it (its pictures and sounds stood in for by small ones), every page built in
// turn, drawn, narrated and tapped at a few places.
#include "app/BookScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/storage/AtomicFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "pages/LoadAssetFromJSON.h"
#include "session/ReadingSession.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kMostPages = 12; // a page turn costs the same each time: a few show what there is

// The demo bundle folder as the build wrote it, pictures and sounds replaced by small ones.
const std::map<std::string, fuzz::Bytes>& DemoEntries() {
    static const std::map<std::string, fuzz::Bytes> entries = [] {
        std::map<std::string, fuzz::Bytes> found;
        const std::filesystem::path folder = testsupport::BinaryDir() / "content/doririruvedazed";
        std::error_code ec;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ec)) {
            if (!file.is_regular_file()) continue;
            const std::string entry = file.path().lexically_relative(folder).generic_string();
            const std::string top = entry.substr(0, entry.find('/'));
            const std::filesystem::path name = file.path().filename();
            if (top == "sprites" && name.extension() != ".json")
                found["sprites/" + name.stem().string() + ".png"] = fuzz::TinyPng();
            else if (top == "audio")
                found["audio/" + name.stem().string() + ".wav"] = fuzz::TinyWav();
            else if (top != "text")
                if (auto text = engine::ReadWholeFile(file.path()))
                    found[entry] = fuzz::Bytes(text->begin(), text->end());
        }
        return found;
    }();
    return entries;
}

} // namespace

PICTUREBOOK_FUZZ_TARGET(BookScene) {
    fuzz::Quiet();
    auto entries = DemoEntries();
    entries["text/fuzz.json"] = fuzz::BytesOf(data, size);
    auto bundle = fuzz::BundleOf(entries);
    if (!bundle) return 0;
    fuzz::EmptyScratch();

    // Every input is read in a session of its own, as a new process reads one book.
    ReadingSession session;
    ShelfManager::SelectedBookFileName() = "fuzz";
    ShelfManager::AutoNarrate() = true;
    ShelfManager::LoadedAssetBundle() = bundle;
    engine::Paths paths;
    paths.resources = testsupport::SourceDir() / "resources";
    paths.streamingAssets = fuzz::Scratch() / "StreamingAssets";
    paths.persistentData = fuzz::Scratch();
    {
        engine::HeadlessDriver driver(paths);
        RegisterBookScene(driver.engine);
        driver.engine.RegisterScene(ShelfManager::kShelfSceneName, [](engine::Scene&) {});
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFrames(2);
        const int pages = LoadAssetFromJSON::storyBookJson() && LoadAssetFromJSON::storyBookJson()->pages
                              ? static_cast<int>(LoadAssetFromJSON::storyBookJson()->pages->size())
                              : 0;
        for (int page = 0; page < std::min(pages, kMostPages); ++page) {
            engine::GameObject* canvas = driver.engine.Find("Canvas");
            auto* loader = canvas ? canvas->GetComponent<LoadAssetFromJSON>() : nullptr;
            if (!loader || !LoadAssetFromJSON::storyBookJson()) break;
            if (page > 0) loader->LoadPage(page);
            driver.RunFrames(2);
            // Drawn once, as a window draws it: words and pictures cost their pixels only then.
            (void)engine::RenderToImage(driver.engine);
            for (glm::vec2 point : {glm::vec2(640, 400), glm::vec2(320, 300), glm::vec2(960, 500)})
                driver.Tap(point);
            driver.RunFor(0.5f);
        }
    }
    return 0;
}
