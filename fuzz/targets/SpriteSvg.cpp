// A SVG sprite in a one-entry bundle: decoded, and its touch outline traced as a collider's is.
#include "engine/render/Sprite.h"
#include "engine/render/SpriteOutline.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(SpriteSvg) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf({{"sprites/fuzz.svg", fuzz::BytesOf(data, size)}});
    if (auto sprite = bundle ? bundle->LoadAsset<engine::Sprite>("fuzz") : nullptr)
        (void)engine::SpriteOutline::Trace(*sprite);
    return 0;
}
