#include "pages/LoadAssetFromJSON.h"

#include "analytics/AnalyticsHelper.h"
#include "book/BookChecks.h"
#include "book/BookDiagnostics.h"
#include "book/BookJsonMapper.h"
#include "book/BookKeyCheck.h"
#include "book/BookTextLimits.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/CharacterCount.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/text/FontLibrary.h"
#include "runtime/GGameManager.h"
#include "runtime/GStanzaManager.h"
#include "shelf/ReaderLanguage.h"
#include "shelf/ReaderLanguageList.h"
#include "shelf/ShelfManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

constexpr const char* kBooksBundle = "AssetBundles/books";
// A book bundle's own shelf list, whose levels pair the editions of a book.
constexpr const char* kShelfList = "shelf.json";

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The book descriptions a bundle holds, by asset name: what a mistyped book name could have meant.
std::string BookDescriptionsIn(const engine::AssetBundle& bundle) {
    std::string names;
    for (const std::string& entry : bundle.GetAllAssetNames()) {
        if (entry.rfind("text/", 0) != 0 || entry.size() < 5 ||
            entry.compare(entry.size() - 5, 5, ".json") != 0)
            continue;
        names += (names.empty() ? "" : ", ") + entry.substr(5);
    }
    return names.empty() ? "none" : names;
}

// A key the reader does not know is passed over without a word: a misspelt one ("posx") would
// otherwise go unseen.
void ReportKeysPassedOver(const std::string& assetName, const std::vector<BookKeyCheck::Finding>& findings) {
    for (const BookKeyCheck::Finding& finding : findings)
        BookDiagnostics::Report(BookProblem::At(finding.level, assetName, finding.path, finding.message));
}

// The bundle's shelf list, parsed (null when it is no JSON: the shelf reports that); none when the
// bundle has none.
std::optional<nlohmann::json> BundleShelfList(engine::AssetBundle& bundle) {
    if (!bundle.IsTextAsset(kShelfList)) return std::nullopt;
    const auto list = bundle.LoadAsset<engine::TextAsset>(kShelfList);
    nlohmann::json shelf = list ? nlohmann::json::parse(list->text, nullptr, false) : nlohmann::json();
    return shelf.is_discarded() ? nlohmann::json() : shelf;
}

// The language of an edition: the reader language its description names, else the one the shelf
// keeps in the preferences (a book opened without the shelf, or a description that names none).
// A language past the built-in two is named by the bundle's shelf list, which gave it.
std::string EditionLanguage(const StoryBookJson& book, const engine::Preferences& preferences,
                            const std::optional<nlohmann::json>& shelfList) {
    for (ReaderLanguage language : {ReaderLanguage::English, ReaderLanguage::Swahili})
        if (book.language == ReaderLanguageName(language)) return *book.language;
    const auto stored = static_cast<ReaderLanguage>(preferences.GetInt("reader_language", 0));
    if (stored == ReaderLanguage::English || stored == ReaderLanguage::Swahili || !shelfList)
        return ReaderLanguageName(stored);
    // Its mistakes are the shelf's to report.
    return ReaderLanguageList::FromShelfList(*shelfList).list.NameOf(stored);
}

// The bundle's shelf list's own record of a book's language, by its code or name; none when the
// list gives no languages of its own (the built-in two add no font or direction) or not that one.
std::optional<ReaderLanguageRecord> ShelfLanguage(const std::optional<nlohmann::json>& shelfList,
                                                  const std::optional<std::string>& language) {
    if (!language || !shelfList || !shelfList->is_object() || !shelfList->contains("languages"))
        return std::nullopt;
    // Its mistakes are the shelf's to report.
    const ReaderLanguageList languages = ReaderLanguageList::FromShelfList(*shelfList).list;
    const auto found = languages.Find(*language);
    const ReaderLanguageRecord* record = found ? languages.At(*found) : nullptr;
    return record ? std::optional<ReaderLanguageRecord>(*record) : std::nullopt;
}

} // namespace

void LoadAssetFromJSON::Awake() {
    canvasTransform = &transform();
    if (ShelfManager::LoadedAssetBundle()) {
        LoadStoryData();
        return;
    }
    engine::Log::Info("Book asset bundle is not loaded, attempting to load it...");
    try {
        auto file = engine().paths().streamingAssets / ShelfManager::kBookBundlePath;
        ShelfManager::LoadedAssetBundle() = engine::AssetBundle::LoadFromFile(file);
        if (!ShelfManager::LoadedAssetBundle())
            throw std::runtime_error("cannot open the bundle file " + file.string());
        LoadStoryData();
    } catch (const std::exception& e) {
        engine::Log::Error("Failed to load \"doririruvedazed\" asset bundle! Message: {0}", e.what());
        CloseBookAndReturnToShelf();
    }
}

