#include "app/ShelfScene.h"

#include "engine/assets/ContentLimits.h"
#include "engine/assets/Resources.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationController.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shelf/ShelfLanguagePicker.h"
#include "shelf/ShelfLanguageToggle.h"
#include "shelf/ShelfManager.h"
#include "shelf/ShelfUI.h"
#include "support/ReaderState.h"
#include "support/RecordingAnalyticsService.h"
#include "support/SourceTree.h"
#include "support/TempFolder.h"
#include "support/TestBundle.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kBookScene = "Books/Decodable/Global/BasicScene";
const std::filesystem::path kResources = testsupport::BinaryDir() / "app" / "Resources";

// A fresh data folder per test; a run ("process") is one driver on it.
class ShelfSceneTest : public ::testing::Test {
protected:
    // A fatal failure inside Start() also keeps the test body from running, so a body can rely on
    // ui being set.
    void SetUp() override { Start(); }
    void TearDown() override { driver.reset(); }

    // Starts a new run on the same data folder and shows its first frame.
    void Start() {
        // The old driver has to go first: a plain assignment would build the new one while the old
        // one still lived on the same data folder.
        driver.reset();
        // The names are per run, while bookSceneLoads and log keep counting over restarts; a test
        // that wants only the new run's lines calls log.Clear() before Start().
        bookNames.clear();
        Paths paths;
        paths.persistentData = dataFolder.path();
        paths.resources = kResources;
        paths.streamingAssets = streamingAssets;
        driver = std::make_unique<HeadlessDriver>(paths);
        RegisterShelfScene(driver->engine);
        // The callback holds the fixture's address, so every run in a test adds to the same
        // counter.
        driver->engine.RegisterScene(kBookScene, [this](Scene& scene) {
            ++bookSceneLoads;
            scene.CreateGameObject("BookStub");
        });
        driver->engine.LoadSceneNow("shelf");
        // Found anew on each run, because the former ShelfUI went with its driver.
        ui = driver->engine.FindObjectOfType<ShelfUI>();
        ASSERT_NE(ui, nullptr);
        // Before the first frame: the controller's start raises the first selection.
        ui->OnBookFileNameChanged.Subscribe([this](const std::string& name) { bookNames.push_back(name); });
        driver->RunFrames(1);
    }

    // A missing object is reported under its name, which tells a renamed scene object from a wrong
    // value.
    GameObject& Object(const char* name) const {
        GameObject* found = driver->engine.Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Presses and releases the pointer over the middle of the object, as a child would.
    void Tap(const char* name) {
        auto corners = RectTransform::Of(Object(name))->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the middle: (100, 50) and
        // (300, 150) give (200, 100). A mirrored object, such as the language toggle at scale -1,
        // has the same middle.
        glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        glm::vec3 screen = driver->engine.mainCamera()->WorldToScreenPoint(centre);
        driver->Tap({screen.x, screen.y});
        // Gives the scene one frame after the tap, so the caller can check the result at once.
        driver->RunFrames(1);
    }

    // Index of each level button that shows the active look.
    std::vector<int> ActiveLevels() const {
        // A button counts only when both its scale and its colour are the active ones, so a
        // half-changed button is left out. The comparison is exact, against the button's own
        // settings, and only x of the scale is looked at. The result is empty when no level is lit
        // and has several entries if an old level was not switched off.
        std::vector<int> active;
        for (std::size_t i = 0; i < ui->m_bookLevelButtons.size(); ++i) {
            const auto& button = ui->m_bookLevelButtons[i];
            if (button->m_rectTransform->transform().localScale().x == button->m_scaleWhenActive.x &&
                button->m_backgroundImage->color == button->m_imageColorWhenActive)
                active.push_back(static_cast<int>(i));
        }
        return active;
    }

    // Ships `list` as the book bundle's own shelf list, read by the next Start().
    void ShipShelfList(const std::string& list, const std::string& fontEntry = "",
                       const std::string& font = "") {
        streamingAssets = dataFolder / "assets";
        std::filesystem::create_directories(streamingAssets / "AssetBundles");
        testsupport::TestBundle bundle;
        bundle.Text("shelf.json", list).Sprite("flags/am", testsupport::TestImage(4, 4));
        if (!fontEntry.empty()) bundle.Raw(fontEntry, font);
        bundle.WriteZip(streamingAssets / ShelfManager::kBookBundlePath);
    }

    // Goes through ui on each call, so after a restart it gives the new run's toggle.
    ShelfLanguageToggle& Toggle() const { return *ui->m_readerLanguageToggle; }
    // -1 stands for nothing stored; the tests below see 0 after a change to English and 1 after a
    // change to Swahili.
    int StoredLanguage() const { return driver->engine.preferences().GetInt("reader_language", -1); }

    // Members are destroyed in reverse order, so this state outlives everything below it, and the
    // data folder outlives the driver that works in it.
    testsupport::ScopedReaderState readerState;
    testsupport::TempFolder dataFolder;
    std::unique_ptr<HeadlessDriver> driver;
    ShelfUI* ui = nullptr;
    // Every name raised in this run, in order, with an empty string for a selection that has no
    // book.
    std::vector<std::string> bookNames;
    int bookSceneLoads = 0;
    // Where a run looks for the book bundle; by default there is none.
    std::filesystem::path streamingAssets = dataFolder / "no-assets";
    // Made before SetUp() runs, so the first run's start is captured too.
    LogCapture log;
};

} // namespace

