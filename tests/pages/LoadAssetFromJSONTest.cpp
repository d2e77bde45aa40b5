#include "pages/LoadAssetFromJSON.h"

#include "analytics/AnalyticsHelper.h"
#include "book/BookJsonMapper.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "runtime/GGameManager.h"
#include "shelf/ShelfManager.h"
#include "support/BookStage.h"
#include "support/ReaderState.h"
#include "support/RecordingAnalyticsService.h"
#include "support/TestBundle.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using engine::LogLevel;
using testsupport::TempFolder;
using testsupport::TestBundle;

constexpr const char* kZeroDateTime = "1/1/0001 12:00:00 AM";

std::string BookWithPages(int pages, int id = 77) {
    nlohmann::json book = {
        {"id", id}, {"textStartPositionY", 150}, {"textFontSize", 42}, {"pages", nlohmann::json::array()}};
    for (int p = 0; p < pages; ++p)
        book["pages"].push_back({{"pageNumber", p + 1}});
    return book.dump();
}

// A book scene with what the loader needs: the canvas with the loader and both arrows. The page
// building steps run too; the books here are bare, so those steps log what they miss.
class LoadAssetFromJSONTest : public testing::Test {
protected:
    void SetUp() override {
        ShelfManager::SelectedBookFileName() = "Book1";
        driver.engine.RegisterScene("shelf", [](engine::Scene&) {});
        driver.engine.RegisterScene("book", [this](engine::Scene& scene) {
            auto& canvas = scene.CreateGameObject("Canvas");
            loader = &canvas.AddComponent<LoadAssetFromJSON>();
            left = &scene.CreateGameObject("Button_Page_Left_Arrow");
            right = &scene.CreateGameObject("Button_Page_Right_Arrow");
            loader->PageTurnArrowLeft = left.get();
            loader->PageTurnArrowRight = right.get();
            if (withDispatcher) scene.CreateGameObject("GameManager").AddComponent<GGameManager>();
        });
    }

    void OpenBook(const std::string& description, const std::string& assetName = "book1.json") {
        ShelfManager::LoadedAssetBundle() = TestBundle().Text(assetName, description).Open();
        driver.engine.LoadSceneNow("book");
    }
    void OpenBook(int pages) { OpenBook(BookWithPages(pages)); }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const auto& event : analytics->recorder->events)
            if (auto label = event.Find("LABEL")) labels.push_back(std::get<std::string>(label->value));
        return labels;
    }
    // The loader's own error lines, apart from those of the page building steps.
    std::vector<std::string> NavigationErrors() const {
        std::vector<std::string> errors;
        for (const auto& line : log.Of(LogLevel::Error))
            if (line.rfind("You tried to navigate", 0) == 0) errors.push_back(line);
        return errors;
    }
    int History() const { return loader->m_stackPageHistory.empty() ? -1 : loader->m_stackPageHistory.top(); }

    testsupport::ScopedReaderState readerState;
    TempFolder streamingAssets;
    engine::HeadlessDriver driver{engine::Paths{streamingAssets.path(), streamingAssets / "data", {}}};
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
    engine::LogCapture log;
    LoadAssetFromJSON* loader = nullptr;
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;
    bool withDispatcher = false;
};

TEST_F(LoadAssetFromJSONTest, ThreePageBookSetsTheArrowsForTheFirstAndLastPage) {
    OpenBook(3);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 0);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    loader->LoadNextPage();
    loader->LoadNextPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    // No further page: nothing happens, nothing is pushed.
    loader->LoadNextPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    EXPECT_EQ(loader->m_stackPageHistory.size(), 2u);
    EXPECT_TRUE(NavigationErrors().empty());
}

TEST_F(LoadAssetFromJSONTest, OnePageBookHasBothArrowsInactive) {
    OpenBook(1);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
}

TEST_F(LoadAssetFromJSONTest, ZeroPageBookReportsTheBookThenTheMissingPage) {
    OpenBook(BookWithPages(0, 31));
    EXPECT_EQ(log.lines,
              (std::vector<engine::LogLine>{
                  {LogLevel::Error, "You tried to navigate to page 0 which doesn't exist in this book."},
                  {LogLevel::Warning, "No book could be opened: back to the shelf in 2 seconds."}}));
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_FALSE(driver.engine.Find("SceneManager0"));
    EXPECT_TRUE(loader->quibGraphicObjects.empty() && loader->stanzaObjects.empty());
    // The book event set the context that later events carry.
    AnalyticsHelper::LogInAppTouch(std::string("x"), std::string("t"));
    EXPECT_EQ(*analytics->recorder->events.at(0).Find("APP_ID"),
              AnalyticsParameter("APP_ID", std::int64_t{31}));
}

