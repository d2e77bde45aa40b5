// One frame of the book scene while the pointer is held: the dispatcher picks the objects under
// it, sorts them by local z and routes the front-most through the page's scene manager.

#include "QuietLog.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "shelf/ShelfManager.h"
#include "support/MainCamera.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr int kActors = 60;
constexpr int kStanzas = 10;
constexpr int kWordsPerStanza = 30;

// An opaque disc of 200 pixels (2 world units): neighbouring actors overlap, so a pick has
json Page(bool bodies) {
    json page = {{"script", "GSManager"}, {"audioFile", "narration"}};
    for (int i = 0; i < kActors; ++i)
        page["gameObjects"].push_back(
            {{"imageName", "actor"},
             {"label", "actor" + std::to_string(i)},
             {"posX", (i % 10) - 4.5},
             {"posY", (i / 10) * 0.6 - 4},
             {"posZ", (i * 7) % 5},
             {"scaleX", 1},
             {"scaleY", 1},
             {"draggable", true},
             // "NIL": no rigid body, so the actor takes no part in trigger contacts.
             {"destroyOnCollision", bodies ? "" : "NIL"}});
    static const char* sample[] = {"The", "cat", "sat", "on", "a", "big", "red", "mat.", "Look", "up!"};
    for (int s = 0; s < kStanzas; ++s) {
        std::string text;
        for (int w = 0; w < kWordsPerStanza; ++w)
            text += (w ? " " : "") + std::string(sample[(s + w) % 10]);
        page["texts"].push_back({{"text", text}, {"customPosition", true}, {"x", -620}, {"y", 380 - 40 * s}});
    }
    for (int w = 0; w < kStanzas * kWordsPerStanza; ++w)
        page["timestamps"].push_back({{"start", 300 * w}, {"end", 300 * w + 250}, {"audio", "word"}});
    return page;
}

std::shared_ptr<engine::AssetBundle> BookBundle(bool bodies) {
    engine::BundleWriter writer;
    writer.Add("sprites/disc.png", testsupport::PngBytes(testsupport::TestImage::Disc(
                                       200, 95, {200 / 255.0f, 120 / 255.0f, 40 / 255.0f, 1})));
    writer.Add("templates/actor.json",
               json{{"name", "actor"}, {"spriteRenderer", {{"sprite", "disc"}}}}.dump());
    writer.Add("audio/narration.wav", testsupport::WavBytes(std::vector<float>(2205, 0.0f), 22050));
    writer.Add("audio/word.wav", testsupport::WavBytes(std::vector<float>(2205, 0.0f), 22050));
    const json book = {
        {"id", 1}, {"textStartPositionY", 300}, {"textFontSize", 20}, {"pages", {Page(bodies)}}};
    writer.Add("text/book.json", book.dump());
    return engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "bench-book");
}

engine::Paths BuiltInResources() {
    engine::Paths paths;
    paths.resources = testsupport::SourceDir() / "resources";
    return paths;
}