TEST_F(ShelfSceneTest, FreshDataFolderStartsInEnglishOnTheFirstLevel) {
    EXPECT_EQ(bookNames, std::vector<std::string>{"kiki_en"});
    EXPECT_EQ(ShelfManager::SelectedBookFileName(), "kiki_en");
    EXPECT_EQ(ui->currentlyActiveBookLevel(), 0);
    EXPECT_EQ(ActiveLevels(), std::vector<int>{0});
    EXPECT_EQ(ui->m_bookSelectionBackgroundImage->color, ui->m_bookLevelButtons[0]->LevelColor);
    EXPECT_EQ(ui->m_bookSelectionImage->sprite, ui->m_bookSelectionSpriteEnglish);
    EXPECT_EQ(Toggle().currentLanguage(), ReaderLanguage::English);
    EXPECT_FALSE(Toggle().m_audioSource->isPlaying());
    EXPECT_EQ(ui->m_bookAutoNarrateImage->sprite, ui->m_bookAutoNarrateSpriteOn);
    EXPECT_FALSE(Object("Canvas").FindChild("LoadingOverlay")->activeSelf());
    EXPECT_EQ(StoredLanguage(), -1) << "nothing is stored until the child chooses";
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "JSONData.json"))
        << "the usage log is opened with the shelf";
    EXPECT_TRUE(log.Of(LogLevel::Error).empty());
    EXPECT_TRUE(log.Of(LogLevel::Warning).empty()) << "every picture and sound of the shelf is there";
}

TEST_F(ShelfSceneTest, ClickingTheActiveLevelRaisesNothing) {
    Tap("Level1");
    // The one name is from the start; the tap on the level that is already lit adds none.
    EXPECT_EQ(bookNames.size(), 1u);
    EXPECT_EQ(ActiveLevels(), std::vector<int>{0});
}

TEST_F(ShelfSceneTest, LevelThreeThenLevelOneLeavesOnlyTheFirstActiveWithItsColour) {
    Tap("Level3");
    EXPECT_EQ(ActiveLevels(), std::vector<int>{2});
    EXPECT_EQ(ui->m_bookSelectionBackgroundImage->color, ui->m_bookLevelButtons[2]->LevelColor);
    Tap("Level1");
    EXPECT_EQ(bookNames, (std::vector<std::string>{"kiki_en", "sky_en", "kiki_en"}));
    EXPECT_EQ(ActiveLevels(), std::vector<int>{0});
    EXPECT_EQ(ui->currentlyActiveBookLevel(), 0);
    EXPECT_EQ(ui->m_bookSelectionBackgroundImage->color, ui->m_bookLevelButtons[0]->LevelColor);
    EXPECT_EQ(ShelfManager::SelectedBookFileName(), "kiki_en");
}

