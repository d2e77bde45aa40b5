#include "Stage.h"
#include "book/NavigationParams.h"
#include "book/SpriteAnimationParams.h"
#include "pages/LoadAssetFromJSON.h"
#include "performance/MoveActorPerformance.h"
#include "performance/NavigationPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/SpriteAnimationPerformance.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
#include "support/TestBundle.h"

using namespace Vellora::Performance;
using testsupport::Stage;

namespace {

using SpriteAnimationPerformanceTest = Stage;

// A null animator is accepted: the result is then a performance that exists but was left
// uninitialised, with the error logged. FailuresAreLogged depends on this.
std::shared_ptr<SpriteAnimationPerformance> Animation(engine::SpriteAnimator* animator, const char* name,
                                                      bool allowInterrupt = true) {
    SpriteAnimationParams params;
    params.AnimationName = name;
    params.AllowInterrupt = allowInterrupt;
    return PerformanceSystem::GetSpriteAnimationPerformance(animator, &params);
}

} // namespace

TEST_F(SpriteAnimationPerformanceTest,
       EachTapPlaysTheAnimationOnceAndWithoutInterruptATapWhilePlayingIsRefused) {
    auto flap = Animation(&animator(), "flap", false);
    PerformanceSystem::AddPerformance(bird.get(), flap, PromptType::Click);
    PerformanceSystem::SendPrompt(bird.get(), bird.get(), PromptType::Click);
    EXPECT_TRUE(animator().isPlaying());
    EXPECT_TRUE(animator().oneShot());
    RunFor(0.5f);
    // The animation is past its first frame by now, so a restart by the second tap would show as a
    // jump back to frame 0.
    int frame = animator().currentFrame();
    PerformanceSystem::SendPrompt(bird.get(), bird.get(), PromptType::Click);
    EXPECT_EQ(animator().currentFrame(), frame) << "refused while playing";
    RunFor(1.0f);
    EXPECT_FALSE(animator().isPlaying());
    EXPECT_TRUE(flap->IsPerforming()) << "the end of the animation does not clear the flag";

    // By now the animation has ended and no tween runs, yet this move is refused because the
    // flap's flag is still set. A performance that may not interrupt can thus be blocked by an
    // animation that finished long ago.
    auto move = PerformanceSystem::GetTweenPerformance<MoveActorPerformance>(true, {0, 0, 0}, {1, 0, 0}, 1.0f,
                                                                             0.0f, false);
    PerformanceSystem::AddPerformance(bird.get(), move, PromptType::PairedClick);
    PerformanceSystem::SendPrompt(nullptr, bird.get(), PromptType::PairedClick);
    EXPECT_FALSE(move->IsPerforming()) << "a graphic that has played its animation counts as performing";
}

// The animator's frame number and the sprite on the renderer are separate state, so both are
// checked for the return to the first frame. Unlike the tweened kinds, this one clears its flag
// when undone.
TEST_F(SpriteAnimationPerformanceTest, UnPerformStopsOnTheFirstFrameOfTheCurrentAnimation) {
    auto flap = Animation(&animator(), "flap");
    flap->Perform(bird.get());
    RunFor(0.35f);
    ASSERT_GT(animator().currentFrame(), 0);
    engine::LogCapture log;
    flap->UnPerform(bird.get());
    EXPECT_FALSE(animator().isPlaying());
    EXPECT_EQ(animator().currentFrame(), 0);
    EXPECT_EQ(bird->GetComponent<engine::SpriteRenderer>()->sprite,
              animator().currentAnimation()->frames.front());
    EXPECT_FALSE(flap->IsPerforming());
    EXPECT_TRUE(log.Contains("undoing performance!"));
}

// Compare with UnPerform above: both stop the animator, but after Cancel the performance still
// reports that it is performing.
TEST_F(SpriteAnimationPerformanceTest, CancelStopsButLeavesTheFlag) {
    auto flap = Animation(&animator(), "flap");
    flap->Perform(bird.get());
    flap->Cancel(bird.get());
    EXPECT_FALSE(animator().isPlaying());
    EXPECT_TRUE(flap->IsPerforming());
}

