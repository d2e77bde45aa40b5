// The order of the steps inside one frame, which every page relies on: a word's scheduled turn
// starts its highlight tween in the same frame, a page turn's destroys land before the next scene.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"
#include "engine/scheduling/Coroutine.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>
#include <memory>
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
