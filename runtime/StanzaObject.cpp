/*
 * Schedules and cancels the narration turns of one stanza's words and tracks which word was
 * pressed. AutoPlay queues a delayed call by name on each word, and CancelAutoPlay withdraws it by
 * the same name, then ends prompts and sounds. Both press handlers record the word before passing
 * the press on, so a different word pressed earlier is reset first.
 */
#include "runtime/StanzaObject.h"

#include "performance/PerformanceSystem.h"
#include "runtime/Extensions.h"
#include "runtime/GQuibText.h"

#include <algorithm>

using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;

void StanzaObject::AutoPlay(float narrationStart, const GQuibText* firstWord) {
    auto from = std::find_if(quibTexts.begin(), quibTexts.end(),
                             [&](const engine::Ref<GQuibText>& word) { return word.get() == firstWord; });
    // A null first word could match an empty handle in the list, so it is tested separately. A
    // word from outside this stanza also means starting at the first one.
    if (!firstWord || from == quibTexts.end()) from = quibTexts.begin();
    // With narrationStart 2.0, a word at 3.5 gets a delay of 1.5 and one at 1.0 a delay of 0.
    for (auto word = from; word != quibTexts.end(); ++word)
        // A word timed before the narration's start (or not timed at all) takes its turn at once.
        if (*word)
            Extensions::Invoke(word->get(), "AutoPlay", std::max(0.0f, (*word)->startTime - narrationStart));
}

void StanzaObject::CancelAutoPlay() {
    for (const auto& word : quibTexts) {
        if (!word) continue;
        // The name must match the one AutoPlay scheduled, or the pending turn would still fire.
        Extensions::CancelInvoke(word.get(), "AutoPlay");
        // A turn that has already begun is no longer pending, so its prompt and sound are ended
        // separately.
        PerformanceSystem::CancelAndRemoveByType(&word->gameObject(), PromptType::AutoPlay);
        word->StopSound();
    }
}

void StanzaObject::RecordPressed(GQuibText* quibText) {
    // Pressing the same word again does not reset it in between.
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
