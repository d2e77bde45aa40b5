#include "runtime/GSManager.h"

#include "book/GameObjectClass.h"
#include "book/StoryBookJson.h"
#include "engine/core/GameObject.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GStanzaManager.h"
#include "session/ReadingSession.h"
#include "shelf/ShelfManager.h"

void GSManager::Start() {
    if (stanzaManager && PageHasTimestamps()) stanzaManager->LoadStanzaJSON();
    if (ShelfManager::AutoNarrate()) PlayStanzaAudio();
}

void GSManager::OnStarWordActivated(engine::GameObject*) {}

void GSManager::OnMouseDown(engine::GameObject* go) {
    if (!go || !IsInputAllowed()) return;
    if (auto* quibText = go->GetComponent<GQuibText>()) {
        if (!stanzaManager) return;
        // Narration is cancelled before the word reacts. With inputInterruptsAutoplay off, an
        // allowed press is handled while narration carries on.
        if (stanzaManager->IsAutoPlaying() && inputInterruptsAutoplay) stanzaManager->CancelAutoPlay();
        stanzaManager->OnMouseDown(quibText);
    } else if (auto* quibGraphic = go->GetComponent<GQuibGraphic>()) {
        quibGraphic->MyOnMouseDown();
    }
}

void GSManager::OnMouseDown(GQuibGraphic* quibGraphic) {
    if (!quibGraphic) return;
    // Only the first paired word answers; the graphic's other pairings are its own business.
    for (const auto& pairedObject : quibGraphic->PairedObjects) {
        // Empty entries and objects that are not words are passed over until the first word turns
        // up.
        if (!pairedObject || !pairedObject->GetComponent<GQuibText>()) continue;
        if (stanzaManager) stanzaManager->OnPairedMouseDown(pairedObject.get());
        return;
    }
}

void GSManager::OnPairedMouseDown(GQuibText*) {}

void GSManager::OnMouseCurrentlyDown(engine::GameObject* go) {
    if (!go || !IsInputAllowed()) return;
    if (auto* quibGraphic = go->GetComponent<GQuibGraphic>())
        if (GSManager* owner = quibGraphic->sceneManager.get()) owner->OnMouseCurrentlyDown(quibGraphic);
}

void GSManager::OnMouseCurrentlyDown(GQuibGraphic* quibGraphic) {
    // The dispatcher repeats the hold each frame while the graphic is the front-most pick, and
    // these repeated moves make up the drag.
    if (quibGraphic && quibGraphic->dataQuibGraphic && quibGraphic->dataQuibGraphic->draggable)
        quibGraphic->MoveObject();
}

void GSManager::OnMouseUp(engine::GameObject* go) {
    if (!go) return;
    if (auto* quibGraphic = go->GetComponent<GQuibGraphic>())
        if (GSManager* owner = quibGraphic->sceneManager.get()) owner->OnMouseUp(quibGraphic);
}

void GSManager::OnMouseUp(GQuibGraphic*) {}

engine::Coroutine GSManager::StartHintManager() {
    co_return;
}

engine::Coroutine GSManager::PlayHintAnimation() {
    co_return;
}

void GSManager::ResetInputStates(GGameManager::MouseEvents mouseEvent) {
    // The dispatcher calls this after a release and on held frames with nothing picked. A graphic
    // can therefore get OnMouseUp more than once per touch, and overrides must tolerate that.
    if (stanzaManager) stanzaManager->ResetInputStates(mouseEvent);
    // Graphics are top-level objects, so this finds some only under a page script that keeps its own.
    for (GQuibGraphic* quibGraphic : gameObject().GetComponentsInChildren<GQuibGraphic>())
        if (GSManager* owner = quibGraphic->sceneManager.get()) owner->OnMouseUp(quibGraphic);
}

bool GSManager::IsInputAllowed() const {
    return inputAllowedDuringAutoplay || !stanzaManager || !stanzaManager->IsAutoPlaying();
}

void GSManager::PlayStanzaAudio() {
    if (!stanzaManager || !gameManager) return;
    stanzaManager->NarrateFromFirstWord();
}

bool GSManager::PageHasTimestamps() const {
    const auto& book = ReadingSession::Current().storyBookJson;
    if (!book || !book->pages) return false;
    const int page = ReadingSession::Current().pageNumber;
    if (page < 0 || static_cast<std::size_t>(page) >= book->pages->size()) return false;
    const auto& record = (*book->pages)[static_cast<std::size_t>(page)];
    return record && record->timestamps && !record->timestamps->empty();
}
