// The picture-book reader. Until the book scene exists this runs a headless self-check of the
// engine: a scene is built, a few frames run, a tap is picked by the ray cast.
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"

#include <cstdio>
#include <cstring>

namespace {

int SelfCheck() {
    engine::HeadlessDriver driver;
    driver.engine.RegisterScene("self-check", [](engine::Scene& scene) {
        auto& cameraObject = scene.CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 0, -10});
        cameraObject.AddComponent<engine::Camera>();
        auto& target = scene.CreateGameObject("target");
        target.AddComponent<engine::BoxCollider2D>().isTrigger = true;
    });
    driver.engine.LoadSceneNow("self-check");
    driver.RunFrames(3);
    auto* camera = driver.engine.mainCamera();
    auto ray = camera->ScreenPointToRay({640, 400, 0});
    auto hits = driver.engine.physics().RaycastAll({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y});
    bool ok = hits.size() == 1 && hits.front().collider->name() == "target";
    engine::Log::Info(ok ? "self-check passed" : "self-check FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: picturebook [--self-check]");
            return 0;
        }
    return SelfCheck();
}