TEST_F(ShelfSceneTest, SwahiliIsStoredShownAndKeptForTheNextRun) {
    Tap("LanguageToggle");
    EXPECT_EQ(StoredLanguage(), 1);
    EXPECT_EQ(log.Count("Reader language changed to: Swahili"), 1);
    EXPECT_EQ(bookNames.back(), "kiki_sw");
    EXPECT_EQ(ShelfManager::SelectedBookFileName(), "kiki_sw");
    EXPECT_EQ(ui->m_bookSelectionImage->sprite, ui->m_bookSelectionSpriteSwahili);
    EXPECT_EQ(Toggle().currentLanguage(), ReaderLanguage::Swahili);
    EXPECT_EQ(Toggle().m_toggleAnimator->currentState(), "Swahili");
    EXPECT_LT(Toggle().m_toggleAnimator->normalizedTime(), 1.0f) << "the change is animated";
    EXPECT_EQ(Toggle().m_audioSource->clip(), Toggle().m_secondLanguageSwitchClip);
    EXPECT_TRUE(Toggle().m_audioSource->isPlaying());

    // The level without a Swahili book selects nothing.
    Tap("Level3");
    EXPECT_EQ(bookNames.back(), "");
    EXPECT_EQ(ShelfManager::SelectedBookFileName(), "");

    driver->RunFor(1.0f);
    Start();
    EXPECT_EQ(bookNames, std::vector<std::string>{"kiki_sw"});
    EXPECT_EQ(ui->currentlyActiveBookLevel(), 0);
    EXPECT_EQ(ui->m_bookSelectionImage->sprite, ui->m_bookSelectionSpriteSwahili);
    EXPECT_EQ(Toggle().currentLanguage(), ReaderLanguage::Swahili);
    EXPECT_EQ(Toggle().m_toggleAnimator->currentState(), "Swahili");
    EXPECT_FLOAT_EQ(Toggle().gameObject().transform().localScale().x, -1.0f) << "shown at once";
    EXPECT_FALSE(Toggle().m_audioSource->isPlaying()) << "and without sound";

    // Back to English the same way.
    Tap("LanguageToggle");
    EXPECT_EQ(StoredLanguage(), 0);
    EXPECT_EQ(bookNames.back(), "kiki_en");
    EXPECT_EQ(log.Count("Reader language changed to: English"), 1);
}

TEST_F(ShelfSceneTest, ALevelWithoutABookInTheLanguageDimsTheLoadButtonAndOpensNothing) {
    auto installed = RecordingAnalyticsService::Install();
    auto* loadImage = Object("LoadButton").GetComponent<Image>();
    // Kept from the start, when the first level has a book, to compare with the dimmed colour and
    // later with the restored one.
    const glm::vec4 available = loadImage->color;
    Tap("LanguageToggle");
    Tap("Level3"); // no Swahili book
    EXPECT_EQ(loadImage->color, ui->m_bookLoadButtonColorWhenUnavailable);
    EXPECT_LT(loadImage->color.a, available.a);

    // Drops the line about the language change, so that the list below can be compared whole.
    log.Clear();
    Tap("LoadButton");
    // Longer than the three and a half seconds a book takes to open, so a launch that had wrongly
    // begun would show up in the checks that follow.
    driver->RunFor(4.0f);
    EXPECT_EQ(
        log.Of(LogLevel::Info),
        std::vector<std::string>{"There is no book at this level in this reader language; nothing to open."});
    // A press that opens nothing must not be reported as a visit to a section either.
    EXPECT_TRUE((*installed)->events.empty());
    EXPECT_EQ(bookSceneLoads, 0);
    EXPECT_FALSE(ui->m_bookLoadingOverlayWithLoadingSpinner->activeSelf());

    // A level with a book lights the button again, and it opens that book.
    Tap("Level1");
    EXPECT_EQ(loadImage->color, available);
    Tap("LoadButton");
    driver->RunFor(4.0f);
    EXPECT_EQ(bookSceneLoads, 1);
}