TEST_F(SpriteAnimationPerformanceTest, FailuresAreLogged) {
    engine::LogCapture log;
    auto orphan = Animation(nullptr, "flap");
    EXPECT_TRUE(log.Contains("Performance and/or animator is null!"));
    EXPECT_FALSE(orphan->AnimationName) << "left uninitialised";

    log.Clear();
    auto flap = Animation(&animator(), "flap");
    // The flap was set up with the bird's animator and still fails on the cat, so Perform uses the
    // animator of the actor it is given. The missing animator is reported first, then the start
    // that could not be made.
    EXPECT_FALSE(flap->Perform(cat.get()));
    EXPECT_EQ(log.Of(engine::LogLevel::Error),
              (std::vector<std::string>{"SpriteAnimator is null!", "Actor and/or Anim is null"}));
    EXPECT_FALSE(flap->CanPerform(cat.get())) << "no animator";

    // The lists of errors are compared whole, so lines from the previous step must be gone. With a
    // null actor just the second message appears.
    log.Clear();
    EXPECT_FALSE(flap->Perform(nullptr));
    EXPECT_EQ(log.Of(engine::LogLevel::Error), std::vector<std::string>{"Actor and/or Anim is null"});
}

namespace {

// A book of four empty pages, opened by a page loader on "Canvas", and a door outside the page.
class NavigationPerformanceTest : public ::testing::Test {
public:
    NavigationPerformanceTest() {
        ShelfManager::LoadedAssetBundle() =
            testsupport::TestBundle().Text("navbook.json", R"({"id": 7, "pages": [{}, {}, {}, {}]})").Open();
        ShelfManager::SelectedBookFileName() = "NavBook";
        driver.engine.RegisterScene("t", [](engine::Scene& scene) {
            scene.CreateGameObject("Canvas").AddComponent<LoadAssetFromJSON>();
            scene.CreateGameObject("door");
        });
        driver.engine.LoadSceneNow("t");
        driver.RunFrames(1);
        loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        door = driver.engine.Find("door");
    }
    engine::LogCapture pageBuilding; // the empty pages' own complaints
    testsupport::ScopedReaderState readerState;
    engine::HeadlessDriver driver;
    engine::Ref<LoadAssetFromJSON> loader;
    engine::Ref<engine::GameObject> door;
};

} // namespace

TEST_F(NavigationPerformanceTest, ANavigationShowsTheTargetPageWithTheOldOneOnTheHistory) {
    ASSERT_TRUE(loader);
    loader->LoadPage(1);
    NavigationParams record;
    record.pageNumber = 3;
    record.AllowInterrupt = false;
    auto navigation = PerformanceSystem::GetNavigationPerformance(&record);
    EXPECT_TRUE(navigation->AllowInterrupt) << "the record's own AllowInterrupt is not consulted";
    PerformanceSystem::AddPerformance(door.get(), navigation, PromptType::Click, door.get());

    PerformanceSystem::SendPrompt(door.get(), door.get(), PromptType::Click);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 3);
    ASSERT_FALSE(loader->m_stackPageHistory.empty());
    EXPECT_EQ(loader->m_stackPageHistory.top(), 1);
    EXPECT_EQ(navigation->recordedStartPage(), 1);
    EXPECT_FALSE(navigation->IsPerforming());

    navigation->UnPerform(door.get(), NavigationPerformance::GoBack{});
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 1) << "its own undo goes back to the page it came from";
}

TEST_F(NavigationPerformanceTest, PageZeroIsNeverNavigatedTo) {
    loader->LoadPage(2);
    auto navigation = PerformanceSystem::GetNavigationPerformance(nullptr);
    EXPECT_EQ(navigation->targetPage(), 0);
    PerformanceSystem::AddPerformance(door.get(), navigation, PromptType::Click);
    auto explicitZero = std::make_shared<NavigationPerformance>();
    explicitZero->Init(0, false, door.get());
    PerformanceSystem::AddPerformance(door.get(), explicitZero, PromptType::Click);
    engine::LogCapture log;
    PerformanceSystem::SendPrompt(door.get(), door.get(), PromptType::Click);
    EXPECT_EQ(LoadAssetFromJSON::pageNumber(), 2);
    EXPECT_TRUE(loader->m_stackPageHistory.empty());
    EXPECT_TRUE(log.Of(engine::LogLevel::Warning).empty()) << "refused by CanPerform, silently";
}

TEST_F(NavigationPerformanceTest, WithoutAPageLoaderANavigationFails) {
    // Destroyed at once, so the loader is already gone when the prompt arrives. Page 2 is a valid
    // target, which gets the navigation past CanPerform; it then fails in Perform and is logged,
    // unlike the silent refusal of page 0.
    engine::DestroyImmediate(driver.engine.Find("Canvas"));
    auto navigation = std::make_shared<NavigationPerformance>();
    navigation->Init(2);
    PerformanceSystem::AddPerformance(door.get(), navigation, PromptType::Click);
    engine::LogCapture log;
    PerformanceSystem::SendPrompt(nullptr, door.get(), PromptType::Click);
    EXPECT_TRUE(log.Contains("(door) failed to perform Performance of type (NavigationPerformance)!"));
}
