// The order of the steps inside one frame, which every page relies on: a word's scheduled turn
// starts its highlight tween in the same frame, a page turn's destroys land before the next scene.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"
#include "engine/scheduling/Coroutine.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// What happened in the frame under test, in order.
std::vector<std::string> s_steps;

class Mark : public Component {
public:
    std::string label;
    void Start() override { s_steps.push_back(label + " start"); }
    void OnDestroy() override { s_steps.push_back(label + " destroyed"); }
    bool HearsContacts() const override { return true; }
    void OnTriggerEnter2D(Collider2D&) override { s_steps.push_back("contact"); }
};

// Sets everything up in its first frame and sets it off in its second.
class Conductor : public Component {
public:
    void Awake() override {
        Publish("Turn", [] { s_steps.push_back("invocation"); });
    }
    void Start() override {
        const float frame = engine().time().deltaTime > 0 ? engine().time().deltaTime : 1.0f / 60;
        Invoke("Turn", frame);
        StartCoroutine("Wait", Wait());
        Tweens::To<float>(
            engine().tweens(), [] { return 0.0f; },
            [this](float) {
                if (engine().time().frameCount == 2) s_steps.push_back("tween");
            },
            1.0f, 1.0f);
        // A clip one frame long ends as the next frame's audio step moves it on.
        auto& audio = gameObject().AddComponent<AudioSource>();
        audio.SetClip(std::make_shared<AudioClip>(
            "blip", std::vector<float>(static_cast<std::size_t>(AudioClip::kFrequency / 60) * 2, 0.0f)));
        audio.ended.Subscribe([](AudioSource&) { s_steps.push_back("audio ended"); });
        audio.Play();
    }
    void Update() override {
        if (engine().time().frameCount != 2) return;
        s_steps.push_back("update");
        engine::Destroy(engine().Find("doomed"));
        // Into the other collider: the contact is found after this frame's tweens.
        engine().Find("mover")->transform().SetPosition({0, 0, 0});
        engine().LoadScene("next");
    }

private:
    Coroutine Wait() {
        co_await NextFrame{};
        s_steps.push_back("coroutine");
    }
};

} // namespace

TEST(FrameOrder, OneFrameRunsItsStepsInTheDesignedOrder) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        scene.CreateGameObject("conductor").AddComponent<Conductor>();
        scene.CreateGameObject("doomed").AddComponent<Mark>().label = "doomed";
        for (const char* name : {"still", "mover"}) {
            auto& object = scene.CreateGameObject(name);
            auto& box = object.AddComponent<BoxCollider2D>();
            box.isTrigger = true;
            box.size = {1, 1};
        }
        auto& mover = *scene.engine().Find("mover");
        mover.transform().SetPosition({10, 0, 0});
        mover.AddComponent<Rigidbody2D>();
        mover.AddComponent<Mark>().label = "mover";
    });
    driver.engine.RegisterScene("next", [](Scene&) { s_steps.push_back("next scene built"); });
    driver.engine.sceneLoaded.Subscribe([](Scene& scene, LoadSceneMode) {
        if (scene.name() == "next") s_steps.push_back("scene loaded");
    });
    driver.backend.onPresent = [](Engine& engine) {
        if (engine.time().frameCount == 2) s_steps.push_back("present");
    };
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);
    s_steps.clear();

    driver.RunFrames(1);
    const std::vector<std::string> expected{
        "audio ended",      "update",          "invocation",       "coroutine",    "tween",  "contact",
        "doomed destroyed", "mover destroyed", "next scene built", "scene loaded", "present"};
    EXPECT_EQ(s_steps, expected);
}

namespace {

// Starts one thing that keeps the picture or the game busy, by name.
class Busy : public Component {
public:
    std::string what;
    void Awake() override {
        Publish("Nothing", [] {});
    }
    void Start() override {
        if (what == "invocation in 2 s") Invoke("Nothing", 2.0f);
        if (what == "coroutine waiting 3 s") StartCoroutine("Wait", WaitSeconds(3.0f));
        if (what == "tween of 1 s") Tweens::Move(transform(), {1, 0, 0}, 1.0f);
    }

private:
    Coroutine WaitSeconds(float seconds) { co_await WaitForSeconds{seconds}; }
};

} // namespace

TEST(FrameOrder, AfterAFewQuietFramesTheNextFrameIsDueAtTheNextTimerOrOnInputOnly) {
    struct Case {
        const char* what;
        // When the next frame is due, from the frame that set it off; none: on input only.
        std::optional<double> due;
    };
    const Case cases[] = {
        {"nothing", std::nullopt},
        {"invocation in 2 s", 2.0},
        {"coroutine waiting 3 s", 3.0},
        {"tween of 1 s", 0.0},
    };
    for (const auto& c : cases) {
        HeadlessDriver driver;
        driver.engine.RegisterScene("page", [&c](Scene& scene) {
            scene.CreateGameObject("busy").AddComponent<Busy>().what = c.what;
        });
        driver.engine.LoadSceneNow("page");
        // A scene load wants its first frames at once, whatever it holds.
        EXPECT_EQ(driver.engine.nextFrameDue(), 0.0) << c.what;
        // Timers are set in the first frame's starts; the plan settles after a few quiet frames.
        driver.RunFrames(1);
        const double started = driver.engine.time().time;
        driver.RunFor(0.5f);
        driver.RunFrames(3);
        const double ran = driver.engine.time().time - started;
        auto due = driver.engine.nextFrameDue();
        ASSERT_EQ(due.has_value(), c.due.has_value()) << c.what;
        if (due) {
            EXPECT_NEAR(*due, std::max(0.0, *c.due - ran), 1e-4) << c.what;
        }
    }
}

TEST(FrameOrder, InputAndRequestedFramesKeepFramesComing) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) { scene.CreateGameObject("still"); });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(5);
    ASSERT_FALSE(driver.engine.nextFrameDue().has_value());

    // A held pointer: every frame, until it is let go and a few frames after.
    driver.Press({10, 10});
    driver.RunFrames(10);
    EXPECT_EQ(driver.engine.nextFrameDue(), 0.0);
    driver.Release();
    driver.RunFrames(5);
    EXPECT_FALSE(driver.engine.nextFrameDue().has_value());

    // A frame asked for at a game time is due then.
    driver.engine.RequestFrameAt(driver.engine.time().time + 4.0);
    driver.RunFrames(3);
    ASSERT_TRUE(driver.engine.nextFrameDue().has_value());
    EXPECT_LT(*driver.engine.nextFrameDue(), 4.0);
    EXPECT_GT(*driver.engine.nextFrameDue(), 3.9);
}
