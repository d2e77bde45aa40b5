#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/DayNightManagerNightStart.h"
#include "runtime/EndPage.h"
#include "runtime/GGameManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/PageScriptTypes.h"
#include "support/BookStage.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kDemoBundle =
    testsupport::BinaryDir() / "app/StreamingAssets/AssetBundles/doririruvedazed";
// Page numbers as the loader counts them, from 0. Turn also builds the manager's name from them,
// so 5 leads to "SceneManager5".
constexpr int kDayNightPage = 5;
constexpr int kEndPage = 7;

// Sorted, so that comparisons don't depend on the order in which a script collected its objects.
std::vector<std::string> Names(const std::vector<engine::Ref<engine::GameObject>>& group) {
    std::vector<std::string> names;
    for (const auto& object : group)
        names.push_back(object->name());
    std::sort(names.begin(), names.end());
    return names;
}

// The demo book built by the content step, opened in a book scene with the dispatcher, the
// stanza manager and the narration player, as the program has them.
class DemoBookScriptPages : public testsupport::BookStage, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body doesn't run, so a tree without the
        // content step reports skipped tests instead of failures.
        if (!std::filesystem::exists(kDemoBundle)) GTEST_SKIP() << "the demo bundle is not built";
        RegisterPageScriptTypes();
        auto bundle = engine::AssetBundle::LoadFromFile(kDemoBundle);
        ASSERT_NE(bundle, nullptr);
        OpenBundle(bundle, GetParam(), {.dispatcher = true, .narrationPlayer = true, .autoNarrate = true});
        driver->RunFrames(1);
    }

    template <typename Script> Script* Turn(int page) {
        loader->LoadPage(page);
        driver->RunFrames(1);
        engine::GameObject* manager = driver->engine.Find("SceneManager" + std::to_string(page));
        return manager ? manager->GetComponent<Script>() : nullptr;
    }
    void Press(const char* name) {
        engine::GameObject* object = driver->engine.Find(name);
        ASSERT_NE(object, nullptr) << name;
        driver->engine.Find("GameManager")->GetComponent<GGameManager>()->sceneManager->OnMouseDown(object);
    }
};

TEST_P(DemoBookScriptPages, TheDayNightPageStartsAtNightAndNarrationOrTheSunAndMoonSwitchIt) {
    auto* script = Turn<DayNightManagerNightStart>(kDayNightPage);
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->IsDay());
    EXPECT_EQ(Names(script->transitionGroup()),
              (std::vector<std::string>{"cat_transition", "tree_transition"}));
    const auto nightGroup = Names(script->nightGroup());
    for (const char* star : {"night_star_1", "night_star_2", "night_star_3"})
        EXPECT_NE(std::find(nightGroup.begin(), nightGroup.end(), star), nightGroup.end()) << star;
    const auto dayGroup = Names(script->dayGroup());
    for (const char* day : {"day_clouds", "day_sun_corona"})
        EXPECT_NE(std::find(dayGroup.begin(), dayGroup.end(), day), dayGroup.end()) << day;
    EXPECT_FALSE(driver->engine.Find("day_clouds")->GetComponent<engine::PolygonCollider2D>()->enabled());

    // The sky's frames are all in the bundle.
    auto* sky = script->sky();
    ASSERT_NE(sky, nullptr);
    auto* animator = sky->GetComponent<engine::SpriteAnimator>();
    ASSERT_NE(animator, nullptr);
    for (const char* name : {DayNightScript::kNightToDayAnimation, DayNightScript::kDayToNightAnimation}) {
        auto animation = animator->FindAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_EQ(animation->frameCount(), 4u);
        for (const auto& frame : animation->frames)
            EXPECT_NE(frame, nullptr) << name;
    }

    // The page narrates by itself: its star word "day!" ("mchana!" in Swahili, one of the words
    // the edition gives the page) brings the day. Its first star word, "stars" ("nyota"), is a
    // night word: still night.
    driver->RunFor(5.0f);
    EXPECT_FALSE(script->IsDay());
    driver->RunFor(7.0f);
    EXPECT_TRUE(script->IsDay());
    Press("moon");
    EXPECT_FALSE(script->IsDay());
    EXPECT_EQ(animator->currentAnimation()->name, DayNightScript::kDayToNightAnimation);
    Press("sun");
    EXPECT_TRUE(script->IsDay());
}

TEST_P(DemoBookScriptPages, TheEndPageGoesHomeFromItsHomeControl) {
    auto* endPage = Turn<EndPage>(kEndPage);
    ASSERT_NE(endPage, nullptr);
    ASSERT_NE(driver->engine.Find("ReadAgain"), nullptr);
    // Turning pages records events too; without this, front() would not be the event of the press.
    analytics->recorder->events.clear();
    Press("Home");
    ASSERT_FALSE(analytics->recorder->events.empty());
    EXPECT_EQ(std::get<std::string>(analytics->recorder->events.front().Find("LABEL")->value),
              "Button_Home_End");
    // The press only requests the scene change; it takes effect in the next frame.
    driver->RunFrames(1);
    EXPECT_EQ(driver->engine.activeScene()->name(), "shelf");
}

INSTANTIATE_TEST_SUITE_P(Editions, DemoBookScriptPages, ::testing::Values("kiki_en", "kiki_sw"));

} // namespace
