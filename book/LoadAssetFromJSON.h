#pragma once

#include "analytics/DateTime.h"
#include "book/StoryBookJson.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scheduling/Coroutine.h"

#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class GStanzaManager;

// The book scene's page loader, on the canvas object "Canvas". Opens the book chosen on the shelf
// (ShelfManager's hand-over fields), builds each page from the book description in a fixed order
// of steps, tears it down again on a page turn and keeps the page history for "back".
//
// It owns the scene objects of the page on screen (the three object lists). The steps of page
// building live in their own source files (LoadAssetFromJSON<Step>.cpp); each returns early with
// its own log line and the next step still runs.
class LoadAssetFromJSON : public engine::Component {
public:
    // The open book; replaced by every LoadStoryData.
    static inline std::shared_ptr<StoryBookJson> storyBookJson;
    // Index of the page on screen.
    static inline int pageNumber = 0;
    // The stanza narration manager on this canvas; set in the scene.
    engine::Ref<GStanzaManager> stanzaManager;
    // The page's actors in creation order: position = actor index of the page's gameObjects.
    std::vector<engine::Ref<engine::GameObject>> quibGraphicObjects;
    // The page's words in creation order: position = word index of the page.
    std::vector<engine::Ref<engine::GameObject>> quibTextObjects;
    std::vector<engine::Ref<engine::GameObject>> stanzaObjects;
    // Pages left by a forward turn or a navigation, most recent on top.
    std::stack<int> m_stackPageHistory;
    float stanzaLength = 0;
    // Set in the scene; either may be absent.
    engine::Ref<engine::GameObject> PageTurnArrowRight;
    engine::Ref<engine::GameObject> PageTurnArrowLeft;
    // The `script` of the page being built.
    static inline std::optional<std::string> sceneScript;
    static inline float startingX = 0;
    static inline float startingY = 0;
    const float minWordSpace = 30;
    const float minLineSpace = 25;
    // When the page on screen was entered; the zero date-time until the first page is built.
    DateTime inTime;

    // At creation: opens the book bundle when no book scene opened it yet, then the book.
    void Awake() override;
    // Copies the layout start and font size from the open book.
    void Start() override;
    // The back key: on page 0 it goes home; in every case it then goes back in the history.
    void Update() override;

    // Parses the selected book description and builds page 0.
    void LoadStoryData();
    // Turns to page i_nPageNumber: reports the turn and the section left, tears the old page down
    // and builds the new one. i_rcGameObject is what asked for the turn (its name is the label).
    void LoadPage(int i_nPageNumber, engine::GameObject* i_rcGameObject = nullptr);
    // True when a book is open and i_nPageNumber is one of its pages.
    bool ValidatePageNumber(int i_nPageNumber) const;
    void ResetArrowsForPage(int i_nPageNumber);
    void setPageTurnLeftArrowActive(bool i_active);
    void setPageTurnRightArrowActive(bool i_active);
    // Pushes the page on screen onto the history (a navigation does this before it turns).
    void RecordPageHistory();
    void LoadNextPage();
    void LoadPreviousPage();
    // Destroys the page's actors and stanzas (the words go with their stanzas) and clears the lists.
    void EmptyPage();
    // Builds the page `pageNumber`, step by step.
    void LoadCompletePage();
    // Loads the first scene of the loaded book bundle (opening "AssetBundles/books" when none is).
    void LoadScene();

    // Steps of page building, in the order LoadCompletePage runs them.
    void LoadSceneSpecificScript();
    void LoadPageData(int i_nPageNumber);
    void LoadStanzaData();
    void LoadStanzaAudio();
    void LoadTriggers();
    void LoadAudios();
    void LoadTextHighlights();

private:
    engine::Coroutine LoadYourAsyncScene(std::vector<std::string> scenes);

    engine::Transform* canvasTransform = nullptr;
    int noOfPages = 0;
    int j = 0;
    float width = 0;
    float fontSize = 0;
    float startingXText = 0;
    float startingYText = 0;
    float height = 30;
};
