#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace testsupport {

// The scene's main camera as the program's scenes have it: "Main Camera", tagged "MainCamera",
// at z = -10 looking down +z.
inline engine::Camera& AddMainCamera(engine::Scene& scene) {
    auto& object = scene.CreateGameObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetLocalPosition({0, 0, -10});
    return object.AddComponent<engine::Camera>();
}

} // namespace testsupport