TEST_F(LoadAssetFromJSONTest, FirstPageBuildReportsTheRightArrowAndTheZeroEntryTime) {
    OpenBook(BookWithPages(2, 9));
    const auto& events = analytics->recorder->events;
    ASSERT_EQ(analytics->recorder->Names(), (std::vector<std::string>{"IN_APP_TOUCH", "IN_APP_SECTION"}));
    EXPECT_EQ(*events[0].Find("LABEL"), AnalyticsParameter("LABEL", "Button_Page_Right_Arrow"));
    EXPECT_EQ(*events[0].Find("APP_ID"), AnalyticsParameter("APP_ID", std::int64_t{9}));
    EXPECT_EQ(*events[1].Find("TIME_ENTER"), AnalyticsParameter("TIME_ENTER", kZeroDateTime));
    EXPECT_GT(std::get<double>(events[1].Find("TIME_SPENT")->value), 60e9); // two thousand years
    EXPECT_NE(loader->inTime, engine::DateTime());
}

TEST_F(LoadAssetFromJSONTest, PageChangeFromThreeToFourReportsThePageLeft) {
    OpenBook(6);
    loader->LoadPage(3);
    analytics->recorder->events.clear();
    engine::DateTime enteredThree = loader->inTime;
    loader->LoadNextPage();
    const auto& events = analytics->recorder->events;
    ASSERT_EQ(analytics->recorder->Names(), (std::vector<std::string>{"IN_APP_TOUCH", "IN_APP_SECTION"}));
    EXPECT_EQ(*events[0].Find("LABEL"), AnalyticsParameter("LABEL", "Button_Page_Right_Arrow"));
    EXPECT_EQ(*events[0].Find("SECTION_ID"), AnalyticsParameter("SECTION_ID", std::int64_t{3}));
    EXPECT_EQ(*events[1].Find("SECTION_ID"), AnalyticsParameter("SECTION_ID", std::int64_t{3}));
    EXPECT_EQ(*events[1].Find("TIME_ENTER"), AnalyticsParameter("TIME_ENTER", enteredThree.ToString()));
    AnalyticsHelper::LogInAppTouch(std::string("Text_a"), std::string("t"));
    EXPECT_EQ(*events.back().Find("SECTION_ID"), AnalyticsParameter("SECTION_ID", std::int64_t{4}));
}

TEST_F(LoadAssetFromJSONTest, RightArrowThenBackReturnsAndEmptiesTheHistory) {
    OpenBook(3);
    loader->LoadPage(1);
    EXPECT_TRUE(loader->m_stackPageHistory.empty());
    loader->LoadNextPage();
    EXPECT_EQ(History(), 1);
    analytics->recorder->events.clear();
    loader->LoadPreviousPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 1);
    EXPECT_TRUE(loader->m_stackPageHistory.empty());
    EXPECT_EQ(Labels().at(0), "Button_Page_Left_Arrow");
    // Going back with an empty history does nothing.
    loader->LoadPreviousPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 1);
}

TEST_F(LoadAssetFromJSONTest, JumpFromTwoToSevenGoesBackToTwo) {
    OpenBook(8);
    loader->LoadPage(2);
    engine::GameObject& actor = driver.engine.activeScene()->CreateGameObject("Door");
    // What a navigation performance does.
    loader->RecordPageHistory();
    loader->LoadPage(7, &actor);
    EXPECT_EQ(Labels().back(), "Door");
    loader->LoadPreviousPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    // Forward after back goes on by number.
    loader->LoadNextPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 3);
}

TEST_F(LoadAssetFromJSONTest, BackKeyOnPageZeroGoesHomeOnce) {
    withDispatcher = true;
    OpenBook(3);
    analytics->recorder->events.clear();
    driver.PressBack();
    driver.RunFrames(1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Button_Home"}));
    EXPECT_EQ(driver.engine.activeScene()->name(), "shelf");
}

TEST_F(LoadAssetFromJSONTest, BackKeyOnPageThreeWithNoHistoryDoesNothing) {
    withDispatcher = true;
    OpenBook(5);
    loader->LoadPage(3);
    analytics->recorder->events.clear();
    driver.PressBack();
    driver.RunFrames(1);
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 3);
    EXPECT_EQ(driver.engine.activeScene()->name(), "book");
}

