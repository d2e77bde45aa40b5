/*
 * Runs tweens in fixed frames and checks values, callbacks and lookups at exact times. A new tween
 * goes to the engine's manager, which moves it on with the frames until it finishes, is killed, or
 * loses its target or id object. A sequence takes its parts over from the manager and plays them
 * itself, so it counts as one active tween. The tests find, restart and kill tweens by a key,
 * which is an id or a target.
 */
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kStep = 0.125f; // exact in binary, so frame times add up exactly

void ExpectVec(glm::vec3 actual, glm::vec3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Loads a scene with a plain actor and a word that has a Text. A frame lasts kStep, so
// RunFor(0.5f) is 4 frames and the times used in the tests fall on whole frames. The callbacks
// share one counter, which a test with several cases has to set back to 0.
struct TweenTest : ::testing::Test {
    TweenTest() : driver({}, {1280, 800}, kStep) {
        driver.engine.RegisterScene("page", [](Scene& scene) {
            scene.CreateGameObject("actor");
            scene.CreateGameObject("word").AddComponent<Text>();
        });
        driver.engine.LoadSceneNow("page");
        actor = driver.engine.Find("actor");
        word = driver.engine.Find("word");
    }
    TweenManager& tweens() { return driver.engine.tweens(); }
    std::function<void()> Count() {
        return [this] { ++completions; };
    }

    HeadlessDriver driver;
    Ref<GameObject> actor;
    Ref<GameObject> word;
    int completions = 0;
};

} // namespace

TEST_F(TweenTest, YoyoGoesToTheEndAndBackThenCompletesOnce) {
    actor->transform().SetLocalScale({2, 2, 1});
    Tweens::Scale(actor->transform(), {3, 3, 1.5f}, 1.0f)
        ->SetLoops(2, LoopType::Yoyo)
        .OnComplete(Count())
        .SetId(actor.get());

    // Two loops of 1 s make 2 s in all: at the top at 1.0, half the time back at 1.5, at the start
    // again at 2.0. The callback belongs to the whole tween, not to a loop.
    driver.RunFor(1.0f);
    ExpectVec(actor->transform().localScale(), {3, 3, 1.5f}, "at the top of the pulse");
    EXPECT_EQ(completions, 0);
    driver.RunFor(0.5f);
    EXPECT_EQ(completions, 0) << "no callback between the loops";
    driver.RunFor(0.5f);
    ExpectVec(actor->transform().localScale(), {2, 2, 1}, "back where it started");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweens().IsTweening(actor.get()));
    driver.RunFor(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SpeedBasedMoveTakesDistanceOverSpeed) {
    // The value given at creation is the speed: 2 units a second, so 4 units take 2 s and 1 unit 0.5 s.
    struct Case {
        glm::vec3 from, to;
        double seconds;
    } cases[] = {{{0, 0, 0}, {4, 0, 0}, 2.0}, {{1, 1, 0}, {1, -3, 0}, 2.0}, {{0, 0, 0}, {0, 1, 0}, 0.5}};
    for (const auto& c : cases) {
        actor->transform().SetPosition(c.from);
        completions = 0;
        double start = driver.engine.time().time;
        Tweens::Move(actor->transform(), c.to, 2.0f)->SetSpeedBased().OnComplete(Count());
        // Stops one frame short and then takes that last frame, so a tween that ends a frame early
        // or late fails.
        driver.RunFor(static_cast<float>(c.seconds) - kStep);
        EXPECT_EQ(completions, 0) << c.seconds;
        EXPECT_TRUE(tweens().IsTweening(&actor->transform()));
        driver.RunFor(kStep);
        EXPECT_DOUBLE_EQ(driver.engine.time().time - start, c.seconds);
        ExpectVec(actor->transform().position(), c.to);
        EXPECT_EQ(completions, 1) << c.seconds;
    }
}

