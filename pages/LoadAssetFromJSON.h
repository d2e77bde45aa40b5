#pragma once

#include "book/BookOutline.h"
#include "book/StoryBookJson.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scheduling/Coroutine.h"
#include "engine/text/FontChain.h"
#include "engine/time/DateTime.h"
#include "performance/PageTurner.h"
#include "performance/PictureLoader.h"
#include "session/ReadingSession.h"
#include "shelf/ReaderLanguageRecord.h"

#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class GQuibGraphic;
class GQuibText;
class GSManager;
class GStanzaManager;
class StanzaObject;

// The book scene's page loader, on the canvas object "Canvas". Opens the book chosen on the shelf
// (ShelfManager's hand-over fields), builds each page from the book description in a fixed order
// of steps, tears it down again on a page turn and keeps the page history for "back".
//
// It owns the scene objects of the page on screen (the three object lists). The steps of page
// building live in their own source files (LoadAssetFromJSON<Step>.cpp); each returns early with
// its own log line and the next step still runs.
class LoadAssetFromJSON : public engine::Component, public PageTurner, public PictureLoader {
public:
    // The open book; replaced by every LoadStoryData.
    static std::shared_ptr<StoryBookJson>& storyBookJson() { return ReadingSession::Current().storyBookJson; }
    // Index of the page on screen.
    static int& pageNumber() { return ReadingSession::Current().pageNumber; }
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
    static std::optional<std::string>& sceneScript() { return ReadingSession::Current().sceneScript; }
    static float& startingX() { return ReadingSession::Current().startingX; }
    static float& startingY() { return ReadingSession::Current().startingY; }
    const float minWordSpace = 30;
    const float minLineSpace = 25;
    // When the page on screen was entered; the zero date-time until the first page is built.
    engine::DateTime inTime;

    // At creation: opens the book bundle when no book scene opened it yet, then the book.
    void Awake() override;
    // Copies the layout start and font size from the open book.
    void Start() override;
    // The back key: on page 0 it goes home; in every case it then goes back in the history.
    void Update() override;

    // Parses the selected book description and builds page 0.
    void LoadStoryData() override;
    // Turns to page i_nPageNumber: reports the turn and the section left, tears the old page down
    // and builds the new one. i_rcGameObject is what asked for the turn (its name is the label).
    void LoadPage(int i_nPageNumber, engine::GameObject* i_rcGameObject = nullptr) override;
    // True when a book is open and i_nPageNumber is one of its pages.
    bool ValidatePageNumber(int i_nPageNumber) const;
    void ResetArrowsForPage(int i_nPageNumber);
    void setPageTurnLeftArrowActive(bool i_active);
    void setPageTurnRightArrowActive(bool i_active);
    // Pushes the page on screen onto the history (a navigation does this before it turns).
    void RecordPageHistory() override;
    // Forward and back, each reported as the arrow that goes that way.
    void LoadNextPage();
    void LoadPreviousPage();
    // The open book turns its pages from right to left (`pageTurn` "rtl"): the left arrow goes
    // forward and the right one back.
    bool TurnsRightToLeft() const;
    // What an arrow does: the right one goes forward, unless the book turns from right to left.
    void RightArrowClick();
    void LeftArrowClick();
    // Destroys the page's actors and stanzas (the words go with their stanzas) and clears the lists.
    void EmptyPage() override;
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
    // Fills the allowed invokers of one prompt's parameters and, for PairedClick, pairs the
    // trigger's word and actor invokers with the performing actor.
    void UpdateInvokers(Vellora::Performance::PerformanceParams& i_rcParams,
                        Vellora::Performance::PromptType i_ePrompt,
                        const std::optional<std::vector<std::shared_ptr<PerformanceInvoker>>>& i_InvokerData,
                        const std::vector<engine::Ref<engine::GameObject>>& i_InvokingObjects,
                        GQuibGraphic* i_rcQuibGraphic);

    // Page graphics. One actor from one record of the page's gameObjects, appended to
    // quibGraphicObjects; the actor keeps the record itself.
    void CreateGameObject(const std::shared_ptr<GameObjectClass>& gameObjectData);
    bool ValidateQuibGraphicObject(int i_nObjectNumber) const;
    // A copy of the bundle's template `name` at the top of the scene, registered nowhere.
    void LoadAssetFromBundle(const std::string& name);
    // Loads the bundle sprite i_strName; it is applied to nothing.
    static void LoadAssetImage(GQuibGraphic* i_rcObject, const std::string& i_strName);
    // The tween operations' reset: LoadAssetImage for the actor's graphic.
    void LoadActorPicture(engine::GameObject* actor, const std::string& name) override;
    // Places the actor and fills its sprite array with "<startName>-<n>", n from startindex + 1 to
    // endindex + 1 (empty when endindex < startindex).
    static void LoadAssetImages(GQuibGraphic* quibGraphic, const std::string& startName, int startindex,
                                int endindex, int startx, int starty, int startz);

    // Stanza layout. A stanza from the built-in template under the canvas, or null (logged).
    StanzaObject* CreateStanza(float x, float y);
    // One word object per space-separated piece of the stanza's text, then the stanza is placed.
    void TokenizeStanza(StanzaObject* i_stanzaObject);
    // A word whose left edge sits at x; advances `width` by its width and the word gap.
    GQuibText* CreateText(StanzaObject* parent, float x, float y, const std::string& textToPrint,
                          int fontSize, glm::vec4 textColor);
    // Custom position, or centred on the canvas at startingY.
    void alignText(float length, StanzaObject* parent);
    // The words of the page being built run from the right (their fonts' direction).
    bool WritesRightToLeft() const;
    bool ValidateQuibTextObject(int i_nObjectNumber) const;

