// An object template in a one-entry bundle (beside a sprite and a material it may name), copied
// into the running scene, run a frame and destroyed.
#include "engine/assets/ObjectTemplate.h"

#include "analytics/DataCollection.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "runtime/RuntimeComponentTypes.h"

#include <string>

PICTUREBOOK_FUZZ_TARGET(ObjectTemplate) {
    fuzz::Quiet();
    // The types the book's templates name, as the book scene registers them.
    RegisterRuntimeComponentTypes();
    DataCollection::RegisterTypes();
    const std::string material = R"({"color": [1, 0.5, 0.5, 1]})";
    auto bundle =
        fuzz::BundleOf({{"templates/fuzz.json", fuzz::BytesOf(data, size)},
                        {"sprites/cat.png", fuzz::TinyPng()},
                        {"materials/ActorMaterial.json", fuzz::Bytes(material.begin(), material.end())}});
    auto objectTemplate = bundle ? bundle->LoadAsset<engine::ObjectTemplate>("fuzz") : nullptr;
    if (!objectTemplate) return 0;
    engine::HeadlessDriver& driver = fuzz::Driver();
    engine::GameObject* copy = engine::Instantiate(*objectTemplate, *driver.engine.activeScene());
    driver.RunFrames(1);
    engine::DestroyImmediate(copy);
    driver.RunFrames(1);
    return 0;
}