TEST_F(ShelfSceneTest, StoredLanguageThatIsNeitherSelectsNothing) {
    // Written through the first run's preferences and read by the next run from the same data
    // folder; 7 is neither of the two language numbers.
    driver->engine.preferences().SetInt("reader_language", 7);
    log.Clear();
    Start();
    // The first selection is still raised, but with no name, since no book matches the language.
    EXPECT_EQ(bookNames, std::vector<std::string>{""});
    EXPECT_EQ(ui->m_bookSelectionImage->sprite, ui->m_bookSelectionSpriteEnglish)
        << "the scene's own picture";
    EXPECT_EQ(Toggle().currentLanguage(), ReaderLanguage::English);
    EXPECT_EQ(log.Of(LogLevel::Error),
              std::vector<std::string>{
                  "Attempted to toggle undefined language for toggle on GameObject: LanguageToggle"});
}

TEST_F(ShelfSceneTest, TwoQuickLoadPressesLaunchOnce) {
    auto installed = RecordingAnalyticsService::Install();
    RecordingAnalyticsService& analytics = **installed;
    // This press starts the launch and shows the overlay, which then covers the button.
    Tap("LoadButton");
    EXPECT_TRUE(Object("LoadingOverlay").activeInHierarchy());
    EXPECT_TRUE(ui->m_bookLoadAudioSource->isPlaying());
    Tap("LoadButton");                                    // lands on the overlay
    ui->m_bookSelectionSceneLoadButton->onClick.Invoke(); // reaches the controller all the same
    // Long enough for a second launch to finish as well, had one begun.
    driver->RunFor(5.0f);

    int loadingLines = 0;
    // The search may match only at position 0, so it tests for a prefix and adds 1 for each such
    // line. It counts the launches of any book; the next check then says which book the single one
    // was.
    for (const auto& line : log.lines)
        loadingLines += line.text.rfind("Loading Book: ", 0) == 0;
    EXPECT_EQ(loadingLines, 1);
    EXPECT_EQ(log.Count("Loading Book: kiki_en"), 1);
    // Fatal, because the lines below take the first event by index.
    ASSERT_EQ(analytics.Names(), std::vector<std::string>{"IN_APP_SECTION"});
    const auto& event = analytics.events[0];
    // The type is spelled out because the value holds one of several types, and a plain int could
    // be taken for another of them.
    EXPECT_EQ(event.Find("APP_ID")->value, AnalyticsParameter::Value(std::int64_t{0}));
    EXPECT_EQ(event.Find("SECTION_ID"), nullptr);
    // The parameter must exist before its value is read, and std::get throws unless that value is
    // a double.
    ASSERT_NE(event.Find("TIME_SPENT"), nullptr);
    EXPECT_GE(std::get<double>(event.Find("TIME_SPENT")->value), 0.0);
    EXPECT_EQ(bookSceneLoads, 1);
    EXPECT_NE(driver->engine.Find("BookStub"), nullptr);
}

