// An animation controller in a one-entry bundle, run on an object for a few frames.
#include "engine/assets/AnimationControllerAsset.h"
#include "engine/render/AnimationController.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(Controller) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf({{"controllers/fuzz.json", fuzz::BytesOf(data, size)}});
    auto controller = bundle ? bundle->LoadAsset<engine::AnimationControllerAsset>("fuzz") : nullptr;
    if (!controller) return 0;
    engine::HeadlessDriver& driver = fuzz::Driver();
    engine::GameObject& object = driver.engine.activeScene()->CreateGameObject("animated");
    auto& animation = object.AddComponent<engine::AnimationController>();
    animation.SetController(controller);
    driver.RunFrames(2);
    // Every trigger a transition waits for, once.
    for (const auto& transition : controller->transitions)
        if (!transition.trigger.empty()) animation.SetTrigger(transition.trigger);
    driver.RunFrames(2);
    engine::DestroyImmediate(&object);
    driver.RunFrames(1);
    return 0;
}
