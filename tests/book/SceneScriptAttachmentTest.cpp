#include "book/LoadAssetFromJSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "runtime/GGameManager.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "shelf/ShelfManager.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Book scenes that lack one of the parts the page script attachment links to.
struct Parts {
    bool stanzaManager = true;
    bool gameManagerObject = true;
    // Has an effect only if gameManagerObject is true, since there is otherwise nothing to add the
    // component to.
    bool gameManagerComponent = true;
};

class SceneScriptAttachmentTest : public ::testing::TestWithParam<std::pair<Parts, std::string>> {
protected:
    void TearDown() override {
        driver.reset();
        ShelfManager::LoadedAssetBundle.reset();
        ShelfManager::SelectedBookFileName.reset();
        ShelfManager::AutoNarrate = true;
        LoadAssetFromJSON::storyBookJson.reset();
        LoadAssetFromJSON::pageNumber = 0;
    }

    void Open(Parts parts) {
        engine::RegisterEngineComponentTypes();
        RegisterRuntimeComponentTypes();
        const nlohmann::json book = {{"id", 1}, {"pages", {{{"script", "GSManager"}}}}};
        ShelfManager::SelectedBookFileName = "book";
        ShelfManager::AutoNarrate = false;
        ShelfManager::LoadedAssetBundle = testsupport::TestBundle().Text("book.json", book.dump()).Open();
        engine::Paths paths;
        paths.resources = PICTUREBOOK_SOURCE_DIR "/resources";
        driver = std::make_unique<engine::HeadlessDriver>(paths);
        driver->engine.RegisterScene("book", [parts](engine::Scene& scene) {
            auto& camera = scene.CreateGameObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<engine::Camera>();
            if (parts.gameManagerObject) {
                auto& object = scene.CreateGameObject("GameManager");
                if (parts.gameManagerComponent) object.AddComponent<GGameManager>();
            }
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            auto& loader = canvas.AddComponent<LoadAssetFromJSON>();
            if (parts.stanzaManager) loader.stanzaManager = &canvas.AddComponent<GStanzaManager>();
        });
        driver->engine.LoadSceneNow("book");
    }

    engine::LogCapture log;
    std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_P(SceneScriptAttachmentTest, TheManagerExistsButStopsLinkingAtTheMissingPart) {
    const auto& [parts, line] = GetParam();
    Open(parts);
    EXPECT_TRUE(log.Contains(line)) << line;
    engine::GameObject* object = driver->engine.Find("SceneManager0");
    ASSERT_NE(object, nullptr);
    auto* manager = object->GetComponent<GSManager>();
    ASSERT_NE(manager, nullptr);
    // Holds for all three cases. In the first the game manager is complete, but linking has
    // already stopped at the stanza manager.
    EXPECT_FALSE(manager->gameManager);
    // A missing game manager does not undo the earlier link to the stanza manager.
    EXPECT_EQ(static_cast<bool>(manager->stanzaManager), parts.stanzaManager);
}

INSTANTIATE_TEST_SUITE_P(
    MissingParts, SceneScriptAttachmentTest,
    ::testing::Values(
        std::pair{Parts{false, true, true},
                  std::string("Unable to get Stanza Manager component from Canvas")},
        std::pair{
            Parts{true, false, false},
            std::string("Unable to find \"GameManager\" game object in scene while adding a scene script")},
        std::pair{
            Parts{true, true, false},
            std::string("Unable to get \"GGameManager\" component from game manager object while adding a "
                        "scene script")}));

} // namespace
