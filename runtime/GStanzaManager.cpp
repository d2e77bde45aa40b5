#include "runtime/GStanzaManager.h"

#include "book/LoadAssetFromJSON.h"
#include "book/StoryBookJson.h"
#include "book/TimeStampClass.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GSManager.h"
#include "runtime/StanzaObject.h"

#include <algorithm>

void GStanzaManager::LoadStanzaJSON() {
    // The scene manager only asks for pages that have timestamps; anything else leaves the words alone.
    const auto& book = LoadAssetFromJSON::storyBookJson;
    if (!book || !book->pages) return;
    const int page = LoadAssetFromJSON::pageNumber;
    if (page < 0 || static_cast<std::size_t>(page) >= book->pages->size()) return;
    const auto& record = (*book->pages)[static_cast<std::size_t>(page)];
    if (!record || !record->timestamps) return;
    SetupWordTimings(*record->timestamps);
}

void GStanzaManager::SetupWordTimings(const std::vector<std::shared_ptr<TimeStampClass>>& timeStamps) {
    // Purely by position: timestamp n belongs to the n-th word met, stanza by stanza.
    std::size_t n = 0;
    for (const auto& stanza : stanzas) {
        if (!stanza) continue;
        for (const auto& word : stanza->quibTexts) {
            if (n >= timeStamps.size()) return;
            if (word) word->SetupWordTiming(timeStamps[n].get());
            ++n;
        }
    }
}

void GStanzaManager::RequestAutoPlay(StanzaObject* startingStanza, GQuibText* startingQuibText) {
    if (!startingQuibText || autoPlaying) return;
    autoPlaying = true;
    StartAutoPlay(startingStanza, startingQuibText);
}

void GStanzaManager::NarrateFromFirstWord() {
    if (stanzas.empty()) return;
    StanzaObject* stanza = stanzas.front().get();
    if (!stanza || stanza->quibTexts.empty()) return;
    RequestAutoPlay(stanza, stanza->quibTexts.front().get());
}

void GStanzaManager::StartAutoPlay(StanzaObject* startingStanza, GQuibText* startingQuibText) {
    // The audio and the words' turns share one clock: both count from the starting word.
    const float narrationStart = startingQuibText ? startingQuibText->startTime : 0.0f;
    if (auto* audio = GetComponent<engine::AudioSource>()) {
        audio->SetTime(narrationStart);
        audio->Play();
    }
    autoPlaying = true;
    auto first = std::find_if(stanzas.begin(), stanzas.end(), [&](const engine::Ref<StanzaObject>& s) {
        return s && s.get() == startingStanza;
    });
    // Copy: a stanza's turns are scheduled, never run, here, but keep the walk safe all the same.
    const std::vector<engine::Ref<StanzaObject>> later(first, stanzas.end());
    // Each word lights up as its voice is heard, which may be a little after its frame is shown.
    const auto heardAfter = static_cast<float>(engine().audio().heardAfter());
    for (const auto& stanza : later)
        // Words of the starting stanza before the starting word have been heard already.
        if (stanza)
            stanza->AutoPlay(narrationStart - heardAfter,
                             stanza.get() == startingStanza ? startingQuibText : nullptr);
}

void GStanzaManager::RequestCancelAutoPlay() {
    if (autoPlaying) CancelAutoPlay();
}

void GStanzaManager::CancelAutoPlay() {
    autoPlaying = false;
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Stop();
    const auto current = stanzas;
    for (const auto& stanza : current)
        if (stanza) stanza->CancelAutoPlay();
}

void GStanzaManager::OnMouseDown(GQuibText* quibText) {
    if (!quibText) return;
    StanzaObject* stanza = quibText->stanza.get();
    if (!stanza) return;
    bool ours = std::any_of(stanzas.begin(), stanzas.end(),
                            [&](const engine::Ref<StanzaObject>& s) { return s.get() == stanza; });
    if (ours) stanza->OnMouseDown(quibText);
}

void GStanzaManager::OnPairedMouseDown(engine::GameObject* pairedObject) {
    if (!pairedObject) return;
    if (auto* word = pairedObject->GetComponent<GQuibText>(); word && word->stanza) {
        word->stanza->OnPairedMouseDown(word);
        return;
    }
    if (auto* graphic = pairedObject->GetComponent<GQuibGraphic>())
        if (GSManager* manager = graphic->sceneManager.get()) manager->OnMouseDown(graphic);
}

void GStanzaManager::ResetInputStates(GGameManager::MouseEvents mouseEvent) {
    const auto current = stanzas;
    for (const auto& stanza : current)
        if (stanza) stanza->ResetInputStates(mouseEvent);
}
