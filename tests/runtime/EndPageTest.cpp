#include "runtime/EndPage.h"

#include "analytics/AnalyticsHelper.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/PageScriptTypes.h"
#include "runtime/SceneScriptRegistry.h"
#include "runtime/book_specific_functions.h"
#include "shelf/ShelfManager.h"
#include "support/BookStage.h"
#include "support/RecordingAnalyticsService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testsupport::TestBundle;

// Three pages; the last is the end page with its two controls and a graphic.
std::string EndPageBook() {
    auto actor = [](const char* label) {
        return nlohmann::json{{"label", label}, {"scaleX", 1}, {"scaleY", 1}};
    };
    nlohmann::json book = {
        {"id", 42},
        {"pages",
         {{{"script", "GSManager"}, {"gameObjects", {actor("cat")}}},
          {{"script", "GSManager"}},
          {{"script", "EndPage"}, {"gameObjects", {actor("Home"), actor("ReadAgain"), actor("cat")}}}}}};
    return book.dump();
}

// The book scene as the page loader needs it: the canvas "Canvas" with the loader, the stanza
// manager and the narration player, and the dispatcher "GameManager". The book is opened on page
// 0 and turned to the end page, whose start step has run.
class EndPageTest : public testsupport::BookStage {
protected:
    void SetUp() override {
        // The page's times come from a clock the test moves on.
        previousClock = engine::DateTime::SetClock([this] { return now; });
        RegisterPageScriptTypes();
        OpenBundle(TestBundle().Text("book1.json", EndPageBook()).Open(), "Book1",
                   {.dispatcher = true, .narrationPlayer = true});
        driver->RunFrames(1);
        loader->LoadPage(2);
        beforeStart = engine::DateTime::Now();
        driver->RunFrames(1);
        endPage = driver->engine.Find("SceneManager2")->GetComponent<EndPage>();
        ASSERT_NE(endPage, nullptr);
        analytics->recorder->events.clear();
    }

    void TearDown() override {
        testsupport::BookStage::TearDown();
        engine::DateTime::SetClock(std::move(previousClock));
    }

    // A child on the end page for a while before pressing.
    void StayOnThePage() { now = now + engine::TimeSpan::FromSeconds(kSecondsOnThePage); }

    const RecordingAnalyticsService::Event& Event(std::size_t index) const {
        return analytics->recorder->events.at(index);
    }
    static std::string Text(const RecordingAnalyticsService::Event& event, const char* parameter) {
        return std::get<std::string>(event.Find(parameter)->value);
    }

    // The two reports of leaving the page: the touch with its label and the page's section with
    // its entry time and the seconds spent between the start step and the press.
    void ExpectLeavingReports(const char* label) {
        ASSERT_GE(analytics->recorder->events.size(), 2u);
        EXPECT_EQ(Event(0).name, "IN_APP_TOUCH");
        EXPECT_EQ(Text(Event(0), "LABEL"), label);
        EXPECT_EQ(*Event(0).Find("SECTION_ID"), AnalyticsParameter("SECTION_ID", std::int64_t{2}));
        EXPECT_EQ(Event(1).name, "IN_APP_SECTION");
        EXPECT_EQ(*Event(1).Find("SECTION_ID"), AnalyticsParameter("SECTION_ID", std::int64_t{2}));
        EXPECT_DOUBLE_EQ(std::get<double>(Event(1).Find("TIME_SPENT")->value), kSecondsOnThePage);
        EXPECT_EQ(Text(Event(1), "TIME_ENTER"), beforeStart.ToString());
    }

    static constexpr double kSecondsOnThePage = 0.06;
    engine::DateTime now = engine::DateTime::FromParts(2026, 3, 4, 17, 6, 7);
    engine::DateTime::Clock previousClock;
    EndPage* endPage = nullptr;
    engine::DateTime beforeStart;
};

TEST(PageScriptTypes, TheScriptsAreFoundByTheirTypeNamesAndTheHelperIsNoScript) {
    RegisterPageScriptTypes();
    RegisterPageScriptTypes();
    for (const char* name : {"EndPage", "DayAndNightManager", "DayNightManagerNightStart"})
        EXPECT_NE(SceneScriptRegistry::Create(name), nullptr) << name;
    EXPECT_FALSE(SceneScriptRegistry::Has("book_specific_functions"));
    EXPECT_TRUE(engine::ComponentRegistry::Has("book_specific_functions"));
}

