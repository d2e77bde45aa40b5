// An OGG clip in a one-entry bundle, decoded to the clip format.
#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(AudioOgg) {
    fuzz::Quiet();
    auto bundle = fuzz::BundleOf({{"audio/fuzz.ogg", fuzz::BytesOf(data, size)}});
    if (bundle) bundle->LoadAsset<engine::AudioClip>("fuzz");
    return 0;
}
