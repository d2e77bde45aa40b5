// Deep chains of objects, as a hostile object template makes them: switching the chain on, and
// building a copy of the template, should cost what the chain holds.
#include "engine/assets/ObjectTemplate.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

using namespace engine;

namespace {

// A chain `depth` objects deep, switched off at the top, each with a renderer and a collider.
GameObject& BuildChain(Scene& scene, int depth) {
    GameObject& top = scene.CreateGameObject("link0");
    top.SetActive(false);
    GameObject* link = &top;
    for (int i = 1; i < depth; ++i) {
        link = &link->CreateChild("link" + std::to_string(i));
        link->AddComponent<SpriteRenderer>();
        link->AddComponent<BoxCollider2D>().isTrigger = true;
    }
    return top;
}

// The chain switched on (every component wakes and is enabled) and off again.
void BM_SwitchDeepChainOn(benchmark::State& state) {
    HeadlessDriver driver;
    GameObject* top = nullptr;
    const int depth = static_cast<int>(state.range(0));
    driver.engine.RegisterScene("page", [&](Scene& scene) { top = &BuildChain(scene, depth); });
    driver.engine.LoadSceneNow("page");
    for (auto _ : state) {
        top->SetActive(true);
        top->SetActive(false);
    }
}

// {"name": "link", "components": [...], "children": [{...}]}, `depth` objects deep.
std::string DeepTemplate(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"name":"link","spriteRenderer":{},"components":[{"type":"BoxCollider2D"}],"children":[)";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

// A copy of a deep template built at the top of the running scene, then destroyed.
void BM_InstantiateDeepTemplate(benchmark::State& state) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    auto parsed = ObjectTemplate::Parse("deep", DeepTemplate(static_cast<int>(state.range(0))), true);
    if (!parsed) {
        state.SkipWithError("the template did not parse");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(*parsed);
        state.PauseTiming();
        DestroyImmediate(copy);
        driver.RunFrames(1); // the memory is released at the end of the frame
        state.ResumeTiming();
    }
}

// The template read from its text (checked), then copied: what a book's deep template costs.
void BM_ParseAndInstantiateDeepTemplate(benchmark::State& state) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    const std::string text = DeepTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = ObjectTemplate::Parse("deep", text, true);
        if (!parsed) {
            state.SkipWithError("the template did not parse");
            return;
        }
        GameObject* copy = Instantiate(*parsed);
        state.PauseTiming();
        DestroyImmediate(copy);
        driver.RunFrames(1);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SwitchDeepChainOn)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InstantiateDeepTemplate)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseAndInstantiateDeepTemplate)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
