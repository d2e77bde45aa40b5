/*
 * Builds a complete book scene on the headless backend for a test and takes it down again. Book
 * wraps pages into a description, and Open stores it as book.json in the bundle, sets the shelf's
 * static state, loads the scene and then fills canvas and loader. Both pointers are null before
 * the first Open, so Actor and Word need it to have run. TearDown must reset the static members,
 * or the next test would start with this one's book and page number.
 */
#pragma once

#include "book/LoadAssetFromJSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "shelf/ShelfManager.h"
#include "support/RecordingAnalyticsService.h"
#include "support/TestBundle.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// A book scene on the headless backend: a camera and the canvas "Canvas" with its canvas, stanza
// manager and page loader. Open() hands the bundle and the book over the way the shelf does and
// loads the scene, which builds page 0.
class PageBuildFixture : public ::testing::Test {
protected:
    static std::filesystem::path BuiltInResources() { return PICTUREBOOK_SOURCE_DIR "/resources"; }

    // A book description around its pages; every page gets the built-in scene manager script.
    static nlohmann::json Book(nlohmann::json pages, float textStartPositionY = 200, int textFontSize = 30) {
        // Only objects without a "script" are changed, so a page can name its own script, and a
        // null page reaches the loader as it is.
        for (auto& page : pages)
            if (page.is_object() && !page.contains("script")) page["script"] = "GSManager";
        return {{"id", 7},
                {"textStartPositionY", textStartPositionY},
                {"textFontSize", textFontSize},
                {"pages", std::move(pages)}};
    }

    void Open(testsupport::TestBundle bundle, const nlohmann::json& book,
              std::filesystem::path resources = BuiltInResources()) {
        engine::RegisterEngineComponentTypes();
        RegisterRuntimeComponentTypes();
        ShelfManager::SelectedBookFileName = "Book";
        // Kept off while a test runs; TearDown sets it back to true.
        ShelfManager::AutoNarrate = false;
        ShelfManager::LoadedAssetBundle = bundle.Text("book.json", book.dump()).Open();

        engine::Paths paths;
        paths.resources = std::move(resources);
        paths.streamingAssets = data.path() / "StreamingAssets";
        // Persistent data goes to the temporary folder, so a run leaves the source tree alone.
        paths.persistentData = data.path();
        driver = std::make_unique<engine::HeadlessDriver>(paths);
        driver->engine.RegisterScene("book", [](engine::Scene& scene) {
            auto& camera = scene.CreateGameObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<engine::Camera>();
            camera.transform().SetPosition({0, 0, -10});
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            // Created before the loader so that its address can be handed over in the next
            // statement.
            auto& stanzas = canvas.AddComponent<GStanzaManager>();
            canvas.AddComponent<LoadAssetFromJSON>().stanzaManager = &stanzas;
        });
        driver->engine.LoadSceneNow("book");
        canvas = driver->engine.Find("Canvas");
        loader = canvas->GetComponent<LoadAssetFromJSON>();
    }

    void TearDown() override {
        // The engine goes first, while the bundle and the book that its components use still
        // exist.
        driver.reset();
        ShelfManager::LoadedAssetBundle.reset();
        ShelfManager::SelectedBookFileName.reset();
        ShelfManager::AutoNarrate = true;
        LoadAssetFromJSON::storyBookJson.reset();
        LoadAssetFromJSON::pageNumber = 0;
    }

    // at() throws for a bad index instead of reading past the end of the list.
    engine::GameObject* Actor(std::size_t index) const { return loader->quibGraphicObjects.at(index).get(); }
    engine::GameObject* Word(std::size_t index) const { return loader->quibTextObjects.at(index).get(); }

    // Members are destroyed in reverse order, so the log, the analytics recorder and the folder
    // outlive the driver.
    engine::LogCapture log;
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
    testsupport::TempFolder data;
    std::unique_ptr<engine::HeadlessDriver> driver;
    // Not owned: both pointers lead into the driver's scene and are valid only while that scene
    // exists.
    engine::GameObject* canvas = nullptr;
    LoadAssetFromJSON* loader = nullptr;
};
