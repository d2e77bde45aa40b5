#pragma once

#include "book/GameObjectClass.h"
#include "book/TimeStampClass.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "performance/Performance.h"
#include "performance/PerformanceSystem.h"
#include "performance/TweenSystem.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/StanzaObject.h"
#include "support/MainCamera.h"
#include "support/ReaderState.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wordstage {

// A clip of silence `seconds` long.
inline std::shared_ptr<engine::AudioClip> Silence(const std::string& name, float seconds) {
    auto frames = static_cast<std::size_t>(seconds * engine::AudioClip::kFrequency);
    return std::make_shared<engine::AudioClip>(
        name, std::vector<float>(frames * engine::AudioClip::kChannels, 0.0f));
}

inline std::shared_ptr<TimeStampClass> Stamp(int start, int end,
                                             std::optional<std::string> starWord = std::nullopt) {
    auto stamp = std::make_shared<TimeStampClass>();
    stamp->start = start;
    stamp->end = end;
    stamp->starWord = std::move(starWord);
    return stamp;
}

// A scene manager that keeps its start step quiet and writes down the star words it is told of.
class StarRecordingSceneManager : public GSManager {
public:
    void Start() override {}
    void OnStarWordActivated(engine::GameObject* i_rcWord) override { starWords.push_back(i_rcWord->name()); }
    std::vector<std::string> starWords;
};

// A performance that only notes who prompted it.
class RecordingPerformance : public Vellora::Performance::Performance {
public:
    std::string_view FullTypeName() const override { return "RecordingPerformance"; }
    bool CanPerform(engine::GameObject* /*actor*/, engine::GameObject* invoker) override {
        invokers.push_back(invoker ? invoker->name() : std::string("none"));
        return true;
    }
    bool Perform(engine::GameObject* /*actor*/, engine::GameObject* /*invoker*/) override { return true; }
    std::vector<std::string> invokers;
};

// An empty page scene at 60 frames per second on a 1280 x 800 screen: a main camera and the canvas
// "Canvas" with the stanza manager and a 6 s narration clip. The reader's shared state is reset
// before and after.
class PageCanvasStage : public ::testing::Test {
public:
    PageCanvasStage() {
        driver.engine.RegisterScene("page", [](engine::Scene&) {});
        driver.engine.LoadSceneNow("page");
        engine::Scene& scene = *driver.engine.activeScene();
        testsupport::AddMainCamera(scene);
        canvasObject = &scene.CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        narration = &canvasObject->AddComponent<engine::AudioSource>();
        narration->SetClip(Silence("narration", 6.0f));
        stanzaManager = &canvasObject->AddComponent<GStanzaManager>();
    }

    double Now() const { return driver.engine.time().time; }

    testsupport::ScopedReaderState readerState;
    engine::HeadlessDriver driver;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::AudioSource* narration = nullptr;
    GStanzaManager* stanzaManager = nullptr;
};

// The page canvas with the scene manager "SceneManager0" under it, which records the star words it
// is told of. Stanzas, words and graphics are added by the test.
class WordStage : public PageCanvasStage {
public:
    WordStage() {
        auto& managerObject = canvasObject->CreateChild("SceneManager0");
        sceneManager = &managerObject.AddComponent<StarRecordingSceneManager>();
        sceneManager->stanzaManager = stanzaManager;
        sceneManager->myCanvas = canvas;
        stanzaManager->sceneManager = sceneManager;
    }

    // A stanza of words "Text_<word>" in reading order, each with a 1 s clip of its own.
    StanzaObject& AddStanza(const std::vector<std::string>& words) {
        auto& stanzaObject = canvasObject->CreateChild("StanzaObject");
        RectTransform(stanzaObject);
        auto& stanza = stanzaObject.AddComponent<StanzaObject>();
        stanza.stanzaManager = stanzaManager;
        for (const auto& text : words) {
            auto& wordObject = stanzaObject.CreateChild("Text_" + text);
            RectTransform(wordObject).SetSizeDelta({20, 30});
            wordObject.AddComponent<engine::Text>().text = text;
            wordObject.AddComponent<engine::AudioSource>().SetClip(Silence(text, 1.0f));
            auto& word = wordObject.AddComponent<GQuibText>();
            word.stanza = &stanza;
            stanza.quibTexts.emplace_back(&word);
        }
        stanzaManager->stanzas.emplace_back(&stanza);
        return stanza;
    }

    // A top-level graphic named by its label, with its record.
    GQuibGraphic& AddGraphic(const std::string& label, glm::vec3 position = {0, 0, 0}) {
        auto& object = driver.engine.activeScene()->CreateGameObject(label);
        object.transform().SetLocalPosition(position);
        auto& graphic = object.AddComponent<GQuibGraphic>();
        graphic.dataQuibGraphic = std::make_shared<GameObjectClass>();
        graphic.dataQuibGraphic->label = label;
        graphic.sceneManager = sceneManager;
        graphic.myCanvas = canvas;
        return graphic;
    }

    std::shared_ptr<RecordingPerformance> Record(engine::GameObject& actor,
                                                 Vellora::Performance::PromptType type) {
        auto performance = std::make_shared<RecordingPerformance>();
        Vellora::Performance::PerformanceSystem::AddPerformance(&actor, performance, type);
        return performance;
    }

    GQuibText& Word(StanzaObject& stanza, std::size_t index) { return *stanza.quibTexts.at(index); }
    static bool Lit(GQuibText& word) {
        return Vellora::Performance::TweenSystem::IsTweening(&word.gameObject());
    }

    // Runs frame by frame for `seconds` and returns, per word, the time after `from` at which its
    // highlight was first seen running (negative: never).
    std::vector<double> LightUpTimes(const std::vector<GQuibText*>& words, float seconds, double from) {
        std::vector<double> times(words.size(), -1.0);
        double until = driver.engine.time().time + seconds;
        while (driver.engine.time().time < until) {
            driver.RunFrames(1);
            for (std::size_t i = 0; i < words.size(); ++i)
                if (times[i] < 0 && Lit(*words[i])) times[i] = driver.engine.time().time - from;
        }
        return times;
    }

    StarRecordingSceneManager* sceneManager = nullptr;

private:
    static engine::RectTransform& RectTransform(engine::GameObject& object) {
        return engine::RectTransform::Ensure(object);
    }
};

constexpr double kFrame = 1.0 / 60.0;

} // namespace wordstage