TEST_F(TweenTest, RestartThenKillPutsValuesBackWithoutACallback) {
    actor->transform().SetPosition({1, 1, 0});
    Tweens::Move(actor->transform(), {5, 1, 0}, 1.0f)->OnComplete(Count()).SetId(actor.get());
    Tweens::Scale(actor->transform(), {2, 2, 2}, 1.0f)->OnComplete(Count()).SetId(actor.get());
    driver.RunFor(0.5f);
    ASSERT_GT(actor->transform().position().x, 1.0f);

    // Restart puts the start values back at once and needs the tweens to be there still, so it
    // comes before Kill, which then drops both where they stand. Each call returns how many tweens
    // matched the id, here the move and the scale.
    EXPECT_EQ(tweens().Restart(actor.get()), 2);
    EXPECT_EQ(tweens().Kill(actor.get()), 2);
    ExpectVec(actor->transform().position(), {1, 1, 0});
    ExpectVec(actor->transform().localScale(), {1, 1, 1});
    EXPECT_FALSE(tweens().IsTweening(actor.get()));
    driver.RunFor(2.0f);
    ExpectVec(actor->transform().position(), {1, 1, 0});
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, RestartKeepsTheDelay) {
    Tweens::Move(actor->transform(), {1, 0, 0}, 1.0f)->SetDelay(0.5f).SetId(actor.get());
    driver.RunFor(1.0f);
    ASSERT_GT(actor->transform().position().x, 0.0f);
    // At 1.0 s the move has waited 0.5 s and run 0.5 s. Restart goes back to before the delay, so
    // x is 0 at once and stays there for another 0.5 s.
    tweens().Restart(actor.get());
    EXPECT_FLOAT_EQ(actor->transform().position().x, 0.0f);
    driver.RunFor(0.5f);
    EXPECT_FLOAT_EQ(actor->transform().position().x, 0.0f) << "the delay is waited out again";
    driver.RunFor(kStep);
    EXPECT_GT(actor->transform().position().x, 0.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    Tweens::Move(actor->transform(), {3, 0, 0}, 1.0f)
        ->SetLoops(2, LoopType::Yoyo)
        .OnComplete(Count())
        .SetId(actor.get());
    driver.RunFor(0.25f);
    // Completion::Now ends the tween as if it had played out, so the position is the one after the
    // last loop: two yo-yo loops end at x = 0 and not at 3.
    tweens().Kill(actor.get(), Tween::Completion::Now);
    EXPECT_FLOAT_EQ(actor->transform().position().x, 0.0f) << "the end of a yo-yo is its start";
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceWithADelayedPulseLeavesTheWordUnchangedForTheDelay) {
    auto& text = *word->GetComponent<Text>();
    const glm::vec4 grey = text.color;
    const glm::vec4 yellow{1, 235 / 255.0f, 4 / 255.0f, 1};
    Transform& rect = word->transform();

    auto scale = Tweens::Scale(rect, rect.localScale() * 1.5f, 1.0f);
    scale->SetDelay(0.5f).SetLoops(2, LoopType::Yoyo).OnComplete(Count());
    auto colour = Tweens::Color(text, yellow, 1.0f);
    colour->SetDelay(0.5f).SetLoops(2, LoopType::Yoyo);
    auto sequence = Tweens::NewSequence(tweens());
    // Both parts start at 0 and run side by side, each 0.5 + 2 x 1.0 = 2.5 s long. The id is given
    // to the sequence, so the word finds it even though the parts' targets are its transform and
    // its text.
    sequence->Insert(0, scale).Insert(0, colour).SetId(word.get());
    EXPECT_EQ(tweens().activeCount(), 1) << "the parts run inside the sequence";

    driver.RunFor(0.5f);
    ExpectVec(rect.localScale(), {1, 1, 1}, "unchanged during the delay");
    EXPECT_EQ(text.color, grey);
    driver.RunFor(kStep);
    EXPECT_GT(rect.localScale().x, 1.0f);
    EXPECT_GT(text.color.r, grey.r);

    driver.RunFor(1.0f - kStep);
    ExpectVec(rect.localScale(), {1.5f, 1.5f, 1.5f}, "top of the pulse");
    EXPECT_NEAR(text.color.g, yellow.g, 1e-4f);
    EXPECT_TRUE(tweens().IsTweening(word.get()));
    driver.RunFor(1.0f);
    ExpectVec(rect.localScale(), {1, 1, 1}, "back");
    EXPECT_NEAR(text.color.r, grey.r, 1e-4f);
    EXPECT_EQ(completions, 1) << "the scale tween's callback, when the scale is back";
    EXPECT_FALSE(tweens().IsTweening(word.get())) << "the sequence ends with its last part";
}

TEST_F(TweenTest, RestartOfASequencePutsBackTheEarliestStartValues) {
    Transform& t = actor->transform();
    auto first = Tweens::Move(t, {2, 0, 0}, 1.0f);
    auto second = Tweens::Move(t, {2, 3, 0}, 1.0f);
    auto sequence = Tweens::NewSequence(tweens());
    sequence->Append(first).Append(second).SetId(actor.get());
    // The first move is over at 1.0 and the second, which began at (2, 0, 0), is under way.
    // Restart must undo both and end with the first part's start; stopping at the second part's
    // start would leave x at 2.
    driver.RunFor(1.5f);
    ASSERT_GT(t.position().y, 0.0f);
    tweens().Restart(actor.get());
    tweens().Kill(actor.get());
    ExpectVec(t.position(), {0, 0, 0});
}

TEST_F(TweenTest, IsTweeningCountsPausedTweensAndTweensOnTheObjectsComponents) {
    auto move = Tweens::Move(actor->transform(), {1, 0, 0}, 1.0f);
    move->SetId(actor.get());
    move->Pause();
    driver.RunFor(0.5f);
    EXPECT_TRUE(tweens().IsTweening(actor.get())) << "paused counts";
    EXPECT_FLOAT_EQ(actor->transform().position().x, 0.0f);
    move->Play();
    driver.RunFor(1.0f);
    EXPECT_FALSE(tweens().IsTweening(actor.get()));

    // A colour tween on the word's text element, registered under nothing but its target.
    auto* text = word->GetComponent<Text>();
    // No id is set, so the only key is the Text itself. IsTweening matches that key alone, while
    // IsTweeningObject also looks at the object's components.
    Tweens::Color(*text, {1, 0, 0, 1}, 1.0f);
    EXPECT_FALSE(tweens().IsTweening(word.get())) << "neither id nor target is the object itself";
    EXPECT_TRUE(tweens().IsTweening(text));
    EXPECT_TRUE(tweens().IsTweeningObject(*word)) << "its text element is one of its components";
    EXPECT_FALSE(tweens().IsTweeningObject(*actor));

    Tweens::Scale(actor->transform(), {2, 2, 2}, 1.0f);
    EXPECT_TRUE(tweens().IsTweening(&actor->transform()));
    EXPECT_TRUE(tweens().IsTweeningObject(*actor)) << "its transform is tweening";
}

TEST_F(TweenTest, DestroyingTheTargetOrIdObjectKillsTheTweenWithoutItsCallback) {
    struct Case {
        const char* what;
        bool immediate;
        bool byId;
    } cases[] = {{"destroy target now", true, false},
                 {"destroy target at frame end", false, false},
                 {"destroy id object now", true, true},
                 {"destroy id object at frame end", false, true}};
    for (const auto& c : cases) {
        GameObject& target = driver.engine.activeScene()->CreateGameObject("target");
        GameObject& id = driver.engine.activeScene()->CreateGameObject("id");
        completions = 0;
        // The target and the id are two separate objects, so either can be destroyed while the
        // other lives, and losing either has to end the tween.
        Tweens::Move(target.transform(), {1, 0, 0}, 0.5f)->OnComplete(Count()).SetId(&id);
        driver.RunFor(0.25f);
        GameObject* victim = c.byId ? &id : &target;
        if (c.immediate)
            DestroyImmediate(victim);
        else
            Destroy(victim);
        // Long enough for the tween, with 0.25 s left, to have finished and called back had it
        // survived.
        driver.RunFor(1.0f);
        EXPECT_EQ(completions, 0) << c.what;
        EXPECT_EQ(tweens().activeCount(), 0) << c.what;
        DestroyImmediate(c.byId ? &target : &id);
        driver.RunFrames(1);
    }
}

TEST_F(TweenTest, RotationTurnsTheShortWayOrAddsAboutLocalAxes) {
    Transform& t = actor->transform();
    // Fast turns to an absolute angle, so the second call, already at 90, must not move further.
    for (int call = 0; call < 2; ++call) {
        Tweens::Rotate(t, {0, 0, 90}, 1.0f, RotateMode::Fast);
        driver.RunFor(1.0f);
        EXPECT_NEAR(t.localEulerAngles().z, 90.0f, 1e-3f) << "shortest: stays at 90 on call " << call;
    }
    // LocalAxisAdd takes the angle as an amount to add: 90 + 90 = 180, then 270.
    for (float expected : {180.0f, 270.0f}) {
        Tweens::Rotate(t, {0, 0, 90}, 1.0f, RotateMode::LocalAxisAdd);
        driver.RunFor(1.0f);
        EXPECT_NEAR(t.localEulerAngles().z, expected, 1e-3f) << "added: a quarter turn further";
    }

    // 350 -> 10 goes forward through 0, not back through 180.
    t.SetLocalEulerAngles({0, 0, 350});
    // The short way from 350 to 10 is 20 degrees, so with a linear ease half the time gives 350 +
    // 10 = 360, which is 0.
    Tweens::Rotate(t, {0, 0, 10}, 1.0f)->SetEase(Ease::Linear);
    driver.RunFor(0.5f);
    EXPECT_NEAR(t.localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(TweenTest, OutQuadIsTheDefaultEase) {
    auto move = Tweens::Move(actor->transform(), {1, 0, 0}, 1.0f);
    EXPECT_EQ(move->ease(), Ease::OutQuad);
    driver.RunFor(0.5f);
    // Out-quad at half time is 1 - (1 - 0.5) x (1 - 0.5) = 0.75.
    EXPECT_FLOAT_EQ(actor->transform().position().x, 0.75f);
}

TEST_F(TweenTest, MaterialColourTweensAndStopsWhenTheMaterialIsReleased) {
    auto material = std::make_shared<Material>("Sprites-Default");
    Tweens::Color(tweens(), material, {1, 1, 1, 0}, 1.0f)->OnComplete(Count());
    driver.RunFor(1.0f);
    EXPECT_FLOAT_EQ(material->color.a, 0.0f);
    EXPECT_EQ(completions, 1);

    Tweens::Color(tweens(), material, {0.3f, 0.3f, 0.3f, 1}, 1.0f)->OnComplete(Count());
    driver.RunFor(0.25f);
    // Gives up the test's own reference. The tween must not keep the material alive itself: if it
    // did, it would play to its end and bring the count to 2.
    material.reset();
    driver.RunFor(1.0f);
    EXPECT_EQ(tweens().activeCount(), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ACallbackMayStartTheNextTween) {
    Transform& t = actor->transform();
    // The callback adds a tween while the manager is in the middle of an update, so the manager
    // has to allow for that. The second move starts from (1, 0, 0), where the first one landed.
    Tweens::Move(t, {1, 0, 0}, 0.5f)->OnComplete([&] {
        EXPECT_FALSE(tweens().IsTweening(&t)) << "the finished tween is over inside its callback";
        Tweens::Move(t, {1, 1, 0}, 0.5f)->OnComplete(Count());
    });
    driver.RunFor(0.5f);
    EXPECT_FLOAT_EQ(t.position().y, 0.0f) << "the new tween waits for the next update";
    driver.RunFor(0.5f);
    ExpectVec(t.position(), {1, 1, 0});
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AZeroDurationTweenLandsOnItsEndValueInTheNextUpdate) {
    auto material = std::make_shared<Material>("Sprites-Default");
    Tweens::Color(tweens(), material, {0.3f, 0.3f, 0.3f, 1}, 0.0f)->OnComplete(Count());
    driver.RunFrames(1);
    EXPECT_EQ(material->color, glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyingAPartsTargetEndsTheWholeSequenceSilently) {
    auto scale = Tweens::Scale(word->transform(), {2, 2, 2}, 1.0f);
    scale->OnComplete(Count());
    auto colour = Tweens::Color(*word->GetComponent<Text>(), {1, 0, 0, 1}, 1.0f);
    colour->OnComplete(Count());
    auto sequence = Tweens::NewSequence(tweens());
    sequence->Insert(0, scale).Insert(0, colour).OnComplete(Count());
    driver.RunFor(0.5f);
    // Both targets belong to the word, so both parts lose theirs at once. None of the three
    // callbacks may run, not even the sequence's own.
    DestroyImmediate(word.get());
    driver.RunFor(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().activeCount(), 0);
}

// Ids, targets and parts can be given before or after a tween starts running: the queries find
// it either way, and commands act on matching tweens in the order they were added.
TEST_F(TweenTest, QueriesFindTweensWhicheverWayTheirKeysWereGiven) {
    static int tag = 0;
    const TweenKey id = TweenKey::Address(&tag);
    auto* text = word->GetComponent<Text>();
    float value = 0;
    // Makes a tween on a local float, with no id and with a target only when one is given, so each
    // case controls which keys exist.
    auto plain = [&](TweenKey target = {}) {
        return Tweens::To<float>(
            tweens(), [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f,
            std::move(target));
    };
    struct Case {
        const char* what;
        // Returns the outermost tween, which is the one the queries should report even when the
        // key sits on a part inside it.
        std::function<std::shared_ptr<Tween>()> start;
        TweenKey key;
        const GameObject* object;
    };
    const Case cases[] = {
        {"an id given after the tween was added",
         [&] {
             auto tween = plain();
             tween->SetId(id);
             return tween;
         },
         id, nullptr},
        {"a part inserted into a running sequence",
         [&] {
             auto sequence = Tweens::NewSequence(tweens());
             sequence->Insert(0, plain(text));
             return sequence;
         },
         TweenKey(text), word.get()},
        {"a part's id given after it was inserted",
         [&] {
             auto sequence = Tweens::NewSequence(tweens());
             auto part = plain();
             sequence->Insert(0, part);
             part->SetId(actor.get());
             return sequence;
         },
         TweenKey(actor.get()), actor.get()},
        {"a target given to a part of a sequence inside a sequence",
         [&] {
             // The key is set two levels down, after both inserts, and must still lead to the
             // outer sequence.
             auto outer = Tweens::NewSequence(tweens());
             auto inner = Tweens::NewSequence(tweens());
             auto part = plain();
             inner->Insert(0, part);
             outer->Insert(0, inner);
             part->SetTarget(&actor->transform());
             return outer;
         },
         TweenKey(&actor->transform()), actor.get()},
    };
    for (const Case& c : cases) {
        tweens().KillAll();
        std::shared_ptr<Tween> started = c.start();
        // Asked before any update has run and again after one, because a part is in the running
        // list at first and later only in its sequence.
        EXPECT_TRUE(tweens().IsTweening(c.key)) << c.what;
        if (c.object) {
            EXPECT_TRUE(tweens().IsTweeningObject(*c.object)) << c.what;
        }
        driver.RunFrames(1); // parts leave the running list; the sequence stays
        const auto found = tweens().TweensOf(c.key);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found.front(), started) << c.what;
        EXPECT_EQ(tweens().Kill(c.key), 1) << c.what;
        EXPECT_FALSE(tweens().IsTweening(c.key)) << c.what;
    }

    tweens().KillAll();
    std::shared_ptr<Tween> first = plain();
    plain();
    std::shared_ptr<Tween> third = plain();
    // The unnamed tween between the two must not be found. Naming third before first makes the
    // naming order differ from the adding order, and the result has to follow the adding order.
    third->SetId(id);
    first->SetId(id); // added first, named last
    const auto found = tweens().TweensOf(id);
    EXPECT_EQ(found, (std::vector<std::shared_ptr<Tween>>{first, third})) << "in the order they were added";
}

// A tween kept by its maker after its sequence or its engine is gone can still be changed.
TEST(TweenLifetime, ATweenMayOutliveItsSequenceAndItsManager) {
    // Declared outside the block so that it outlives the engine, the manager and the float its
    // getter and setter refer to. After the block, only calls that use neither of those two
    // functions may be made on it.
    std::shared_ptr<Tween> part;
    {
        HeadlessDriver driver;
        float value = 0;
        auto sequence = Tweens::NewSequence(driver.engine.tweens());
        part = Tweens::To<float>(
            driver.engine.tweens(), [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f);
        sequence->Insert(0, part);
        driver.engine.tweens().KillAll();
        sequence.reset();
        // The sequence that held this part is gone, so changing the id must not reach for it.
        part->SetId(TweenKey::Address(&value));
        auto alone = Tweens::To<float>(
            driver.engine.tweens(), [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f);
        // Swaps the part for a tween that has not been killed, so the engine is destroyed while
        // this one is still active.
        part = alone;
    }
    part->SetId(TweenKey::Address(&part));
    EXPECT_TRUE(part->active());
}

// A duration below zero, as a word timed to end before it starts gives its highlight, plays as
// none: on its own or in a sequence, the tween lands on its end value and completes at once.
TEST_F(TweenTest, ANegativeDurationLandsOnTheEndAtOnce) {
    for (bool inSequence : {false, true}) {
        float value = 0;
        completions = 0;
        auto tween = Tweens::To<float>(
            tweens(), [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, -0.5f);
        tween->OnComplete(Count());
        // The test drops its pointer to the sequence at once; the manager has to keep it alive to
        // play it.
        if (inSequence) Tweens::NewSequence(tweens())->Insert(0, tween);
        driver.RunFrames(1);
        EXPECT_FLOAT_EQ(value, 1.0f) << (inSequence ? "in a sequence" : "alone");
        EXPECT_EQ(completions, 1) << (inSequence ? "in a sequence" : "alone");
        EXPECT_EQ(tweens().activeCount(), 0) << (inSequence ? "in a sequence" : "alone");
    }
}
