// A sprite's settings file (pivot, pixels per unit) beside a small PNG.
#include "engine/render/Sprite.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(SpriteSettings) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf(
        {{"sprites/fuzz.png", fuzz::TinyPng()}, {"sprites/fuzz.json", fuzz::BytesOf(data, size)}});
    if (bundle) bundle->LoadAsset<engine::Sprite>("fuzz");
    return 0;
}