TEST_F(LoadAssetFromJSONTest, BackKeyGoesBackInTheHistory) {
    OpenBook(3);
    loader->LoadNextPage();
    driver.PressBack();
    driver.RunFrames(1);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 0);
}

TEST_F(LoadAssetFromJSONTest, TurningAPageRemovesTheOldPage) {
    OpenBook(3);
    engine::Scene& scene = *driver.engine.activeScene();
    engine::Ref<engine::GameObject> actor = &scene.CreateGameObject("Cat");
    engine::Ref<engine::GameObject> stanza = &scene.CreateGameObject("Stanza");
    engine::Ref<engine::GameObject> word = &stanza->CreateChild("Text_cat");
    loader->quibGraphicObjects.push_back(actor);
    loader->stanzaObjects.push_back(stanza);
    loader->quibTextObjects.push_back(word);
    // The page script step names the page's scene manager object so.
    engine::Ref<engine::GameObject> sceneManager = driver.engine.Find("SceneManager0");
    if (!sceneManager) sceneManager = &scene.CreateGameObject("SceneManager0");
    loader->LoadNextPage();
    EXPECT_FALSE(actor);
    EXPECT_FALSE(stanza);
    EXPECT_FALSE(word);
    EXPECT_FALSE(sceneManager);
    EXPECT_FALSE(driver.engine.Find("SceneManager0"));
    for (const auto& list : {loader->quibGraphicObjects, loader->stanzaObjects, loader->quibTextObjects})
        for (const auto& object : list)
            EXPECT_NE(object, actor.get());
}

TEST_F(LoadAssetFromJSONTest, StartCopiesTheLayoutStartFromTheBook) {
    OpenBook(2);
    LoadAssetFromJSON::startingX() = 5;
    driver.RunFrames(1);
    EXPECT_EQ(LoadAssetFromJSON::startingX(), 0.0f);
    EXPECT_EQ(LoadAssetFromJSON::startingY(), 150.0f);
}

TEST_F(LoadAssetFromJSONTest, OpensTheBookBundleFromTheStreamingAssetsFolder) {
    std::filesystem::create_directories(streamingAssets / "AssetBundles");
    TestBundle()
        .Text("book1.json", BookWithPages(2))
        .WriteZip(streamingAssets / "AssetBundles" / "doririruvedazed");
    driver.engine.LoadSceneNow("book");
    EXPECT_TRUE(log.Contains("Book asset bundle is not loaded, attempting to load it..."));
    ASSERT_TRUE(ShelfManager::LoadedAssetBundle());
    ASSERT_TRUE(LoadAssetFromJSON::storyBookJson());
    EXPECT_EQ(LoadAssetFromJSON::storyBookJson()->pages->size(), 2u);
    EXPECT_TRUE(right->activeSelf());
}

// Pages are read from the book's text when first shown: a long book opens with its first page
// read, turns to its last one, and tells a page's mistakes when that page is shown.
TEST_F(LoadAssetFromJSONTest, ALongBookReadsEachPageWhenItIsFirstShown) {
    constexpr int kPages = 10000;
    nlohmann::json book = nlohmann::json::parse(BookWithPages(kPages));
    book["pages"][5000]["scirpt"] = "GSManager";
    book["pages"][kPages - 1]["scirpt"] = "GSManager";
    OpenBook(book.dump());
    const BookPages& pages = *LoadAssetFromJSON::storyBookJson()->pages;
    ASSERT_EQ(pages.size(), std::size_t{kPages});
    auto mapped = [&] {
        int count = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            count += pages.IsMapped(i) ? 1 : 0;
        return count;
    };
    auto told = [&](const std::string& path) {
        for (const auto& line : log.Of(LogLevel::Warning))
            if (line.find(path) != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(mapped(), 1);
    EXPECT_FALSE(told("scirpt"));

    loader->LoadPage(kPages - 1);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), kPages - 1);
    ASSERT_TRUE(pages[kPages - 1]);
    EXPECT_EQ(pages[kPages - 1]->pageNumber, kPages);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_EQ(mapped(), 2);
    EXPECT_TRUE(told("page 9999") && told("scirpt"));
    EXPECT_FALSE(told("page 5000"));
    EXPECT_TRUE(NavigationErrors().empty());
}