TEST_F(ShelfSceneTest, BookSceneOpensNoSoonerThanHalfASecondPlusThreeAfterThePress) {
    Tap("LoadButton");
    // Read after Tap() has run its frame, so the wait is measured from a moment when the press has
    // been handled.
    const float clickTime = driver->engine.time().time;
    ASSERT_TRUE(Object("LoadingOverlay").activeInHierarchy());
    auto* spinner = Object("LoadingSpinner").GetComponent<AnimationController>();
    ASSERT_NE(spinner, nullptr);

    // Stays negative if the scene never opens, which the check after the loop turns into a clear
    // message.
    float openedAt = -1;
    float previousAngle = Object("LoadingSpinner").transform().localEulerAngles().z;
    bool spun = false;
    // The limit ends the loop when no book opens; the expected wait is 0.5 + 3 = 3.5 seconds, well
    // inside 5.
    while (driver->engine.time().time < clickTime + 5.0f) {
        driver->RunFrames(1);
        // Looked at before the spinner, which is part of the shelf and is not searched for once
        // the book scene is active.
        if (driver->engine.activeScene()->name() == kBookScene) {
            openedAt = driver->engine.time().time;
            break;
        }
        spun = spun || Object("LoadingSpinner").transform().localEulerAngles().z != previousAngle;
    }
    EXPECT_TRUE(spun) << "the spinner turns while the book opens";
    ASSERT_GT(openedAt, 0) << "the book scene never opened";
    // The small allowance below is for float rounding; the tenth of a second above is for the
    // opening falling on a frame.
    EXPECT_GE(openedAt - clickTime, 3.5f - 1e-4f);
    EXPECT_LT(openedAt - clickTime, 3.5f + 0.1f);
}

TEST_F(ShelfSceneTest, AutoNarrateTwiceRestoresTheValueAndPicture) {
    auto& click = *ui->m_bookAutoNarrateClickAudioSource;
    Tap("AutoNarrateButton");
    EXPECT_FALSE(ShelfManager::AutoNarrate());
    EXPECT_EQ(ui->m_bookAutoNarrateImage->sprite, ui->m_bookAutoNarrateSpriteOff);
    EXPECT_TRUE(click.isPlaying());
    driver->RunFor(0.5f);
    ASSERT_FALSE(click.isPlaying());
    Tap("AutoNarrateButton");
    EXPECT_TRUE(ShelfManager::AutoNarrate());
    EXPECT_EQ(ui->m_bookAutoNarrateImage->sprite, ui->m_bookAutoNarrateSpriteOn);
    EXPECT_TRUE(click.isPlaying());

    // Switched off, the next visit shows it off.
    Tap("AutoNarrateButton");
    Start();
    EXPECT_FALSE(ShelfManager::AutoNarrate());
    EXPECT_EQ(ui->m_bookAutoNarrateImage->sprite, ui->m_bookAutoNarrateSpriteOff);
}

TEST_F(ShelfSceneTest, ABundlesOwnShelfListReplacesTheBuiltInBooks) {
    const char* list = R"({"levels": [{"name": "Farm", "color": [1, 0.9, 0.6, 1], "graphic": "shelf/level1",
                                       "position": [0, -270],
                                       "books": [{"language": "English", "file": "hen_en"},
                                                 {"language": "Swahili", "file": "hen_sw"}]}]})";
    streamingAssets = dataFolder / "assets";
    std::filesystem::create_directories(streamingAssets / "AssetBundles");
    testsupport::TestBundle()
        .Text("shelf.json", list)
        .WriteZip(streamingAssets / ShelfManager::kBookBundlePath);
    log.Clear();
    Start();
    EXPECT_EQ(bookNames, std::vector<std::string>{"hen_en"});
    ASSERT_EQ(ui->m_bookLevelButtons.size(), 1u);
    EXPECT_EQ(ui->m_bookLevelButtons[0]->gameObject().name(), "Farm");
    EXPECT_EQ(driver->engine.Find("Level1"), nullptr);
    Tap("LanguageToggle");
    EXPECT_EQ(bookNames.back(), "hen_sw");
    // The parts the bundle does not give stay the built-in ones, pictures and sounds included.
    EXPECT_EQ(ui->m_bookSelectionSpriteEnglish, driver->engine.resources().Load<Sprite>("shelf/book_en"));
    EXPECT_TRUE(log.Of(LogLevel::Error).empty());
    EXPECT_TRUE(log.Of(LogLevel::Warning).empty());
    EXPECT_FALSE(ShelfManager::LoadedAssetBundle()) << "the shelf reads the bundle, it does not keep it";
}