// The parts of the book scene a touch goes through: camera, dispatcher, canvas with the page.
struct DispatchScene {
    explicit DispatchScene(bool bodies = false) {
        engine::RegisterEngineComponentTypes();
        RegisterRuntimeComponentTypes();
        ShelfManager::SelectedBookFileName() = "book";
        ShelfManager::AutoNarrate() = false;
        ShelfManager::LoadedAssetBundle() = BookBundle(bodies);
        driver.engine.RegisterScene("book", [](engine::Scene& scene) {
            testsupport::AddMainCamera(scene);
            auto& gameManager = scene.CreateGameObject("GameManager").AddComponent<GGameManager>();
            auto& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            auto& stanzas = canvas.AddComponent<GStanzaManager>();
            canvas.AddComponent<engine::AudioSource>();
            canvas.AddComponent<LoadAssetFromJSON>().stanzaManager = &stanzas;
            gameManager.stanzaManager = &stanzas;
        });
        driver.engine.LoadSceneNow("book");
        loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        gameManager = driver.engine.Find("GameManager")->GetComponent<GGameManager>();
        driver.RunFrames(1);
    }
    glm::vec2 ScreenOf(engine::GameObject* object) const {
        glm::vec3 world = object->transform().position();
        if (auto* collider = object->GetComponent<engine::Collider2D>()) {
            const auto shapes = collider->WorldShapes();
            if (!shapes.empty() && !shapes[0].empty()) {
                glm::vec2 sum{0, 0};
                for (glm::vec2 p : shapes[0])
                    sum += p;
                world = {sum / static_cast<float>(shapes[0].size()), 0};
            }
        }
        const glm::vec3 screen = driver.engine.mainCamera()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    // Counts the colliders under a point, for the report.
    std::size_t HitsAt(glm::vec2 screen) {
        const auto* camera = driver.engine.mainCamera();
        const engine::Ray ray = camera->ScreenPointToRay({screen, 0});
        return driver.engine.physics().RaycastAll({ray.origin.x, ray.origin.y}, {0, 0}).size();
    }

    QuietLog quiet;
    testsupport::ScopedReaderState readerState;
    engine::HeadlessDriver driver{BuiltInResources()};
    LoadAssetFromJSON* loader = nullptr;
    GGameManager* gameManager = nullptr;
};

void Report(benchmark::State& state, DispatchScene& scene, glm::vec2 point) {
    state.counters["actors"] = static_cast<double>(scene.loader->quibGraphicObjects.size());
    state.counters["words"] = static_cast<double>(scene.loader->quibTextObjects.size());
    state.counters["hits"] = static_cast<double>(scene.HitsAt(point));
}

enum class Target { Actor, Word, Nothing };

glm::vec2 PointOver(DispatchScene& scene, Target target) {
    switch (target) {
    case Target::Actor: // a draggable actor among overlapping ones
        return scene.ScreenOf(scene.loader->quibGraphicObjects[24].get());
    case Target::Word:
        return scene.ScreenOf(scene.loader->quibTextObjects[150].get());
    case Target::Nothing:
        break;
    }
    return {1279, 1};
}

// Only the dispatcher's step of a held frame: pick, sort by local z, route through the scene
// manager (a drag for the actor, nothing for a word, the resets of every stanza for nothing).
void DispatchOnly(benchmark::State& state, Target target) {
    DispatchScene scene;
    const glm::vec2 point = PointOver(scene, target);
    scene.driver.Press(point);
    scene.driver.RunFrames(2); // the press frame, then the pointer counts as held
    for (auto _ : state)
        scene.gameManager->Update();
    Report(state, scene, point);
}

// Whole frames of the scene with the pointer held.
void WholeFrame(benchmark::State& state, Target target, bool bodies) {
    DispatchScene scene(bodies);
    const glm::vec2 point = PointOver(scene, target);
    scene.driver.Press(point);
    scene.driver.RunFrames(1);
    for (auto _ : state)
        scene.driver.RunFrames(1);
    Report(state, scene, point);
}

void BM_DispatchHeldOverActor(benchmark::State& state) {
    DispatchOnly(state, Target::Actor);
}
void BM_DispatchHeldOverWord(benchmark::State& state) {
    DispatchOnly(state, Target::Word);
}
void BM_DispatchHeldOverNothing(benchmark::State& state) {
    DispatchOnly(state, Target::Nothing);
}
void BM_FrameHeldOverActor(benchmark::State& state) {
    WholeFrame(state, Target::Actor, false);
}
void BM_FrameWithoutPointer(benchmark::State& state) {
    DispatchScene scene;
    for (auto _ : state)
        scene.driver.RunFrames(1);
}
// Actors with their default kinematic bodies: every frame also tests trigger contacts of each
// actor against every collider on the page.
void BM_FrameHeldOverActorWithBodies(benchmark::State& state) {
    WholeFrame(state, Target::Actor, true);
}

BENCHMARK(BM_DispatchHeldOverActor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DispatchHeldOverWord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DispatchHeldOverNothing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameHeldOverActor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameWithoutPointer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameHeldOverActorWithBodies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