// A page that cannot be read is told when it is first shown, shows nothing, and leaves the rest
// of the book as it was.
TEST_F(LoadAssetFromJSONTest, APageThatCannotBeReadShowsNothingAndTheBookGoesOn) {
    OpenBook(R"({"pages":[{"pageNumber":1},{"gameObjects":[{"posX":"a"}]},{"pageNumber":3}]})");
    for (const auto& line : log.Of(LogLevel::Error))
        EXPECT_EQ(line.find("pages[1]"), std::string::npos) << line;
    log.Clear();
    loader->LoadNextPage();
    const std::string why = "pages[1].gameObjects[0].posX: expected a number, found string \"a\"";
    const auto errors = log.Of(LogLevel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "Page 1 of \"book1.json\" cannot be read, so it shows nothing: " + why),
              1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unable to load page. Error message: " + why), 1);
    EXPECT_TRUE(loader->quibGraphicObjects.empty());
    loader->LoadNextPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    ASSERT_TRUE(LoadAssetFromJSON::storyBookJson());
    EXPECT_EQ((*LoadAssetFromJSON::storyBookJson()->pages)[2]->pageNumber, 3);
}

struct FailureCase {
    const char* name;
    std::optional<std::string> selected;
    std::optional<std::string> assetName; // none: no bundle at all
    std::string description;
    std::string error;
    // The start of the line before it, which names the book and the bundle; empty when there is none.
    std::string bookLine = "";
};

class LoaderFailures : public LoadAssetFromJSONTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoaderFailures, LogTheirLineShowNoBookAndReturnToTheShelf) {
    const auto& c = GetParam();
    // A book opened earlier in the run must not come back in its place.
    LoadAssetFromJSON::storyBookJson() =
        std::make_shared<StoryBookJson>(*BookJsonMapper::ParseStoryBook(BookWithPages(3)));
    ShelfManager::SelectedBookFileName() = c.selected;
    if (c.assetName)
        ShelfManager::LoadedAssetBundle() = TestBundle().Text(*c.assetName, c.description).Open();
    driver.engine.LoadSceneNow("book");
    auto errors = log.Of(LogLevel::Error);
    // Opening a missing bundle file also logs the bundle's own line.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().rfind(c.error, 0), 0u) << errors.back();
    if (!c.bookLine.empty()) {
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors.front().rfind(c.bookLine, 0), 0u) << errors.front();
    } else {
        EXPECT_LE(errors.size(), c.assetName ? 1u : 2u);
    }
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_FALSE(driver.engine.Find("SceneManager0"));
    EXPECT_FALSE(LoadAssetFromJSON::storyBookJson());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    loader->LoadNextPage();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 0) << "the arrow turned to a page of the earlier book";

    EXPECT_EQ(log.Of(LogLevel::Warning),
              std::vector<std::string>{"No book could be opened: back to the shelf in 2 seconds."});
    driver.RunFor(1.9f);
    EXPECT_EQ(driver.engine.activeScene()->name(), "book");
    driver.RunFor(0.2f);
    EXPECT_EQ(driver.engine.activeScene()->name(), "shelf");
}

