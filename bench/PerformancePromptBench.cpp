#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/ui/Text.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/MoveActorPerformance.h"
#include "performance/PerformanceSystem.h"

#include <benchmark/benchmark.h>

using namespace Vellora::Performance;

namespace {

// A page of `count` words, each with its highlight under Click and PairedClick, and `count`
// graphics with a move under Click, as the page loader wires them.
struct PromptScene {
    explicit PromptScene(int count) {
        driver.engine.RegisterScene("page", [count](engine::Scene& scene) {
            for (int i = 0; i < count; ++i) {
                scene.CreateGameObject("Text_" + std::to_string(i)).AddComponent<engine::Text>();
                scene.CreateGameObject("graphic" + std::to_string(i));
            }
        });
        driver.engine.LoadSceneNow("page");
        for (int i = 0; i < count; ++i) {
            engine::GameObject* word = driver.engine.Find("Text_" + std::to_string(i));
            engine::GameObject* graphic = driver.engine.Find("graphic" + std::to_string(i));
            auto highlight = std::make_shared<HighlightTextPerformance>();
            highlight->Init(HighlightTextPerformance::Yellow);
            PerformanceSystem::AddPerformance(word, highlight, PromptType::Click, word);
            PerformanceSystem::AddPerformance(word, highlight, PromptType::PairedClick, graphic);
            PerformanceSystem::AddPerformance(
                graphic,
                PerformanceSystem::GetTweenPerformance<MoveActorPerformance>(true, {0, 0, 0}, {2, 0, 0}),
                PromptType::Click);
            words.push_back(word);
            graphics.push_back(graphic);
        }
    }
    engine::HeadlessDriver driver;
    std::vector<engine::GameObject*> words;
    std::vector<engine::GameObject*> graphics;
};

// Every word and graphic tapped in one frame: each prompt rewinds the running highlight or move
// and starts it again, then the frame advances all tweens.
void BM_PromptEveryActor(benchmark::State& state) {
    PromptScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.words.size(); ++i) {
            PerformanceSystem::SendPrompt(scene.words[i], scene.words[i], PromptType::Click);
            PerformanceSystem::SendPrompt(scene.graphics[i], scene.graphics[i], PromptType::Click);
        }
        scene.driver.RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_PromptEveryActor)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The performing test a CanPerform asks: an actor among `count` tweening ones.
void BM_IsPerforming(benchmark::State& state) {
    PromptScene scene(static_cast<int>(state.range(0)));
    for (std::size_t i = 0; i < scene.words.size(); ++i)
        PerformanceSystem::SendPrompt(scene.words[i], scene.words[i], PromptType::Click);
    scene.driver.RunFrames(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PerformanceSystem::IsPerforming(scene.words.back()));
}
BENCHMARK(BM_IsPerforming)->Arg(10)->Arg(50)->Arg(200);

} // namespace