void LoadAssetFromJSON::Start() {
    startingX() = 0;
    if (!storyBookJson()) {
        engine::Log::Error("Unable to set startingY and fontSize variables due to StoryBookJson being null");
        return;
    }
    startingY() = storyBookJson()->textStartPositionY;
    fontSize = static_cast<float>(storyBookJson()->textFontSize);
}

void LoadAssetFromJSON::Update() {
    UpdateFetches();
    if (!engine().input().backKeyDown()) return;
    if (pageNumber() == 0) {
        if (GGameManager* dispatcher = GGameManager::Instance()) dispatcher->MenuClick();
    }
    LoadPreviousPage();
}

void LoadAssetFromJSON::LoadStoryData() {
    const auto& selected = ShelfManager::SelectedBookFileName();
    if (!selected || selected->empty()) {
        engine::Log::Error("ShelfManager's selected book is not set. ");
        CloseBookAndReturnToShelf();
        return;
    }
    // Book file names are ASCII; other bytes of UTF-8 names stay as they are.
    const std::string assetName = engine::AsciiLower(*selected) + ".json";
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    std::shared_ptr<engine::TextAsset> asset;
    if (bundle && bundle->IsTextAsset(assetName)) asset = bundle->LoadAsset<engine::TextAsset>(assetName);
    if (!asset) {
        if (bundle)
            engine::Log::Error("The book bundle \"{0}\" has no book description \"{1}\" (text/{1}) for the "
                               "selected book \"{2}\"; the book descriptions it holds: {3}",
                               bundle->name(), assetName, *selected, BookDescriptionsIn(*bundle));
        engine::Log::Error("Unable to load selected book Json file and load the story data.");
        CloseBookAndReturnToShelf();
        return;
    }
    pageNumber() = 0;
    m_strBookFileName = assetName;
    ReadPageAssetNames(std::shared_ptr<const std::string>(asset, &asset->text));
    // The loader's own line does not say which book; this one, before it, does.
    auto unreadable = [&](const std::string& why) {
        engine::Log::Error("\"{0}\" in the book bundle \"{1}\" cannot be opened as a book: {2}", assetName,
                           bundle->name(), why);
        return std::runtime_error(why);
    };
    try {
        setPageTurnLeftArrowActive(false);
        setPageTurnRightArrowActive(true);
        // The check walks the trees the records were read from: the book's own now, its findings
        // told once the book is known to have pages, and each page's when the page is first shown.
        std::vector<BookKeyCheck::Finding> keysPassedOver;
        auto book = BookJsonMapper::OpenStoryBook(
            std::shared_ptr<const std::string>(asset, &asset->text),
            [&](const nlohmann::json& document) { keysPassedOver = BookKeyCheck::CheckBook(document); },
            [assetName](std::size_t index, const nlohmann::json& page, PageClass* record) {
                ReportKeysPassedOver(assetName, BookKeyCheck::CheckPage(page, index));
                // Before anything is built from it, or reported with it.
                if (record) BookTextLimits::ApplyToPage(*record, static_cast<int>(index), assetName);
            });
        if (!book) throw unreadable(book.error());
        storyBookJson() = std::make_shared<StoryBookJson>(*std::move(book));
        // Without pages there is no page count, and so no book to open.
        if (!storyBookJson()->pages) throw unreadable("the book description has no \"pages\"");
        noOfPages = static_cast<int>(storyBookJson()->pages->size());
        // The other pages are read when first shown; a book whose first page cannot be read has
        // nothing to show.
        if (noOfPages > 0 && !(*storyBookJson()->pages)[0])
            if (const auto why = storyBookJson()->pages->Failure(0)) throw unreadable(*why);
        ReportKeysPassedOver(assetName, keysPassedOver);
        ReportEditionMistakes();
        ReportPageTurnMistake();
        // Read on first use; registered again for each book scene, so that a bundle opened since
        // is the one whose fonts are drawn.
        engine::FontLibrary::Shared().RegisterBundleFonts(bundle);
        const std::optional<nlohmann::json> shelfList = BundleShelfList(*bundle);
        m_bookLanguageOnShelf = ShelfLanguage(shelfList, storyBookJson()->language);
        BookTextLimits::ApplyToBook(*storyBookJson(), assetName);
        AnalyticsHelper::AddBook(storyBookJson()->id);
        // The editions of a book may share its id: their events are told apart by name and language.
        AnalyticsHelper::AddBookEdition(engine::AsciiLower(*selected),
                                        EditionLanguage(*storyBookJson(), engine().preferences(), shelfList));
        LoadPage(0);
    } catch (const std::exception& e) {
        engine::Log::Error("Unable to load page. Error message: {0}", e.what());
        CloseBookAndReturnToShelf();
        return;
    }
    // A book without a first page has nothing to show either.
    if (!ValidatePageNumber(0)) CloseBookAndReturnToShelf();
}