INSTANTIATE_TEST_SUITE_P(
    Book, LoaderFailures,
    testing::Values(
        FailureCase{"NoSelectedBook", std::nullopt, "book1.json", BookWithPages(1),
                    "ShelfManager's selected book is not set. "},
        FailureCase{"EmptySelectedBook", "", "book1.json", BookWithPages(1),
                    "ShelfManager's selected book is not set. "},
        FailureCase{
            "NoSuchAsset", "Book2", "book1.json", BookWithPages(1),
            "Unable to load selected book Json file and load the story data.",
            "The book bundle \"test-bundle\" has no book description \"book2.json\" (text/book2.json) for "
            "the selected book \"Book2\"; the book descriptions it holds: book1.json"},
        FailureCase{
            "NameIsLowerCasedFirst", "Book1", "Book1.json", BookWithPages(1),
            "Unable to load selected book Json file and load the story data.",
            "The book bundle \"test-bundle\" has no book description \"book1.json\" (text/book1.json) for "
            "the selected book \"Book1\"; the book descriptions it holds: Book1.json"},
        FailureCase{
            "NotJson", "Book1", "book1.json", "{\"pages\": [",
            "Unable to load page. Error message: not valid JSON at byte 12",
            "\"book1.json\" in the book bundle \"test-bundle\" cannot be opened as a book: not valid JSON at "
            "byte 12"},
        FailureCase{"WrongShape", "Book1", "book1.json", R"({"pages":[{"gameObjects":[{"posX":"a"}]}]})",
                    "Unable to load page. Error message: pages[0].gameObjects[0].posX: expected a number",
                    "\"book1.json\" in the book bundle \"test-bundle\" cannot be opened as a book: "
                    "pages[0].gameObjects[0].posX: expected a number, found string \"a\""},
        FailureCase{"NoPages", "Book1", "book1.json", R"({"id":4})",
                    "Unable to load page. Error message: the book description has no \"pages\"",
                    "\"book1.json\" in the book bundle \"test-bundle\" cannot be opened as a book: the book "
                    "description has no \"pages\""},
        FailureCase{"NoBundleFile", "Book1", std::nullopt, "",
                    "Failed to load \"doririruvedazed\" asset bundle! Message: "}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LoadAssetFromJSONTest, StartWithoutABookLogsItsError) {
    ShelfManager::SelectedBookFileName() = std::nullopt;
    OpenBook(1);
    log.Clear();
    driver.RunFrames(1);
    EXPECT_EQ(log.Of(LogLevel::Error),
              (std::vector<std::string>{
                  "Unable to set startingY and fontSize variables due to StoryBookJson being null"}));
}

TEST_F(LoadAssetFromJSONTest, OutOfRangePagesAndPushesChangeNothing) {
    OpenBook(3);
    analytics->recorder->events.clear();
    log.Clear();
    loader->LoadPage(3);
    loader->LoadPage(-1);
    EXPECT_EQ(
        log.Of(LogLevel::Error),
        (std::vector<std::string>{"You tried to navigate to page 3 which doesn't exist in this book.",
                                  "You tried to navigate to page -1 which doesn't exist in this book."}));
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 0);
    EXPECT_TRUE(analytics->recorder->events.empty());

    LoadAssetFromJSON::pageNumber() = 9;
    loader->RecordPageHistory();
    EXPECT_TRUE(loader->m_stackPageHistory.empty());
    EXPECT_TRUE(log.Contains("Error: We tried to push an invalid page."));
}

TEST_F(LoadAssetFromJSONTest, LoadSceneWithoutABundleOrBooksFileFails) {
    OpenBook(1);
    ShelfManager::LoadedAssetBundle() = nullptr;
    loader->LoadScene();
    EXPECT_TRUE(log.Contains("Failed to load AssetBundle!"));
}

TEST_F(LoadAssetFromJSONTest, LoadSceneLoadsTheBundlesFirstScene) {
    driver.engine.RegisterScene("Books/Other", [](engine::Scene& scene) { scene.CreateGameObject("Other"); });
    ShelfManager::LoadedAssetBundle() =
        TestBundle().Text("book1.json", BookWithPages(1)).Scene("Books/Other").Open();
    driver.engine.LoadSceneNow("book");
    loader->LoadScene();
    for (int i = 0; i < 5 && driver.engine.activeScene()->name() != "Books/Other"; ++i)
        driver.RunFrames(1);
    EXPECT_EQ(driver.engine.activeScene()->name(), "Books/Other");
}

} // namespace

namespace {

// A three-page book that turns one way or the other, and what each arrow does on it.
struct TurnCase {
    const char* name;
    std::optional<std::string> pageTurn;
    bool rightGoesForward;
    const char* warning;
};

class PageTurnDirection : public LoadAssetFromJSONTest, public testing::WithParamInterface<TurnCase> {};

} // namespace