// Two levels, each with a book per language, named by a language's code or its name.
constexpr const char* kThreeLanguages = R"({
    "languages": [{"code": "en", "name": "English", "font": "fonts/Andika-Regular.ttf"},
                  {"code": "sw", "name": "Kiswahili", "font": "/dev/zero"},
                  {"code": "am", "name": "አማርኛ", "picture": "flags/am", "font": "fonts/NotoSansEthiopic.ttf"}],
    "levels": [{"name": "Farm", "position": [-300, -270],
                "books": [{"language": "en", "file": "hen_en"}, {"language": "Kiswahili", "file": "hen_sw"},
                          {"language": "am", "file": "hen_am"}]},
               {"name": "Sea", "position": [0, -270],
                "books": [{"language": "English", "file": "fish_en"}, {"language": "am", "file": "fish_am"}]}]})";

// A font of the book bundle draws its language's name after the shelf has let the bundle go.
TEST_F(ShelfSceneTest, ALanguagesFontFromTheBundleDrawsItsName) {
    const std::string ethiopic = "/usr/share/fonts/truetype/noto/NotoSansEthiopic-Regular.ttf";
    if (!std::filesystem::exists(ethiopic))
        GTEST_SKIP() << ethiopic << " is missing: install fonts-noto-core";
    std::ifstream in(ethiopic, std::ios::binary);
    ShipShelfList(kThreeLanguages, "fonts/NotoSansEthiopic.ttf",
                  std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    Start();
    const std::string font = Object("Language_am").FindChild("Name")->GetComponent<Text>()->fontPath;
    EXPECT_EQ(font, "bundle:fonts/NotoSansEthiopic.ttf");
    EXPECT_FALSE(ShelfManager::LoadedAssetBundle());
    EXPECT_TRUE(engine::FontLibrary::Shared().MissingGlyphs(engine::FontChain::Of(font), "አማርኛ").empty());
}

TEST_F(ShelfSceneTest, ThreeLanguagesGetAPickerWhoseChoiceSelectsEveryLevelsBookAndIsKept) {
    ShipShelfList(kThreeLanguages);
    log.Clear();
    Start();
    EXPECT_EQ(driver->engine.Find("LanguageToggle"), nullptr);
    ASSERT_NE(ui->m_readerLanguagePicker, nullptr);
    auto marked = [&](const char* name) {
        return Object(name).GetComponent<Image>()->color == ui->m_readerLanguagePicker->m_colorWhenChosen;
    };
    EXPECT_TRUE(marked("Language_en"));
    EXPECT_FALSE(marked("Language_sw"));
    EXPECT_EQ(Object("Language_sw").FindChild("Name")->GetComponent<Text>()->text, "Kiswahili");
    EXPECT_EQ(Object("Language_am").FindChild("Picture")->GetComponent<Image>()->sprite->rect.width, 4)
        << "the picture is the bundle's";
    EXPECT_EQ(Object("Language_en").FindChild("Picture"), nullptr) << "no picture, the name alone";
    // A font among the built-in resources is drawn with; a path of the tablet, or a font nowhere, is not.
    auto fontOf = [&](const char* name) {
        return Object(name).FindChild("Name")->GetComponent<Text>()->fontPath;
    };
    EXPECT_EQ(fontOf("Language_en"), (kResources / "fonts/Andika-Regular.ttf").string());
    EXPECT_EQ(fontOf("Language_sw"), "");
    EXPECT_EQ(fontOf("Language_am"), "");
    EXPECT_EQ(
        log.Of(LogLevel::Warning),
        (std::vector<std::string>{
            "The shelf's language Kiswahili names the font \"/dev/zero\", which neither the book bundle nor "
            "the built-in resources hold; its name is drawn in the default font",
            "The shelf's language አማርኛ names the font \"fonts/NotoSansEthiopic.ttf\", which neither the "
            "book bundle nor the built-in resources hold; its name is drawn in the default font"}));

    Tap("Language_am");
    EXPECT_EQ(StoredLanguage(), 2);
    EXPECT_EQ(log.Count("Reader language changed to: አማርኛ"), 1);
    EXPECT_EQ(bookNames.back(), "hen_am");
    EXPECT_TRUE(marked("Language_am"));
    EXPECT_FALSE(marked("Language_en"));
    EXPECT_TRUE(ui->m_readerLanguagePicker->m_audioSource->isPlaying());
    Tap("Sea");
    EXPECT_EQ(bookNames.back(), "fish_am");
    Tap("Language_am"); // the chosen one again
    EXPECT_EQ(bookNames.back(), "fish_am");
    EXPECT_EQ(log.Count("Reader language changed to: አማርኛ"), 1);
    Tap("Language_sw");
    EXPECT_EQ(bookNames.back(), "") << "the sea has no book in Kiswahili";
    Tap("Language_am");

    driver->RunFor(1.0f);
    Start();
    EXPECT_EQ(bookNames, std::vector<std::string>{"hen_am"}) << "the choice stands in the next run";
    EXPECT_EQ(ui->m_readerLanguagePicker->chosenLanguage(), static_cast<ReaderLanguage>(2));
    EXPECT_TRUE(marked("Language_am"));
    EXPECT_FALSE(ui->m_readerLanguagePicker->m_audioSource->isPlaying()) << "shown without sound";
    EXPECT_TRUE(log.Of(LogLevel::Error).empty());
}

// Shaped as the language is written: joined, from the right, Latin from the default font.
TEST_F(ShelfSceneTest, ALanguagesNameIsShapedAsTheLanguageIsWritten) {
    const std::string naskh = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
    if (!std::filesystem::exists(naskh)) GTEST_SKIP() << naskh << " is missing: install fonts-noto-core";
    std::ifstream in(naskh, std::ios::binary);
    ShipShelfList(R"({"languages": [{"code": "en", "name": "English"}, {"code": "sw", "name": "Kiswahili"},
                        {"code": "ar", "name": "العربية 1", "direction": "rtl", "font": "fonts/Naskh.ttf"}],
                      "levels": [{"name": "Sky", "books": [{"language": "ar", "file": "sky_ar"}]}]})",
                  "fonts/Naskh.ttf",
                  std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    Start();
    const Text& name = *Object("Language_ar").FindChild("Name")->GetComponent<Text>();
    EXPECT_EQ(name.fontChain(),
              (FontChain{{"bundle:fonts/Naskh.ttf", ""}, "Arab", TextDirection::RightToLeft}));
    EXPECT_TRUE(FontLibrary::Shared().MissingGlyphs(name.fontChain(), name.text).empty());
}

