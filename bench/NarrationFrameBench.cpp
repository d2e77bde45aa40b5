#include "book/TimeStampClass.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "performance/TweenSystem.h"
#include "runtime/GQuibText.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/StanzaObject.h"
#include "support/MainCamera.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class QuietSceneManager : public GSManager {
public:
    void Start() override {}
};

// A page as the loader leaves it: a main camera, the canvas with the stanza manager and a
// narration clip, a scene manager, and stanzas of five words, each word a text element with its
// own audio player. Every word starts within the first 0.4 s of the narration and is spoken for
// an hour, so all highlights run together for as long as the benchmark measures.
struct NarratedPage {
    explicit NarratedPage(int wordCount) {
        driver.engine.RegisterScene("page", [](engine::Scene&) {});
        driver.engine.LoadSceneNow("page");
        engine::Scene& scene = *driver.engine.activeScene();
        testsupport::AddMainCamera(scene);

        auto& canvasObject = scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        auto silence = std::make_shared<engine::AudioClip>(
            "narration",
            std::vector<float>(10 * engine::AudioClip::kFrequency * engine::AudioClip::kChannels, 0.0f));
        canvasObject.AddComponent<engine::AudioSource>().SetClip(silence);
        stanzaManager = &canvasObject.AddComponent<GStanzaManager>();
        auto& sceneManager = canvasObject.CreateChild("SceneManager0").AddComponent<QuietSceneManager>();
        sceneManager.stanzaManager = stanzaManager;
        stanzaManager->sceneManager = &sceneManager;

        std::vector<std::shared_ptr<TimeStampClass>> stamps;
        StanzaObject* stanza = nullptr;
        for (int i = 0; i < wordCount; ++i) {
            if (i % 5 == 0) {
                auto& stanzaObject = canvasObject.CreateChild("StanzaObject");
                engine::RectTransform::Ensure(stanzaObject);
                stanza = &stanzaObject.AddComponent<StanzaObject>();
                stanza->stanzaManager = stanzaManager;
                stanzaManager->stanzas.emplace_back(stanza);
            }
            auto& wordObject = stanza->gameObject().CreateChild("Text_w" + std::to_string(i));
            auto& rect = engine::RectTransform::Ensure(wordObject);
            rect.SetSizeDelta({60, 40});
            rect.SetAnchoredPosition({static_cast<float>(i % 5) * 80.0f, static_cast<float>(i / 5) * -50.0f});
            wordObject.AddComponent<engine::Text>().text = "w" + std::to_string(i);
            wordObject.AddComponent<engine::AudioSource>();
            auto& word = wordObject.AddComponent<GQuibText>();
            word.stanza = stanza;
            stanza->quibTexts.emplace_back(&word);
            words.push_back(&word);

            auto stamp = std::make_shared<TimeStampClass>();
            stamp->start = i * 10;
            stamp->end = stamp->start + 3600 * 1000;
            stamps.push_back(stamp);
        }
        stanzaManager->SetupWordTimings(stamps);
        driver.RunFrames(1);
    }

    // Narration from the first word, run until every word's highlight is under way.
    void Narrate() {
        stanzaManager->CancelAutoPlay();
        stanzaManager->RequestAutoPlay(stanzaManager->stanzas.front().get(), words.front());
        driver.RunFor(0.5f);
    }
    int Lit() const {
        int lit = 0;
        for (auto* word : words)
            lit += Vellora::Performance::TweenSystem::IsTweening(&word->gameObject()) ? 1 : 0;
        return lit;
    }

    engine::HeadlessDriver driver;
    GStanzaManager* stanzaManager = nullptr;
    std::vector<GQuibText*> words;
};

// One frame of a page that is narrating while all its word highlights run.
void BM_NarratedPageFrame(benchmark::State& state) {
    NarratedPage page(static_cast<int>(state.range(0)));
    page.Narrate();
    if (page.Lit() != state.range(0)) {
        state.SkipWithError("not every word is highlighting");
        return;
    }
    for (auto _ : state)
        page.driver.RunFrames(1);
    state.counters["lit"] = page.Lit();
}
BENCHMARK(BM_NarratedPageFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same page standing still, for comparison.
void BM_IdlePageFrame(benchmark::State& state) {
    NarratedPage page(static_cast<int>(state.range(0)));
    for (auto _ : state)
        page.driver.RunFrames(1);
}
BENCHMARK(BM_IdlePageFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