    // Page audio. The book bundle's clip of that name; null for an unknown name (no line) or an
    // empty one (a warning).
    std::shared_ptr<engine::AudioClip> LoadAudioAsset(const std::string& assetName);

    // A mistake of the page on screen that building works around: one line naming the book, the
    // page and the key (BookDiagnostics). `record` is "gameObjects[1]" or empty for the page.
    void ReportBookProblem(const std::string& record, const std::string& field,
                           const std::string& message) const;
    // The name the lines about the open book give it: its description's asset name.
    std::string BookAssetName() const;

    // How long a book scene without a book stays before it goes back to the shelf.
    static constexpr int kSecondsBeforeShelf = 2;

private:
    // The colour of the page's words: its own fontColor, else the book's, else black. A value that
    // is no colour is one warning (the book's once per book) and is passed over.
    glm::vec4 PageTextColor(const PageClass& page);
    // The fonts the words are drawn with, each glyph from the first that has it: the book's own
    // (its fontFamily, a font of the bundle), its language's on the shelf list, then Andika; shaped
    // in the script of the book's language, from the right when the shelf list's language or the
    // language itself is written so. A fontFamily the bundle lacks is one warning per book.
    engine::FontChain WordFonts();
    // One warning for a word with code points no font of the chain draws: they would be boxes.
    void ReportMissingGlyphs(const std::string& record, const std::string& word) const;
    // Timestamps that go back, end before they start or spell the star mark wrongly (BookDiagnostics).
    void ReportTimingMistakes(const std::vector<std::shared_ptr<TimeStampClass>>& timestamps) const;
    // The book's editions on the shelf with another number of pages (BookChecks).
    void ReportEditionMistakes() const;
    // A `pageTurn` that is neither "ltr" nor "rtl": one warning, and the right arrow goes forward.
    void ReportPageTurnMistake() const;
    engine::GameObject* ForwardArrow() const;
    engine::GameObject* BackArrow() const;
    // Maps the page on screen from the book's text when it is first shown; one that cannot be read
    // is told once and shows nothing.
    void ReadPageRecords();
    engine::Coroutine LoadYourAsyncScene(std::vector<std::string> scenes);
    // When the selected book cannot be opened: nothing of any book stays shown or reachable, and
    // the child is taken back to the shelf after a moment instead of being left on an empty page.
    void CloseBookAndReturnToShelf();
    engine::Coroutine ReturnToShelf();
    // The scene manager of the page being built ("SceneManager<page>"), looked up by name once per
    // page rather than once per actor: a scene-wide search each time.
    GSManager* PageSceneManager();

    // Where the bundle comes by parts (a browser): a page is built once its entries are here. True
    // when they are; else the turn waits, and UpdateFetches builds it once they are.
    bool PageEntriesHere(int i_nPageNumber, engine::GameObject* i_rcGameObject);
    void UpdateFetches();
    engine::Coroutine WaitForPageEntries();
    // Where each page's description lies in the book's text, for the names of what the page shows
    // and plays; a page's names are read from its own part of the text when first needed, so that
    // a long book opens as lazily as its pages are mapped.
    void ReadPageAssetNames(std::shared_ptr<const std::string> i_pBookText);
    // Every string of page `i_nPage`'s description (none past the last page).
    const std::vector<std::string>& PageAssetNames(std::size_t i_nPage);
    // Starts decoding the page's pictures and its narration beside the page's building, which then
    // waits only for what is left of them.
    void DecodePageAhead();

    struct PendingTurn {
        int page = 0;
        engine::Ref<engine::GameObject> invoker;
    };
    std::shared_ptr<const std::string> m_pBookText;
    std::vector<BookOutline::Span> m_raPageSpans;
    std::vector<std::optional<std::vector<std::string>>> m_rastrPageAssetNames;
    std::optional<PendingTurn> m_pendingTurn;
    // Pages whose entries have been asked for in the background, one more each frame.
    std::size_t m_nPagesFetchedAhead = 0;
    bool m_bWaitingForEntries = false;

    // The asset name of the open book's description ("kiki_en.json"), for the lines about it.
    std::string m_strBookFileName;
    engine::Transform* canvasTransform = nullptr;
    int noOfPages = 0;
    int j = 0;
    float width = 0;
    float fontSize = 0;
    float startingXText = 0;
    float startingYText = 0;
    float height = 30;
    // The colour of the words of the page being built, and the book whose fontColor was checked.
    glm::vec4 m_vTextColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::weak_ptr<const StoryBookJson> m_rcTextColorBook;
    // The fonts of the words of the page being built, and the book whose fontFamily was checked.
    engine::FontChain m_textFonts;
    std::weak_ptr<const StoryBookJson> m_rcTextFontBook;
    // What each word already looked at lacks in the fonts it was looked at with: a page visited
    // again gives the same lines without asking the fonts again. At most the book's own words.
    mutable engine::FontChain m_glyphsCheckedWith;
    mutable std::unordered_map<std::string, std::vector<char32_t>> m_missingGlyphs;
    // What the bundle's shelf list says of the open book's language (its font, its direction).
    std::optional<ReaderLanguageRecord> m_bookLanguageOnShelf;
    // What PageSceneManager found, and for which page; it reads as empty once that manager is gone.
    int m_nSceneManagerPage = -1;
    engine::Ref<GSManager> m_rcPageSceneManager;
};
