#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/SceneScriptRegistry.h"

#include <string>

// The page scene manager: a fresh object "SceneManager<page>" under the canvas with the component
// the page's `script` names, linked both ways with the stanza manager and the dispatcher.
void LoadAssetFromJSON::LoadSceneSpecificScript() {
    // A new page gets a new manager: the one its actors look up is found again.
    m_rcPageSceneManager.reset();
    if (!ValidatePageNumber(pageNumber())) {
        engine::Log::Error("Unable to validate page index while attempting to load scene manager script.");
        return;
    }
    const auto& page = storyBookJson()->pages->at(static_cast<std::size_t>(pageNumber()));
    sceneScript() = page ? page->script : std::nullopt;
    const std::string scriptName = sceneScript().value_or("");
    if (scriptName.empty()) {
        engine::Log::Error("Unable to add Script: " + scriptName + " to the scene.");
        return;
    }
    std::unique_ptr<GSManager> created = SceneScriptRegistry::Create(scriptName);
    if (!created) {
        engine::Log::Error(
            "Scene script type: {0} does not inherit GSManager. Not adding it to scene manager", scriptName);
        return;
    }

    engine::GameObject& canvasObject = gameObject();
    engine::GameObject& managerObject =
        canvasObject.CreateChild("SceneManager" + std::to_string(pageNumber()));
    auto& manager = static_cast<GSManager&>(managerObject.AddComponent(std::move(created)));
    engine::Ref<GSManager> managerRef(&manager);

    GStanzaManager* canvasStanzaManager = canvasObject.GetComponent<GStanzaManager>();
    manager.myCanvas = canvasObject.GetComponent<engine::Canvas>();
    if (engine::GameObject* left = engine().FindWithTag("left_arrow")) manager.Lbutton = left;
    if (engine::GameObject* right = engine().FindWithTag("right_arrow")) manager.Rbutton = right;

    if (!canvasStanzaManager) {
        engine::Log::Error("Unable to get Stanza Manager component from " + canvasObject.name());
        return;
    }
    manager.stanzaManager = canvasStanzaManager;
    canvasStanzaManager->sceneManager = managerRef;

    engine::GameObject* gameManagerObject = engine().Find("GameManager");
    if (!gameManagerObject) {
        engine::Log::Error("Unable to find \"GameManager\" game object in scene while adding a scene script");
        return;
    }
    GGameManager* gameManager = gameManagerObject->GetComponent<GGameManager>();
    if (!gameManager) {
        engine::Log::Error(
            "Unable to get \"GGameManager\" component from game manager object while adding a scene script");
        return;
    }
    manager.gameManager = gameManager;
    gameManager->sceneManager = managerRef;
}