TEST_F(EndPageTest, HomeReportsTheButtonAndTheTimeOnThePageThenLoadsTheShelf) {
    EXPECT_EQ(driver->engine.Find("GameManager")->GetComponent<GGameManager>()->sceneManager.get(), endPage);
    StayOnThePage();
    endPage->OnMouseDown(driver->engine.Find("Home"));
    ASSERT_EQ(analytics->recorder->Names(), (std::vector<std::string>{"IN_APP_TOUCH", "IN_APP_SECTION"}));
    ExpectLeavingReports("Button_Home_End");
    driver->RunFrames(1);
    EXPECT_EQ(driver->engine.activeScene()->name(), "shelf");
}

TEST_F(EndPageTest, ReadAgainReportsThenBuildsPageZeroOfTheSameBook) {
    const auto book = LoadAssetFromJSON::storyBookJson();
    StayOnThePage();
    endPage->OnMouseDown(driver->engine.Find("ReadAgain"));
    ExpectLeavingReports("Button_Read_Again_End");
    // Then the loader's own turn to page 0 reports as every turn does.
    ASSERT_EQ(analytics->recorder->events.size(), 4u);
    EXPECT_EQ(Text(Event(2), "LABEL"), "Button_Page_Right_Arrow");

    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 0);
    ASSERT_NE(LoadAssetFromJSON::storyBookJson(), nullptr);
    EXPECT_EQ(LoadAssetFromJSON::storyBookJson()->id, book->id);
    EXPECT_EQ(driver->engine.Find("Home"), nullptr);
    EXPECT_EQ(driver->engine.Find("ReadAgain"), nullptr);
    EXPECT_NE(driver->engine.Find("cat"), nullptr);
    // Page 0's new manager takes the dispatcher over; the end page's object stays behind.
    engine::GameObject* pageZero = driver->engine.Find("SceneManager0");
    ASSERT_NE(pageZero, nullptr);
    EXPECT_EQ(driver->engine.Find("GameManager")->GetComponent<GGameManager>()->sceneManager.get(),
              pageZero->GetComponent<GSManager>());
    EXPECT_NE(driver->engine.Find("SceneManager2"), nullptr);
    driver->RunFrames(1);
    EXPECT_EQ(driver->engine.activeScene()->name(), "book");
}

TEST_F(EndPageTest, OtherPressesOnTheEndPageDoNothing) {
    endPage->OnMouseDown(driver->engine.Find("cat"));
    endPage->OnMouseDown(static_cast<engine::GameObject*>(nullptr));
    driver->RunFrames(1);
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_EQ(driver->engine.activeScene()->name(), "book");
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
}

TEST_F(EndPageTest, ReadAgainWithoutAPageLoaderOnlyReports) {
    endPage->myCanvas = nullptr;
    endPage->ReadAgain();
    EXPECT_EQ(analytics->recorder->events.size(), 2u);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    EXPECT_EQ(log.lines.back(),
              (engine::LogLine{engine::LogLevel::Warning,
                               "Unable to find the page loader on the canvas to read the book again."}));
}

TEST(BookSpecificFunctions, AnObjectNamedBlueTintsTheCat) {
    engine::HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](engine::Scene&) {});
    driver.engine.LoadSceneNow("page");
    engine::Scene& scene = *driver.engine.activeScene();
    auto& helper = scene.CreateGameObject("helper").AddComponent<book_specific_functions>();
    auto& other = scene.CreateGameObject("red");
    auto& blue = scene.CreateGameObject("blue");
    engine::LogCapture log;

    helper.OnMouseDown(&blue); // no cat yet: nothing is tinted
    EXPECT_EQ(helper.spriteRenderer(), nullptr);
    auto& cat = scene.CreateGameObject("cat").AddComponent<engine::SpriteRenderer>();
    helper.OnMouseDown(&other);
    EXPECT_EQ(cat.color, glm::vec4(1, 1, 1, 1));
    helper.OnMouseDown(&blue);
    EXPECT_EQ(helper.spriteRenderer(), &cat);
    EXPECT_EQ(cat.color, glm::vec4(246 / 255.0f, 233 / 255.0f, 1.0f, 74 / 255.0f));
    EXPECT_EQ(log.lines.size(), 5u); // each object once, "blue" twice more
}

} // namespace