TEST_F(ShelfSceneTest, ABundlesOwnTwoLanguagesKeepTheToggleAndItsStoredValues) {
    ShipShelfList(R"({"languages": [{"code": "en", "name": "English"}, {"code": "sw", "name": "Kiswahili"}],
                      "levels": [{"name": "Farm", "books": [{"language": "en", "file": "hen_en"},
                                                            {"language": "sw", "file": "hen_sw"}]}]})");
    log.Clear();
    Start();
    EXPECT_EQ(driver->engine.Find("LanguagePicker"), nullptr);
    EXPECT_EQ(Object("LanguageLabelSecond").GetComponent<Text>()->text, "Kiswahili");
    Tap("LanguageToggle");
    EXPECT_EQ(StoredLanguage(), 1);
    EXPECT_EQ(bookNames.back(), "hen_sw");
    EXPECT_EQ(ui->m_bookSelectionImage->sprite, ui->m_bookSelectionSpriteSwahili);
    EXPECT_EQ(Toggle().m_toggleAnimator->currentState(), "Swahili");
    EXPECT_EQ(Toggle().m_audioSource->clip(), Toggle().m_secondLanguageSwitchClip);
    EXPECT_TRUE(log.Of(LogLevel::Error).empty());
}

TEST_F(ShelfSceneTest, MistakesInTheLanguagesAreNamedAndTheShelfStillWorks) {
    const std::string source = "The shelf list \"text/shelf.json\" of the book bundle \"" +
                               (dataFolder / "assets" / ShelfManager::kBookBundlePath).string() + "\", ";
    const std::string builtIn = ": the shelf keeps the built-in English and Swahili";
    std::string tooMany;
    for (int i = 0; i <= engine::ContentLimits::kMaxReaderLanguages; ++i)
        tooMany += R"({"code": "c)" + std::to_string(i) + R"(", "name": "n)" + std::to_string(i) + R"("},)";
    const std::string enSw = R"({"code": "en", "name": "English"}, {"code": "sw", "name": "Kiswahili"})";
    struct Case {
        const char* name;
        std::string languages;
        std::vector<std::string> errors;
        // The level's book in each language after the mistake: it names "en" and "sw".
        std::vector<std::string> books;
        std::string moreBooks = "";
    };
    const std::vector<Case> cases = {
        {"a level names a language the list lacks",
         enSw + R"(, {"code": "ha", "name": "Hausa"})",
         {R"(The shelf names an unknown reader language "fr"; its languages are English, Kiswahili or Hausa)"},
         {"a_en", "a_sw", ""},
         R"(, {"language": "fr", "file": "a_fr"})"},
        {"a repeated code",
         enSw + R"(, {"code": "sw", "name": "Swahili"})",
         {source + R"(languages[2].code: "sw" is also the code or name of languages[1], which keeps the )"
                   "books that name it"},
         {"a_en", "a_sw", ""}},
        {"a direction that is neither",
         R"({"code": "en", "name": "English", "direction": "up"}, {"code": "sw", "name": "Kiswahili"})",
         {source + R"(languages[0].direction: "up" is neither "ltr" nor "rtl": it reads left to right)"},
         {"a_en", "a_sw"}},
        {"an entry without a name",
         enSw + R"(, {"code": "ar"})",
         {source +
          R"(languages[2].name: expected the language's name as written in it ("Kiswahili"), )"
          "a string" +
          builtIn},
         {"a_en", "a_sw", ""}},
        {"more languages than the limit",
         tooMany + enSw,
         {source + "languages: 67 languages, over the limit of 64" + builtIn},
         {"a_en", "a_sw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShipShelfList(R"({"languages": [)" + c.languages + R"(], "levels": [{"name": "Farm", "books": [
            {"language": "en", "file": "a_en"}, {"language": "sw", "file": "a_sw"})" +
                      c.moreBooks + "]}]}");
        log.Clear();
        Start();
        EXPECT_EQ(log.Of(LogLevel::Error), c.errors);
        std::vector<std::string> books;
        for (std::size_t language = 0; language < c.books.size(); ++language)
            books.push_back(
                ui->m_bookLevelButtons[0]->GetBookTitleForLanguage(static_cast<ReaderLanguage>(language)));
        EXPECT_EQ(books, c.books);
        EXPECT_EQ(bookNames, std::vector<std::string>{"a_en"}) << "the shelf still selects a book";
    }
}

TEST(ShelfSceneWithoutData, SaysTheShelfListIsMissingAndNothingElse) {
    testsupport::ScopedReaderState readerState;
    testsupport::TempFolder folder;
    LogCapture log;
    // None of the three folders is created, so the shelf has no list to read. The log capture is
    // made before the driver so that it also hears the driver's start.
    HeadlessDriver driver(Paths{folder / "assets", folder / "data", folder / "resources"});
    RegisterShelfScene(driver.engine);
    driver.engine.LoadSceneNow("shelf");
    // Two frames, so that an error repeated on every frame would appear more than once in the
    // list.
    driver.RunFrames(2);
    EXPECT_EQ(log.Of(LogLevel::Error),
              std::vector<std::string>{
                  "The shelf's data \"text/shelf.json\" is not among the built-in resources in " +
                  (folder / "resources").string()});
    EXPECT_TRUE(log.Of(LogLevel::Warning).empty());
}