void LoadAssetFromJSON::CloseBookAndReturnToShelf() {
    // No page of this book, nor of a book opened earlier in the run, may stay reachable.
    storyBookJson().reset();
    noOfPages = 0;
    if (engine::GameObject* sceneManager = engine().Find("SceneManager" + std::to_string(pageNumber())))
        engine::DestroyImmediate(sceneManager);
    EmptyPage();
    setPageTurnLeftArrowActive(false);
    setPageTurnRightArrowActive(false);
    engine::Log::Warning("No book could be opened: back to the shelf in {0} seconds.", kSecondsBeforeShelf);
    StartCoroutine("ReturnToShelf", ReturnToShelf());
}

engine::Coroutine LoadAssetFromJSON::ReturnToShelf() {
    co_await engine::WaitForSeconds{static_cast<float>(kSecondsBeforeShelf)};
    engine().LoadScene(ShelfManager::kShelfSceneName);
}

std::string LoadAssetFromJSON::BookAssetName() const {
    if (!m_strBookFileName.empty()) return m_strBookFileName;
    // Steps run without LoadStoryData (in tests) still name the book chosen.
    return ShelfManager::SelectedBookFileName()
               ? engine::AsciiLower(*ShelfManager::SelectedBookFileName()) + ".json"
               : std::string("(no book)");
}

void LoadAssetFromJSON::ReportBookProblem(const std::string& record, const std::string& field,
                                          const std::string& message) const {
    BookDiagnostics::Report(
        {engine::LogLevel::Warning, BookAssetName(), pageNumber(), record, field, message});
}

void LoadAssetFromJSON::ReportEditionMistakes() const {
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    if (!bundle || !storyBookJson() || !storyBookJson()->pages) return;
    auto textOf = [](const std::shared_ptr<engine::TextAsset>& asset) {
        return asset ? std::optional<std::string>(asset->text) : std::nullopt;
    };
    const std::optional<std::string> bundleList =
        bundle->IsTextAsset(kShelfList) ? textOf(bundle->LoadAsset<engine::TextAsset>(kShelfList))
                                        : std::nullopt;
    const auto levels =
        BookChecks::ShelfLevels(bundleList, textOf(engine().resources().Load<engine::TextAsset>("shelf")));
    auto pagesOf = [&](const std::string& book) -> std::optional<std::size_t> {
        if (!bundle->IsTextAsset(book)) return std::nullopt;
        const auto asset = bundle->LoadAsset<engine::TextAsset>(book);
        return asset ? BookChecks::PageCount(asset->text) : std::nullopt;
    };
    for (const BookProblem& problem :
         BookChecks::EditionPages(m_strBookFileName, storyBookJson()->pages->size(), levels, pagesOf))
        BookDiagnostics::Report(problem);
}

bool LoadAssetFromJSON::ValidatePageNumber(int i_nPageNumber) const {
    return storyBookJson() && storyBookJson()->pages && i_nPageNumber >= 0 &&
           i_nPageNumber < static_cast<int>(storyBookJson()->pages->size());
}

void LoadAssetFromJSON::ResetArrowsForPage(int i_nPageNumber) {
    const bool back = i_nPageNumber > 0;
    const bool forward = i_nPageNumber != noOfPages - 1;
    setPageTurnLeftArrowActive(TurnsRightToLeft() ? forward : back);
    setPageTurnRightArrowActive(TurnsRightToLeft() ? back : forward);
}

bool LoadAssetFromJSON::TurnsRightToLeft() const {
    return storyBookJson() && storyBookJson()->pageTurn == kPageTurnRightToLeft;
}

void LoadAssetFromJSON::ReportPageTurnMistake() const {
    const auto& turn = storyBookJson()->pageTurn;
    if (!turn || *turn == kPageTurnRightToLeft || *turn == kPageTurnLeftToRight) return;
    BookDiagnostics::Report({engine::LogLevel::Warning, BookAssetName(), std::nullopt, "", "pageTurn",
                             "\"" + std::string(engine::FirstCharacters(*turn, 24)) +
                                 "\" is neither \"ltr\" nor \"rtl\"; the right arrow goes forward"});
}

engine::GameObject* LoadAssetFromJSON::ForwardArrow() const {
    return (TurnsRightToLeft() ? PageTurnArrowLeft : PageTurnArrowRight).get();
}

engine::GameObject* LoadAssetFromJSON::BackArrow() const {
    return (TurnsRightToLeft() ? PageTurnArrowRight : PageTurnArrowLeft).get();
}

void LoadAssetFromJSON::RightArrowClick() {
    TurnsRightToLeft() ? LoadPreviousPage() : LoadNextPage();
}

void LoadAssetFromJSON::LeftArrowClick() {
    TurnsRightToLeft() ? LoadNextPage() : LoadPreviousPage();
}

