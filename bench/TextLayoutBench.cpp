#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/TtfFontMetric.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/MainCamera.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWords = 300;

// 300 words of a picture book, many repeated, as pages have them.
std::vector<std::string> Words() {
    const char* sample[] = {"The",   "little", "cat",   "sat",    "on",    "a",     "big",
                            "red",   "mat.",   "Look",  "at",     "the",   "moon!", "Mama",
                            "said,", "\"Come", "home",  "now.\"", "Twiga", "ana",   "shingo",
                            "ndefu", "sana.",  "Birds", "sing",   "in",    "trees"};
    std::vector<std::string> words;
    for (int i = 0; i < kWords; ++i)
        words.push_back(sample[i % std::size(sample)]);
    return words;
}

// A camera, a canvas and one stanza rect under it, on the headless backend.
struct Page {
    Page() {
        driver.engine.RegisterScene("page", [](Scene& scene) {
            testsupport::AddMainCamera(scene);
            scene.CreateGameObject("Canvas").AddComponent<Canvas>();
        });
        driver.engine.LoadSceneNow("page");
        canvas = driver.engine.Find("Canvas");
    }
    HeadlessDriver driver;
    GameObject* canvas = nullptr;
};

// Lays the words out in lines of 10 the way the page builder does: each word a text element
// with a content-size fitter and a vertical layout group, rebuilt twice, then placed by width.
GameObject& LayOut(GameObject& canvas, const std::vector<std::string>& words) {
    GameObject& stanzas = canvas.CreateChild("stanzas");
    RectTransform::Ensure(stanzas);
    GameObject* stanza = nullptr;
    float x = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i % 10 == 0) {
            stanza = &stanzas.CreateChild("stanza");
            RectTransform::Ensure(*stanza).SetAnchoredPosition(
                {-600, 350 - 55.0f * static_cast<float>(i / 10)});
            x = 0;
        }
        GameObject& word = stanza->CreateChild("Text_" + words[i]);
        auto& text = word.AddComponent<Text>();
        text.text = words[i];
        text.fontSize = 30;
        text.color = {0, 0, 0, 1};
        auto& fitter = word.AddComponent<ContentSizeFitter>();
        fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        word.AddComponent<VerticalLayoutGroup>();
        RectTransform& rect = text.rectTransform();
        rect.SetAnchoredPosition({x, 0});
        LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        rect.SetAnchoredPosition({x + rect.rect().width * 0.5f, 0});
        LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        x += rect.rect().width + 30;
    }
    return stanzas;
}

// Creating, measuring and placing 300 word objects with Andika (fonts already open).
void BM_LayOut300Words(benchmark::State& state) {
    Page page;
    const auto words = Words();
    DestroyImmediate(&LayOut(*page.canvas, words)); // opens the font once
    for (auto _ : state) {
        GameObject& laidOut = LayOut(*page.canvas, words);
        state.PauseTiming();
        DestroyImmediate(&laidOut);
        page.driver.RunFrames(1); // releases the destroyed objects
        state.ResumeTiming();
    }
    state.counters["words"] = kWords;
}
BENCHMARK(BM_LayOut300Words)->Unit(benchmark::kMillisecond);

// Only the font: 300 SDL2_ttf measurements of one line each.
void BM_Measure300WordsWithAndika(benchmark::State& state) {
    const TtfFontMetric andika;
    const auto words = Words();
    for (auto _ : state)
        for (const std::string& word : words)
            benchmark::DoNotOptimize(andika.Measure("", 30, word));
    state.counters["words"] = kWords;
}
BENCHMARK(BM_Measure300WordsWithAndika)->Unit(benchmark::kMicrosecond);

// Drawing those 300 words into a 1280 x 800 image (rasterising every word with SDL2_ttf).
void BM_Render300WordsToImage(benchmark::State& state) {
    Page page;
    LayOut(*page.canvas, Words());
    Renderer renderer;
    renderer.clearColor = {1, 1, 1, 1};
    for (auto _ : state) {
        SoftwareRenderTarget target;
        target.Submit(renderer.Collect(page.driver.engine));
        benchmark::DoNotOptimize(target.image().pixels.data());
    }
    state.counters["words"] = kWords;
}
BENCHMARK(BM_Render300WordsToImage)->Unit(benchmark::kMillisecond);

} // namespace
