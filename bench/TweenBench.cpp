#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A scene of `count` objects, each with an endless yo-yo tween (moves, scales and rotations in
// turn) registered under its object, as performances start them.
struct TweenScene {
    explicit TweenScene(int count) {
        driver.engine.RegisterScene("page", [count](Scene& scene) {
            for (int i = 0; i < count; ++i)
                scene.CreateGameObject("actor" + std::to_string(i));
        });
        driver.engine.LoadSceneNow("page");
        for (GameObject* object : driver.engine.activeScene()->roots()) {
            Transform& t = object->transform();
            std::shared_ptr<Tween> tween;
            switch (objects.size() % 3) {
            case 0:
                tween = Tweens::Move(t, {3, 2, 0}, 1.0f);
                break;
            case 1:
                tween = Tweens::Scale(t, {1.5f, 1.5f, 1}, 1.0f);
                break;
            default:
                tween = Tweens::Rotate(t, {0, 0, 90}, 1.0f, RotateMode::LocalAxisAdd);
                break;
            }
            tween->SetLoops(-1, LoopType::Yoyo).SetId(object);
            objects.push_back(object);
        }
    }
    HeadlessDriver driver;
    std::vector<GameObject*> objects;
};

void BM_TweenFrameUpdate(benchmark::State& state) {
    TweenScene scene(static_cast<int>(state.range(0)));
    TweenManager& tweens = scene.driver.engine.tweens();
    tweens.Update(1.0f / 60.0f); // start-up (start values) is not a steady frame
    for (auto _ : state)
        tweens.Update(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_TweenFrameUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The performing test a tap makes: is this object (or any of its components) tweening?
void BM_IsTweeningObject(benchmark::State& state) {
    TweenScene scene(static_cast<int>(state.range(0)));
    TweenManager& tweens = scene.driver.engine.tweens();
    GameObject& last = *scene.objects.back();
    for (auto _ : state)
        benchmark::DoNotOptimize(tweens.IsTweeningObject(last));
}
BENCHMARK(BM_IsTweeningObject)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
