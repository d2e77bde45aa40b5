#include "book/LoadAssetFromJSON.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "shelf/ShelfManager.h"

void LoadAssetFromJSON::LoadStanzaAudio() {
    // The narration player lives on the canvas for the whole book scene.
    auto* narration = gameObject().GetComponent<engine::AudioSource>();
    if (!narration) narration = &gameObject().AddComponent<engine::AudioSource>();
    if (!ValidatePageNumber(pageNumber)) return;
    const auto& page = (*storyBookJson->pages)[static_cast<std::size_t>(pageNumber)];
    // A page without its own narration keeps the clip of the page before.
    if (page && page->audioFile && !page->audioFile->empty())
        narration->SetClip(LoadAudioAsset(*page->audioFile));
}

void LoadAssetFromJSON::LoadAudios() {
    if (!ValidatePageNumber(pageNumber)) {
        engine::Log::Error("Unable to validate page index while loading audio");
        return;
    }
    const auto& page = (*storyBookJson->pages)[static_cast<std::size_t>(pageNumber)];
    if (!page || !page->timestamps) {
        engine::Log::Error("Page Timestamps object is null while trying to load audio for TextObjects");
        return;
    }
    // Entry i belongs to word i; entries past the last word are ignored.
    const auto& timestamps = *page->timestamps;
    for (std::size_t i = 0; i < timestamps.size() && i < quibTextObjects.size(); ++i) {
        engine::GameObject* word = quibTextObjects[i].get();
        if (!word) continue;
        auto& player = word->AddComponent<engine::AudioSource>();
        const auto& entry = timestamps[i];
        if (entry && entry->audio && !entry->audio->empty()) player.SetClip(LoadAudioAsset(*entry->audio));
    }
}

std::shared_ptr<engine::AudioClip> LoadAssetFromJSON::LoadAudioAsset(const std::string& assetName) {
    // LoadStanzaAudio and LoadAudios leave empty names out themselves and do not reach this
    // warning.
    if (assetName.empty()) {
        engine::Log::Warning("Could not find AudioClip " + assetName + " in AssetBundle!");
        return nullptr;
    }
    const auto& bundle = ShelfManager::LoadedAssetBundle;
    return bundle ? bundle->LoadAsset<engine::AudioClip>(assetName) : nullptr;
}
