#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "support/BookStage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Book scenes that lack one of the parts the page script attachment links to.
struct Parts {
    bool stanzaManager = true;
    bool gameManagerObject = true;
    bool gameManagerComponent = true;
};

class SceneScriptAttachmentTest : public testsupport::BookStage,
                                  public ::testing::WithParamInterface<std::pair<Parts, std::string>> {
protected:
    void Open(Parts parts) {
        const nlohmann::json book = {{"id", 1}, {"pages", {{{"script", "GSManager"}}}}};
        auto build = [parts](engine::Scene& scene) {
            testsupport::AddMainCamera(scene);
            if (parts.gameManagerObject) {
                auto& object = scene.CreateGameObject("GameManager");
                if (parts.gameManagerComponent) object.AddComponent<GGameManager>();
            }
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            auto& loader = canvas.AddComponent<LoadAssetFromJSON>();
            if (parts.stanzaManager) loader.stanzaManager = &canvas.AddComponent<GStanzaManager>();
        };
        BookStage::Open(testsupport::TestBundle(), book, {.registerScene = [build](engine::Engine& engine) {
                            engine.RegisterScene("book", build);
                        }});
    }
};

TEST_P(SceneScriptAttachmentTest, TheManagerExistsButStopsLinkingAtTheMissingPart) {
    const auto& [parts, line] = GetParam();
    Open(parts);
    EXPECT_TRUE(log.Contains(line)) << line;
    engine::GameObject* object = driver->engine.Find("SceneManager0");
    ASSERT_NE(object, nullptr);
    auto* manager = object->GetComponent<GSManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->gameManager);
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
