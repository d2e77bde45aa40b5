// A whole bundle from bytes: opened, then every entry loaded as the asset its folder says.
#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(Bundle) {
    fuzz::Quiet();
    auto bundle = engine::AssetBundle::LoadFromMemory(fuzz::BytesOf(data, size), "fuzz-bundle");
    if (!bundle) return 0;
    (void)bundle->GetAllScenePaths();
    for (const std::string& entry : bundle->GetAllAssetNames()) {
        // Through the entry's path below its folder, as a book names it.
        const auto slash = entry.find('/');
        const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
        switch (engine::AssetCatalog::KindOfEntry(entry)) {
        case engine::AssetKind::Text:
            bundle->LoadAsset<engine::TextAsset>(name);
            break;
        case engine::AssetKind::Template:
            bundle->LoadAsset<engine::ObjectTemplate>(name);
            break;
        case engine::AssetKind::Material:
            bundle->LoadAsset<engine::Material>(name);
            break;
        case engine::AssetKind::Sprite:
            bundle->LoadAsset<engine::Sprite>(name);
            break;
        case engine::AssetKind::Animation:
            bundle->LoadAsset<engine::SpriteAnimation>(name);
            break;
        case engine::AssetKind::Audio:
            bundle->LoadAsset<engine::AudioClip>(name);
            break;
        case engine::AssetKind::Controller:
            bundle->LoadAsset<engine::AnimationControllerAsset>(name);
            break;
        case engine::AssetKind::Font:
            bundle->LoadAsset<engine::FontAsset>(name);
            break;
        case engine::AssetKind::Scene:
        case engine::AssetKind::None:
            break;
        }
    }
    return 0;
}