TEST_P(PageTurnDirection, TheArrowThatGoesForwardShowsUntilTheLastPage) {
    nlohmann::json book = nlohmann::json::parse(BookWithPages(3));
    if (GetParam().pageTurn) book["pageTurn"] = *GetParam().pageTurn;
    OpenBook(book.dump());
    const bool rightForward = GetParam().rightGoesForward;
    auto& forward = rightForward ? right : left;
    auto& back = rightForward ? left : right;
    auto pressForward = [&] { rightForward ? loader->RightArrowClick() : loader->LeftArrowClick(); };
    auto pressBack = [&] { rightForward ? loader->LeftArrowClick() : loader->RightArrowClick(); };

    EXPECT_TRUE(forward->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    analytics->recorder->events.clear();
    pressBack(); // nothing to go back to
    pressForward();
    pressForward();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    EXPECT_FALSE(forward->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    pressBack();
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 1);
    // Each turn is reported as the arrow pressed.
    const std::string f = forward->name(), b = back->name();
    EXPECT_EQ(Labels(), (std::vector<std::string>{f, f, b}));

    std::vector<std::string> warnings;
    for (const auto& line : log.Of(LogLevel::Warning))
        if (line.find("pageTurn") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings,
              GetParam().warning ? std::vector<std::string>{GetParam().warning} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageTurnDirection,
    testing::Values(TurnCase{"absent", std::nullopt, true, nullptr}, TurnCase{"ltr", "ltr", true, nullptr},
                    TurnCase{"rtl", "rtl", false, nullptr},
                    TurnCase{
                        "unknown", "right-to-left", true,
                        "book1.json, pageTurn: \"right-to-left\" is neither \"ltr\" nor \"rtl\"; the right "
                        "arrow goes forward"}),
    [](const auto& i_case) { return std::string(i_case.param.name); });

TEST_F(LoadAssetFromJSONTest, AnEditionsLanguageIsTheOneItNamesElseTheShelfsChoiceByItsName) {
    const std::string threeLanguages = R"({"languages": [{"code": "en", "name": "English"},
        {"code": "sw", "name": "Kiswahili"}, {"code": "ha", "name": "Hausa"}]})";
    struct Case {
        const char* name;
        int stored;
        std::optional<std::string> shelfList;
        std::optional<std::string> bookLanguage;
        std::string language;
    };
    const std::vector<Case> cases = {
        {"the description's own", 2, threeLanguages, "Swahili", "Swahili"},
        {"the built-in two by their own names", 1, threeLanguages, std::nullopt, "Swahili"},
        {"a third one by the shelf list's name", 2, threeLanguages, std::nullopt, "Hausa"},
        {"past any list, its number", 2, std::nullopt, std::nullopt, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.engine.preferences().SetInt("reader_language", c.stored);
        nlohmann::json book = nlohmann::json::parse(BookWithPages(1));
        if (c.bookLanguage) book["language"] = *c.bookLanguage;
        TestBundle bundle;
        if (c.shelfList) bundle.Text("shelf.json", *c.shelfList);
        ShelfManager::LoadedAssetBundle() = bundle.Text("book1.json", book.dump()).Open();
        driver.engine.LoadSceneNow("book");
        EXPECT_EQ(AnalyticsHelper::bookEdition().language, c.language);
    }
}

namespace {

class PageRevisitTest : public testsupport::BookStage {};

// The checks of a page's records run on every visit; what they find is kept, so a page shown again
// must still tell each of its mistakes, in the same words and order as at its first visit.
TEST_F(PageRevisitTest, APageShownAgainTellsItsMistakesAgainLineForLine) {
    const nlohmann::json mistaken = {{"audioFile", "narration"},
                                     {"gameObjects", {{{"imageName", "cat"}, {"label", "cat"}}}},
                                     // The sun sign: no glyph of the built-in font.
                                     {"texts", {{{"text", "\xF0\x9F\x8C\x9E is up"}}}},
                                     {"timestamps",
                                      {{{"start", 0}, {"end", 300}, {"starWord", "yes"}},
                                       {{"start", 400}, {"end", 200}},
                                       {{"start", 100}, {"end", 2500}}}}};
    TestBundle bundle;
    bundle.Template("cat", {{"spriteRenderer", {{"sprite", "no-such-picture"}}}});
    bundle.Audio("narration", std::vector<float>(22050, 0.0f), 22050); // one second
    Open(std::move(bundle), Book(nlohmann::json::array({{{"texts", {{{"text", "Hi"}}}}}, mistaken})));
    auto visit = [&](int page) {
        log.Clear();
        loader->LoadPage(page);
        std::vector<std::string> lines;
        // The book's lines about the page; the bundle tells its own once, when it first reads an asset.
        for (const engine::LogLine& line : log.lines)
            if (line.text.starts_with("book.json, page "))
                lines.push_back(std::to_string(static_cast<int>(line.level)) + " " + line.text);
        return lines;
    };
    const std::vector<std::string> first = visit(1);
    for (const char* said : {"has U+1F31E, which no font of the book draws", "does not mark a star word",
                             "before it starts", "before the word before it",
                             "after the end of the narration clip", "which the bundle does not hold"})
        EXPECT_EQ(
            std::count_if(first.begin(), first.end(),
                          [&](const std::string& line) { return line.find(said) != std::string::npos; }),
            1)
            << said;
    visit(0);
    EXPECT_EQ(visit(1), first);
}

} // namespace
