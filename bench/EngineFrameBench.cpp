// What the engine itself costs where a page holds many objects: a frame in which nothing moves,
// a tap, and looking a component up on an object.
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FixedFontMetric.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "support/MainCamera.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kWordsPerStanza = 100;

// A word takes taps as a book's words do.
class TapCounter : public Component, public PointerHandler {
public:
    void OnPointerClick(const PointerEventData&) override { ++s_clicks; }
    static inline int s_clicks = 0;
};

// A word as a page has it: a text sized by a fitter, its own sound, a collider and a tap handler.
GameObject& AddWord(GameObject& stanza, int index, const std::shared_ptr<const FontMetric>& metric) {
    GameObject& word = stanza.CreateChild("word" + std::to_string(index));
    auto& text = word.AddComponent<Text>();
    text.text = "word";
    text.SetFontMetric(metric);
    auto& fitter = word.AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    word.AddComponent<AudioSource>();
    word.AddComponent<BoxCollider2D>().isTrigger = true;
    word.AddComponent<TapCounter>();
    auto& rect = *RectTransform::Of(word);
    rect.SetSizeDelta({10, 6}); // apart from its neighbours
    rect.SetAnchoredPosition({-600.0f + 12.0f * static_cast<float>(index % kWordsPerStanza),
                              -380.0f + 7.0f * static_cast<float>(index / kWordsPerStanza)});
    return word;
}

// A camera, an event system and a canvas of `words` words in stanzas of a hundred; `actors`
// pictures with colliders in the world beside it.
struct Page {
    Page(int words, int actors) {
        auto metric = std::make_shared<FixedFontMetric>();
        driver.engine.RegisterScene("page", [=, this](Scene& scene) {
            testsupport::AddMainCamera(scene);
            scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
            auto texture =
                std::make_shared<Texture>("actor", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
            auto sprite = Sprite::Create("actor", texture);
            for (int i = 0; i < actors; ++i) {
                GameObject& actor = scene.CreateGameObject("actor" + std::to_string(i));
                actor.transform().SetLocalPosition({static_cast<float>(i % 10) - 4.5f, 0, 0});
                actor.AddComponent<SpriteRenderer>().sprite = sprite;
                actor.AddComponent<BoxCollider2D>();
            }
            GameObject& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject* stanza = nullptr;
            for (int i = 0; i < words; ++i) {
                if (i % kWordsPerStanza == 0) stanza = &canvas.CreateChild("stanza" + std::to_string(i));
                GameObject& word = AddWord(*stanza, i, metric);
                if (i == words / 2) middleWord = &word;
            }
        });
        driver.engine.LoadSceneNow("page");
        driver.RunFrames(3); // starts run, as on a page that has been shown
    }
    glm::vec2 ScreenOf(GameObject& object) const {
        const glm::vec3 screen =
            driver.engine.mainCamera()->WorldToScreenPoint(object.transform().position());
        return {screen.x, screen.y};
    }

    HeadlessDriver driver;
    GameObject* middleWord = nullptr;
};

// A frame of a page on which nothing moves: no pointer, no tweens, no sound.
void BM_IdleFrame(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        page.driver.RunFrames(1);
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_IdleFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The draw list of the same page, as a window asks for it when the picture changes.
void BM_CollectDrawList(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)), 0);
    const Renderer renderer;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.Collect(page.driver.engine));
}
BENCHMARK(BM_CollectDrawList)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A tap on a word of a page of 300 objects (60 pictures, 240 words): the press frame and the
// release frame, each hit testing the canvas.
void BM_TapOnPage(benchmark::State& state) {
    Page page(240, 60);
    const glm::vec2 point = page.ScreenOf(*page.middleWord);
    for (auto _ : state) {
        page.driver.Press(point);
        page.driver.RunFrames(1);
        page.driver.Release();
        page.driver.RunFrames(1);
    }
    state.counters["clicks_per_tap"] =
        static_cast<double>(TapCounter::s_clicks) / static_cast<double>(state.iterations());
    TapCounter::s_clicks = 0;
}
BENCHMARK(BM_TapOnPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The hit test alone, as a tap runs it twice.
void BM_RaycastAll(benchmark::State& state) {
    Page page(240, 60);
    const glm::vec2 point = page.ScreenOf(*page.middleWord);
    auto* events = page.driver.engine.Find("EventSystem")->GetComponent<EventSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(events->RaycastAll(point));
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Look-ups on a word's object (five components): the last one, an interface, and a type it
// does not have.
template <typename T> void LookUp(benchmark::State& state) {
    Page page(1, 0);
    GameObject& word = *page.middleWord;
    for (auto _ : state)
        benchmark::DoNotOptimize(word.GetComponent<T>());
}
void BM_GetComponentLast(benchmark::State& state) {
    LookUp<TapCounter>(state);
}
void BM_GetComponentInterface(benchmark::State& state) {
    LookUp<LayoutController>(state);
}
void BM_GetComponentMissing(benchmark::State& state) {
    LookUp<SpriteRenderer>(state);
}
BENCHMARK(BM_GetComponentLast)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetComponentInterface)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetComponentMissing)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
