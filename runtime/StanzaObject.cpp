#include "runtime/StanzaObject.h"

#include "performance/PerformanceSystem.h"
#include "runtime/Extensions.h"
#include "runtime/GQuibText.h"

using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;

void StanzaObject::AutoPlay() {
    for (const auto& word : quibTexts)
        if (word) Extensions::Invoke(word.get(), "AutoPlay", word->startTime);
}

void StanzaObject::CancelAutoPlay() {
    for (const auto& word : quibTexts) {
        if (!word) continue;
        Extensions::CancelInvoke(word.get(), "AutoPlay");
        PerformanceSystem::CancelAndRemoveByType(&word->gameObject(), PromptType::AutoPlay);
        word->StopSound();
    }
}

void StanzaObject::RecordPressed(GQuibText* quibText) {
    if (GQuibText* previous = mouseDownQuibText.get(); previous && previous != quibText) previous->Reset();
    mouseDownQuibText = quibText;
}

void StanzaObject::OnMouseDown(GQuibText* quibText) {
    if (!quibText) return;
    RecordPressed(quibText);
    quibText->MyMouseDown();
}

void StanzaObject::OnPairedMouseDown(GQuibText* quibText) {
    if (!quibText) return;
    RecordPressed(quibText);
    quibText->OnPairedMouseDown();
}

void StanzaObject::ResetInputStates(GGameManager::MouseEvents /*mouseEvent*/) {
    ResetMouseDownStates();
    ResetMouseCurrentlyDownStates();
}

void StanzaObject::ResetMouseDownStates() {
    if (GQuibText* word = mouseDownQuibText.get()) word->Reset();
    mouseDownQuibText.reset();
}

void StanzaObject::ResetMouseCurrentlyDownStates() {
    if (GQuibText* word = mouseCurrentlyDownQuibText.get()) word->Reset();
    mouseCurrentlyDownQuibText.reset();
}
