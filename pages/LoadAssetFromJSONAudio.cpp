#include "book/BookChecks.h"
#include "book/BookDiagnostics.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"

namespace {

const std::string kNoStar;

// True when the bundle has an audio entry of that name, readable or not (a broken one has its own line).
bool InBookBundle(const std::string& name) {
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    return bundle && bundle->catalog().EntryFor(engine::AssetKind::Audio, name).has_value();
}

} // namespace

void LoadAssetFromJSON::LoadStanzaAudio() {
    // The narration player lives on the canvas for the whole book scene.
    auto* narration = gameObject().GetComponent<engine::AudioSource>();
    if (!narration) narration = &gameObject().AddComponent<engine::AudioSource>();
    if (!ValidatePageNumber(pageNumber())) return;
    const auto& page = (*storyBookJson()->pages)[static_cast<std::size_t>(pageNumber())];
    // A page without its own narration keeps the clip of the page before.
    if (page && page->audioFile && !page->audioFile->empty()) {
        narration->SetClip(LoadAudioAsset(*page->audioFile));
        if (!narration->clip() && !InBookBundle(*page->audioFile))
            ReportBookProblem("", "audioFile",
                              "no audio clip \"" + *page->audioFile +
                                  "\" in the book bundle; the page is not narrated");
    }
}

void LoadAssetFromJSON::LoadAudios() {
    if (!ValidatePageNumber(pageNumber())) {
        engine::Log::Error("Unable to validate page index while loading audio");
        return;
    }
    const auto& page = (*storyBookJson()->pages)[static_cast<std::size_t>(pageNumber())];
    if (!page || !page->timestamps) {
        engine::Log::Error("Page Timestamps object is null while trying to load audio for TextObjects");
        return;
    }
    // Entry i belongs to word i; entries past the last word are ignored.
    const auto& timestamps = *page->timestamps;
    ReportTimingMistakes(timestamps);
    // Against the page's own clip; one carried over from the page before has a line of its own.
    const auto* narration = gameObject().GetComponent<engine::AudioSource>();
    if (page->audioFile && !page->audioFile->empty() && narration && narration->clip())
        for (const BookProblem& problem :
             BookChecks::WordsPastClip(BookAssetName(), pageNumber(), *page, narration->clip()->length()))
            BookDiagnostics::Report(problem);
    for (std::size_t i = 0; i < timestamps.size() && i < quibTextObjects.size(); ++i) {
        engine::GameObject* word = quibTextObjects[i].get();
        if (!word) continue;
        auto& player = word->AddComponent<engine::AudioSource>();
        const auto& entry = timestamps[i];
        if (entry && entry->audio && !entry->audio->empty()) {
            if (InBookBundle(*entry->audio)) {
                // Decoded when the word is first tapped: most words of a page never are. A clip that
                // cannot be decoded is told then, by the bundle.
                player.SetClipLoader(
                    [bundle = std::weak_ptr<engine::AssetBundle>(ShelfManager::LoadedAssetBundle()),
                     name = *entry->audio]() -> std::shared_ptr<engine::AudioClip> {
                        const auto open = bundle.lock();
                        return open ? open->LoadAsset<engine::AudioClip>(name) : nullptr;
                    });
            } else {
                ReportBookProblem("timestamps[" + std::to_string(i) + "]", "audio",
                                  "no audio clip \"" + *entry->audio +
                                      "\" in the book bundle; the word is silent when tapped");
            }
        }
    }
    // One entry per word: the words past the last entry have no sound and no time of their own.
    const std::size_t words = quibTextObjects.size();
    if (timestamps.size() < words)
        ReportBookProblem(
            "", "timestamps",
            engine::Format("{0} entries for {1} words; words {0} to {2} have no sound and no time "
                           "in the narration",
                           timestamps.size(), words, words - 1));
    else if (timestamps.size() > words)
        ReportBookProblem("", "timestamps",
                          engine::Format("{0} entries for {1} words; the last {2} belong to no word",
                                         timestamps.size(), words, timestamps.size() - words));
}

void LoadAssetFromJSON::ReportTimingMistakes(
    const std::vector<std::shared_ptr<TimeStampClass>>& timestamps) const {
    const TimeStampClass* previous = nullptr;
    for (std::size_t i = 0; i < timestamps.size(); ++i) {
        const TimeStampClass* entry = timestamps[i].get();
        if (!entry) continue;
        // Named only for a mistake: the check runs on every visit to a page.
        const auto where = [i] { return "timestamps[" + std::to_string(i) + "]"; };
        if (entry->end < entry->start)
            ReportBookProblem(
                where(), "end",
                engine::Format("the word ends ({0} ms) before it starts ({1} ms)", entry->end, entry->start));
        if (previous && entry->start < previous->start)
            ReportBookProblem(where(), "start",
                              engine::Format("the word starts ({0} ms) before the word before it ({1} ms)",
                                             entry->start, previous->start));
        const std::string& star = entry->starWord ? *entry->starWord : kNoStar;
        if (!star.empty() && star != "Yes" && star != "No")
            ReportBookProblem(where(), "starWord",
                              "\"" + star + "\" does not mark a star word: only \"Yes\" does");
        previous = entry;
    }
}

std::shared_ptr<engine::AudioClip> LoadAssetFromJSON::LoadAudioAsset(const std::string& assetName) {
    if (assetName.empty()) {
        engine::Log::Warning("Could not find AudioClip " + assetName + " in AssetBundle!");
        return nullptr;
    }
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    return bundle ? bundle->LoadAsset<engine::AudioClip>(assetName) : nullptr;
}