void LoadAssetFromJSON::setPageTurnLeftArrowActive(bool i_active) {
    SetActive(PageTurnArrowLeft, i_active);
}

void LoadAssetFromJSON::setPageTurnRightArrowActive(bool i_active) {
    SetActive(PageTurnArrowRight, i_active);
}

void LoadAssetFromJSON::LoadPage(int i_nPageNumber, engine::GameObject* i_rcGameObject) {
    if (!ValidatePageNumber(i_nPageNumber)) {
        engine::Log::Error("You tried to navigate to page {0} which doesn't exist in this book.",
                           i_nPageNumber);
        return;
    }
    if (!PageEntriesHere(i_nPageNumber, i_rcGameObject)) return;
    if (stanzaManager) stanzaManager->CancelAutoPlay();
    ResetArrowsForPage(i_nPageNumber);

    const engine::DateTime now = engine::DateTime::Now();
    AnalyticsHelper::LogInAppTouch(
        i_rcGameObject ? i_rcGameObject->name() : std::string("Button_Page_Right_Arrow"), now.ToString());
    AnalyticsHelper::LogInAppSection(inTime.ToString(), (now - inTime).TotalSeconds());

    if (engine::GameObject* oldSceneManager = engine().Find("SceneManager" + std::to_string(pageNumber())))
        engine::DestroyImmediate(oldSceneManager);
    pageNumber() = i_nPageNumber;
    EmptyPage();
    LoadCompletePage();
}

void LoadAssetFromJSON::EmptyPage() {
    for (auto& actor : quibGraphicObjects)
        if (actor) engine::DestroyImmediate(actor.get());
    for (auto& stanza : stanzaObjects)
        if (stanza) engine::DestroyImmediate(stanza.get());
    stanzaObjects.clear();
    quibTextObjects.clear();
    quibGraphicObjects.clear();
}

void LoadAssetFromJSON::LoadCompletePage() {
    ReadPageRecords();
    DecodePageAhead();
    AnalyticsHelper::AddSection(pageNumber());
    inTime = engine::DateTime::Now();
    LoadSceneSpecificScript();
    LoadPageData(pageNumber());
    LoadStanzaData();
    LoadStanzaAudio();
    LoadTriggers();
    LoadAudios();
    LoadTextHighlights();
}

void LoadAssetFromJSON::ReadPageRecords() {
    if (!ValidatePageNumber(pageNumber())) return;
    const BookPages& pages = *storyBookJson()->pages;
    const auto index = static_cast<std::size_t>(pageNumber());
    if (pages.IsMapped(index)) return;
    if (pages[index]) return;
    const auto why = pages.Failure(index);
    if (!why) return;
    engine::Log::Error("Page {0} of \"{1}\" cannot be read, so it shows nothing: {2}", pageNumber(),
                       m_strBookFileName, *why);
    engine::Log::Error("Unable to load page. Error message: {0}", *why);
}

void LoadAssetFromJSON::RecordPageHistory() {
    if (ValidatePageNumber(pageNumber()))
        m_stackPageHistory.push(pageNumber());
    else
        engine::Log::Info("Error: We tried to push an invalid page.");
}

void LoadAssetFromJSON::LoadNextPage() {
    // A turn that waits for its page is the child's last; another tap is not a second turn.
    if (m_pendingTurn || !ValidatePageNumber(pageNumber() + 1) || !ForwardArrow()) return;
    m_stackPageHistory.push(pageNumber());
    LoadPage(pageNumber() + 1, ForwardArrow());
}

void LoadAssetFromJSON::LoadPreviousPage() {
    if (m_pendingTurn || m_stackPageHistory.empty()) return;
    const int previous = m_stackPageHistory.top();
    m_stackPageHistory.pop();
    if (ValidatePageNumber(previous) && BackArrow()) LoadPage(previous, BackArrow());
}

void LoadAssetFromJSON::LoadScene() {
    if (ShelfManager::LoadedAssetBundle()) {
        StartCoroutine("LoadYourAsyncScene",
                       LoadYourAsyncScene(ShelfManager::LoadedAssetBundle()->GetAllScenePaths()));
        return;
    }
    ShelfManager::LoadedAssetBundle() =
        engine::AssetBundle::LoadFromFile(engine().paths().streamingAssets / kBooksBundle);
    if (!ShelfManager::LoadedAssetBundle()) engine::Log::Error("Failed to load AssetBundle!");
}

engine::Coroutine LoadAssetFromJSON::LoadYourAsyncScene(std::vector<std::string> scenes) {
    if (scenes.empty()) {
        engine::Log::Error("LoadYourAsyncScene: the loaded asset bundle holds no scene.");
        co_return;
    }
    auto load = engine().LoadSceneAsync(scenes[0]);
    while (load && !load->isDone)
        co_await engine::NextFrame{};
}
