/*
 * Checks when a scene change takes effect. An async load stops at 0.9 until activation is allowed,
 * and a plain load waits for the end of the frame; until then the old scene's objects can still be
 * found.
 */
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SceneLoad, AsyncLoadWaitsAtNineTenthsUntilActivationIsAllowed) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("shelf", [](Scene& scene) { scene.CreateGameObject("shelf object"); });
    driver.engine.RegisterScene("Books/Decodable/Global/BasicScene",
                                [](Scene& scene) { scene.CreateGameObject("Canvas"); });
    driver.engine.LoadSceneNow("shelf");
    int loadedEvents = 0;
    std::string loadedName;
    driver.engine.sceneLoaded.Subscribe([&](Scene& scene, LoadSceneMode) {
        ++loadedEvents;
        loadedName = scene.name();
    });

    auto load = driver.engine.LoadSceneAsync("Books/Decodable/Global/BasicScene");
    ASSERT_TRUE(load);
    // Has to be cleared before the first frame runs, or the load could finish during the ten
    // frames below.
    load->allowSceneActivation = false;
    driver.RunFrames(10);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(driver.engine.Find("shelf object"), nullptr);
    EXPECT_EQ(loadedEvents, 0);

    load->allowSceneActivation = true;
    // One frame is enough to finish: the old scene goes, the new one appears and the event fires
    // once.
    driver.RunFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(driver.engine.Find("shelf object"), nullptr);
    EXPECT_NE(driver.engine.Find("Canvas"), nullptr);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(loadedName, "Books/Decodable/Global/BasicScene");
}

TEST(SceneLoad, LoadSceneSwitchesAtTheEndOfTheFrameAndUnknownNamesAreLogged) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("a", [](Scene& scene) { scene.CreateGameObject("in a"); });
    driver.engine.RegisterScene("b", [](Scene& scene) { scene.CreateGameObject("in b"); });
    driver.engine.LoadSceneNow("a");
    driver.engine.LoadScene("b");
    // The call only requests the switch, so before a frame has run the old scene is still there.
    EXPECT_NE(driver.engine.Find("in a"), nullptr);
    driver.RunFrames(1);
    EXPECT_EQ(driver.engine.activeScene()->name(), "b");

    LogCapture log;
    driver.engine.LoadScene("missing");
    driver.RunFrames(1);
    // An unknown name leaves the current scene in place and logs a single error.
    EXPECT_EQ(driver.engine.activeScene()->name(), "b");
    ASSERT_EQ(log.Of(LogLevel::Error).size(), 1u);
}
