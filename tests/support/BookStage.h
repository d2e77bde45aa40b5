#pragma once

#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "shelf/ShelfManager.h"
#include "support/MainCamera.h"
#include "support/ReaderState.h"
#include "support/RecordingAnalyticsService.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace testsupport {

// How a stage's book scene is made. By default: the camera and the canvas "Canvas" with its canvas,
// the stanza manager and the page loader, narration switched off on the shelf.
struct BookSceneSetup {
    bool dispatcher = false;      // "GameManager" with the input dispatcher, before the canvas
    bool stanzaManager = true;    // the canvas's stanza manager, linked to the loader
    bool narrationPlayer = false; // the canvas's audio player for the page narration
    bool autoNarrate = false;     // the shelf's switch
    std::filesystem::path resources = testsupport::SourceDir() / "resources";
    // Registers another book scene (the program's own, say) under `sceneName` instead.
    std::function<void(engine::Engine&)> registerScene;
    std::string sceneName = "book";
};

// A book scene on the headless backend, opened the way the shelf opens it: the bundle and the
// chosen book are handed over and the scene is loaded, which builds page 0. The reader's
// process-wide state is reset before and after.
class BookStage : public ::testing::Test {
protected:
    // A book description around its pages; every page gets the built-in scene manager script.
    static nlohmann::json Book(nlohmann::json pages, float textStartPositionY = 200, int textFontSize = 30) {
        for (auto& page : pages)
            if (page.is_object() && !page.contains("script")) page["script"] = "GSManager";
        return {{"id", 7},
                {"textStartPositionY", textStartPositionY},
                {"textFontSize", textFontSize},
                {"pages", std::move(pages)}};
    }

    // The description goes into the bundle as "book.json", the book the shelf chooses.
    void Open(TestBundle bundle, const nlohmann::json& book, BookSceneSetup setup = {}) {
        OpenBundle(bundle.Text("book.json", book.dump()).Open(), "Book", std::move(setup));
    }

    void OpenBundle(std::shared_ptr<engine::AssetBundle> bundle, const std::string& bookName,
                    BookSceneSetup setup = {}) {
        engine::RegisterEngineComponentTypes();
        RegisterRuntimeComponentTypes();
        ShelfManager::SelectedBookFileName() = bookName;
        ShelfManager::AutoNarrate() = setup.autoNarrate;
        ShelfManager::LoadedAssetBundle() = std::move(bundle);

        driver = std::make_unique<engine::HeadlessDriver>(
            engine::Paths{data.path() / "StreamingAssets", data.path(), setup.resources});
        driver->engine.RegisterScene("shelf", [this](engine::Scene&) { shelfLoaded = true; });
        if (setup.registerScene)
            setup.registerScene(driver->engine);
        else
            driver->engine.RegisterScene(setup.sceneName,
                                         [setup](engine::Scene& scene) { Build(scene, setup); });
        driver->engine.LoadSceneNow(setup.sceneName);
        canvas = driver->engine.Find("Canvas");
        loader = canvas ? canvas->GetComponent<LoadAssetFromJSON>() : nullptr;
        stanzaManager = canvas ? canvas->GetComponent<GStanzaManager>() : nullptr;
    }

    // Also between two books of one test.
    void TearDown() override {
        driver.reset();
        readerState.Renew();
    }

    engine::GameObject* Actor(std::size_t index) const { return loader->quibGraphicObjects.at(index).get(); }
    engine::GameObject* Word(std::size_t index) const { return loader->quibTextObjects.at(index).get(); }

    // First: a fresh session before anything here is made, ended after all of it is gone.
    ScopedReaderState readerState;
    engine::LogCapture log;
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
    TempFolder data;
    std::unique_ptr<engine::HeadlessDriver> driver;
    engine::GameObject* canvas = nullptr;
    LoadAssetFromJSON* loader = nullptr;
    GStanzaManager* stanzaManager = nullptr;
    bool shelfLoaded = false;

private:
    static void Build(engine::Scene& scene, const BookSceneSetup& setup) {
        AddMainCamera(scene);
        if (setup.dispatcher) scene.CreateGameObject("GameManager").AddComponent<GGameManager>();
        auto& canvasObject = scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        if (setup.narrationPlayer) canvasObject.AddComponent<engine::AudioSource>();
        GStanzaManager* stanzas =
            setup.stanzaManager ? &canvasObject.AddComponent<GStanzaManager>() : nullptr;
        canvasObject.AddComponent<LoadAssetFromJSON>().stanzaManager = stanzas;
    }
};

} // namespace testsupport
