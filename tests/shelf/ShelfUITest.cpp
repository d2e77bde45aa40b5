#include "shelf/ShelfUI.h"

#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "shelf/ShelfBookLevelButton.h"
#include "shelf/ShelfLanguageToggle.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A bare shelf with the parts a case asks for; clicks are made on the buttons directly (the
// pointer-driven cases run on the real shelf scene in the app tests).
struct Parts {
    // Zero leaves the screen's button list empty, which it reports as an error.
    int levels = 2;
    bool toggle = true;
    bool ui = true;
};

class ShelfUITest : public ::testing::Test {
protected:
    void Build(Parts parts) {
        // The parts are captured by value, so the builder keeps its own copy; `this` is needed
        // because the builder stores the screen pointer in the fixture.
        driver.engine.RegisterScene("shelf", [this, parts](Scene& scene) {
            auto& manager = scene.CreateGameObject("ShelfManager").AddComponent<ShelfManager>();
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<Canvas>();
            ui = &canvas.AddComponent<ShelfUI>();
            // When left out, the screen still exists on the canvas, but the manager has no link to
            // it.
            if (parts.ui) manager.m_shelfUI = ui;
            ui->m_bookSelectionBackgroundImage = &canvas.CreateChild("Background").AddComponent<Image>();
            auto& load = canvas.CreateChild("Load");
            load.AddComponent<Image>();
            ui->m_bookSelectionSceneLoadButton = &load.AddComponent<Button>();
            for (int i = 0; i < parts.levels; ++i) {
                auto& object = canvas.CreateChild("Level" + std::to_string(i + 1));
                auto& level = object.AddComponent<ShelfBookLevelButton>();
                level.m_backgroundImage = &object.AddComponent<Image>();
                level.m_button = &object.AddComponent<Button>();
                level.m_rectTransform = &object;
                // Each level gets its own red, 0.1 for Level1 and 0.2 for Level2, so the
                // background colour tells which level was chosen.
                level.LevelColor = {0.1f * static_cast<float>(i + 1), 0, 0, 1};
                // One letter per level: index 0 gives "a", index 1 gives "b", and so the books
                // "a_en" and "b_en".
                const std::string stem(1, static_cast<char>('a' + i));
                // English appears twice, so every level built here also exercises the rule for
                // duplicate languages.
                level.BookFileNameTranslations = {{ReaderLanguage::English, stem + "_en"},
                                                  {ReaderLanguage::Swahili, stem + "_sw"},
                                                  {ReaderLanguage::English, stem + "_again"}};
                ui->m_bookLevelButtons.emplace_back(&level);
            }
            if (parts.toggle) {
                auto& object = canvas.CreateChild("Toggle");
                auto& toggle = object.AddComponent<ShelfLanguageToggle>();
                object.AddComponent<Image>();
                toggle.m_toggleButton = &object.AddComponent<Button>();
                ui->m_readerLanguageToggle = &toggle;
            }
        });
        driver.engine.LoadSceneNow("shelf");
        // The screen exists only after the load, and its first book name arrives during the frame
        // below. Subscribing between the two is what lets `names` start with "a_en".
        ui->OnBookFileNameChanged.Subscribe([this](const std::string& name) { names.push_back(name); });
        driver.RunFrames(1);
    }

    // Neither the object nor its button is checked, so the name must belong to an object of the
    // built scene that has one.
    Button& ButtonOf(const char* name) { return *driver.engine.Find(name)->GetComponent<Button>(); }

    LogCapture log;
    testsupport::ScopedReaderState readerState;
    // Each case gets its own data folder, so no stored language leaks between cases.
    testsupport::TempFolder dataFolder;
    // Takes its data path from the folder above, so it must be declared after it. Members are
    // destroyed in reverse, so the engine is gone before the folder is removed and the reader
    // state is reset.
    HeadlessDriver driver{Paths{{}, dataFolder.path(), {}}};
    // Points into the loaded scene and is not owned here.
    ShelfUI* ui = nullptr;
    std::vector<std::string> names;
};

} // namespace

TEST_F(ShelfUITest, WithoutLevelButtonsTheScreenStaysUnwired) {
    Build({.levels = 0});
    EXPECT_EQ(log.Of(LogLevel::Error),
              std::vector<std::string>{"Book level buttons are empty on object: Canvas"});
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(ShelfManager::SelectedBookFileName().has_value());
    EXPECT_EQ(ButtonOf("Load").onClick.listenerCount(), 0u);
}

TEST_F(ShelfUITest, WithoutTheToggleTheRestWorks) {
    Build({.toggle = false});
    EXPECT_EQ(log.Of(LogLevel::Error),
              std::vector<std::string>{"Reader language toggle is not assigned on object: Canvas"});
    ButtonOf("Level2").onClick.Invoke();
    EXPECT_EQ(names, (std::vector<std::string>{"a_en", "b_en"}));
    EXPECT_EQ(ShelfManager::SelectedBookFileName(), "b_en");
    EXPECT_EQ(ui->m_bookSelectionBackgroundImage->color, ui->m_bookLevelButtons[1]->LevelColor);
}

TEST_F(ShelfUITest, AToggleClickOnlyAsksTheScreenAndTheScreenAnswers) {
    Build({});
    auto& toggle = *ui->m_readerLanguageToggle;
    std::vector<ReaderLanguage> asked;
    toggle.OnToggle.Subscribe([&](ReaderLanguage language) { asked.push_back(language); });
    ButtonOf("Toggle").onClick.Invoke();
    // The shelf starts in English, so one click asks for Swahili, and asks exactly once.
    EXPECT_EQ(asked, std::vector<ReaderLanguage>{ReaderLanguage::Swahili});
    EXPECT_EQ(toggle.currentLanguage(), ReaderLanguage::Swahili);
    // The first level stays selected, so its book changes from "a_en" to "a_sw".
    EXPECT_EQ(names.back(), "a_sw");

    // A language that is neither of the toggle's two changes nothing.
    toggle.ToggleTo(static_cast<ReaderLanguage>(5), true, true);
    EXPECT_EQ(toggle.currentLanguage(), ReaderLanguage::Swahili);
    EXPECT_TRUE(log.Contains("Attempted to toggle undefined language for toggle on GameObject: Toggle"));
}

TEST_F(ShelfUITest, ALevelKeepsItsFirstBookOfALanguage) {
    Build({});
    EXPECT_EQ(names, std::vector<std::string>{"a_en"});
    // The level's list holds "a_en" first and "a_again" third for English; the earlier entry wins.
    EXPECT_EQ(ui->m_bookLevelButtons[0]->GetBookTitleForLanguage(ReaderLanguage::English), "a_en");
    // A language without an entry gives an empty title instead of an error.
    EXPECT_EQ(ui->m_bookLevelButtons[0]->GetBookTitleForLanguage(static_cast<ReaderLanguage>(9)), "");
    EXPECT_TRUE(log.Contains("Level button Level1 has more than one book for English; keeping \"a_en\"."));
}

TEST_F(ShelfUITest, ControllerWithoutTheScreenStaysInert) {
    Build({.ui = false});
    EXPECT_EQ(log.Of(LogLevel::Error),
              std::vector<std::string>{"Please make sure the ShelfUI is assigned on: ShelfManager"});
    EXPECT_FALSE(ShelfManager::SelectedBookFileName().has_value());
    ButtonOf("Load").onClick.Invoke();
    driver.RunFor(1.0f);
    EXPECT_EQ(log.Count("Loading Book: "), 0);
}
