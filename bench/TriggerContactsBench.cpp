// Trigger contacts when many actors lie on top of each other: every pair of them touches, so a
// page of n actors holds n(n-1)/2 contacts. A frame should cost what changed in it, not a scan of
// every contact for every contact.
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts what reaches it, as a page's graphic would react to it.
class ContactCounter : public Component {
public:
    bool HearsContacts() const override { return true; }
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
    long enters = 0;
    long exits = 0;
};

// `count` actors as a book page makes them: a kinematic body, a trigger outline (an octagon), all
// within a fraction of their size of each other, or apart, on a grid three sizes wide.
struct HeapOfActors {
    explicit HeapOfActors(int count, bool apart = false, bool heard = true) {
        driver.engine.RegisterScene("page", [count, apart, heard](Scene& scene) {
            Polygon2D octagon;
            for (int k = 0; k < 8; ++k) {
                const float angle = static_cast<float>(k) * 0.785398f;
                octagon.emplace_back(std::cos(angle), std::sin(angle));
            }
            for (int i = 0; i < count; ++i) {
                auto& actor = scene.CreateGameObject("actor" + std::to_string(i));
                if (apart)
                    actor.transform().SetPosition(
                        {3.0f * static_cast<float>(i % 40), 3.0f * static_cast<float>(i / 40), 0});
                else
                    actor.transform().SetPosition({0.01f * static_cast<float>(i % 17), 0.01f * (i % 13), 0});
                actor.AddComponent<Rigidbody2D>().SetKinematic(true);
                auto& outline = actor.AddComponent<PolygonCollider2D>();
                outline.SetPath(0, octagon);
                outline.isTrigger = true;
                if (heard) actor.AddComponent<ContactCounter>();
            }
        });
        driver.engine.LoadSceneNow("page");
        actors = driver.engine.activeScene()->roots();
        driver.RunFrames(2); // every contact begins
    }
    // Every actor a step to the right, and one frame.
    void MoveAll(int frame) {
        const float step = 0.001f * static_cast<float>(frame % 100);
        for (GameObject* actor : actors)
            actor->transform().SetLocalPosition(actor->transform().localPosition() + glm::vec3(step, 0, 0));
        driver.RunFrames(1);
    }
    long Enters() const {
        long sum = 0;
        for (GameObject* actor : actors)
            if (auto* counter = actor->GetComponent<ContactCounter>()) sum += counter->enters;
        return sum;
    }

    HeadlessDriver driver;
    std::vector<GameObject*> actors;
};

// Nothing moves: the page as it mostly is.
void BM_StillFrame(benchmark::State& state) {
    HeapOfActors heap(static_cast<int>(state.range(0)));
    for (auto _ : state)
        heap.driver.RunFrames(1);
    state.counters["contacts"] = static_cast<double>(heap.Enters() / 2);
}

// One actor moves a little every frame and stays in the heap, as a tweened actor does.
void BM_OneActorMoving(benchmark::State& state) {
    HeapOfActors heap(static_cast<int>(state.range(0)));
    Transform& moving = heap.actors[heap.actors.size() / 2]->transform();
    int frame = 0;
    for (auto _ : state) {
        moving.SetPosition({0.001f * static_cast<float>(++frame % 100), 0, 0});
        heap.driver.RunFrames(1);
    }
    state.counters["contacts"] = static_cast<double>(heap.Enters() / 2);
}

// One actor leaves the heap and comes back, frame by frame: half of its contacts end or begin.
void BM_OneActorInAndOut(benchmark::State& state) {
    HeapOfActors heap(static_cast<int>(state.range(0)));
    Transform& moving = heap.actors[heap.actors.size() / 2]->transform();
    int frame = 0;
    for (auto _ : state) {
        moving.SetPosition({++frame % 2 ? 10.0f : 0.0f, 0, 0});
        heap.driver.RunFrames(1);
    }
}

// Every actor moves every frame: every pair that touches is looked at again, n(n-1)/2 of them.
void BM_AllActorsMoving(benchmark::State& state) {
    HeapOfActors heap(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        heap.MoveAll(++frame);
    }
    state.counters["contacts"] = static_cast<double>(heap.Enters() / 2);
}

// The same actors apart, every one moving: what the boxes alone rule out.
void BM_AllActorsMovingApart(benchmark::State& state) {
    HeapOfActors page(static_cast<int>(state.range(0)), true);
    int frame = 0;
    for (auto _ : state) {
        page.MoveAll(++frame);
    }
    state.counters["contacts"] = static_cast<double>(page.Enters() / 2);
}

// The heap a book page makes: its actors move, but none of them hears contacts.
void BM_AllActorsMovingUnheard(benchmark::State& state) {
    HeapOfActors heap(static_cast<int>(state.range(0)), false, false);
    int frame = 0;
    for (auto _ : state) {
        heap.MoveAll(++frame);
    }
}

// Three rounds for the largest heap: the scan this replaced took minutes for one of its frames.
#define PICTUREBOOK_HEAP_BENCHMARK(name)                                                                     \
    BENCHMARK(name)                                                                                          \
        ->Arg(200)                                                                                           \
        ->Arg(400)                                                                                           \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true);                                                                        \
    BENCHMARK(name)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)
PICTUREBOOK_HEAP_BENCHMARK(BM_StillFrame);
PICTUREBOOK_HEAP_BENCHMARK(BM_OneActorMoving);
PICTUREBOOK_HEAP_BENCHMARK(BM_OneActorInAndOut);
PICTUREBOOK_HEAP_BENCHMARK(BM_AllActorsMoving);
BENCHMARK(BM_AllActorsMoving)
    ->Arg(2000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AllActorsMovingApart)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_AllActorsMovingUnheard)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
