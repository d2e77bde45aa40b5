// A material in a one-entry bundle.
#include "engine/render/Material.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(Material) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf({{"materials/fuzz.json", fuzz::BytesOf(data, size)}});
    // BundleOf may give nothing, so it is tested first; the loaded material itself is not used
    // further.
    if (bundle) bundle->LoadAsset<engine::Material>("fuzz");
    return 0;
}
