// A frame-by-frame animation beside the two sprites the demo's animations name, played a while.
#include "engine/assets/SpriteAnimation.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

// Loads the input as an animation and plays it for three frames on a new actor in the shared
// engine. Input that does not load returns before the engine is asked for.
PICTUREBOOK_FUZZ_TARGET(Animation) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf({{"animations/fuzz.json", fuzz::BytesOf(data, size)},
                                  {"sprites/bird-1.png", fuzz::TinyPng()},
                                  {"sprites/bird-2.png", fuzz::TinyPng()}});
    auto animation = bundle ? bundle->LoadAsset<engine::SpriteAnimation>("fuzz") : nullptr;
    if (!animation) return 0;
    engine::HeadlessDriver& driver = fuzz::Driver();
    engine::GameObject& actor = driver.engine.activeScene()->CreateGameObject("actor");
    actor.AddComponent<engine::SpriteRenderer>();
    auto& animator = actor.AddComponent<engine::SpriteAnimator>();
    animator.Initialize(true, {animation}, "fuzz");
    driver.RunFrames(3);
    // The engine outlives this input, so the actor must not stay in its scene; one more frame then
    // runs without it.
    engine::DestroyImmediate(&actor);
    driver.RunFrames(1);
    return 0;
}
