#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "runtime/GGameManager.h"

#include <memory>
#include <vector>

class GQuibText;
class GStanzaManager;
class TextClass;

// One stanza of a page, built from the stanza template: its words in reading order and the record
// of the word pressed last.
class StanzaObject : public engine::Component {
public:
    std::shared_ptr<TextClass> stanzaValue;
    std::vector<engine::Ref<GQuibText>> quibTexts;
    engine::Ref<GStanzaManager> stanzaManager;
    float width = 0.0f;

    // Schedules the AutoPlay of every word from `firstWord` on (all words when it is null), each
    // after its start time less `narrationStart`: the narration position that is playing now.
    void AutoPlay(float narrationStart = 0.0f, const GQuibText* firstWord = nullptr);
    // Drops the words' pending turns, stops their auto-play highlights and their sounds.
    void CancelAutoPlay();
    void OnMouseDown(GQuibText* quibText);
    void OnPairedMouseDown(GQuibText* quibText);
    // Clears both pressed-word records, whatever the event.
    void ResetInputStates(GGameManager::MouseEvents mouseEvent);

    GQuibText* pressedWord() const { return mouseDownQuibText.get(); }

private:
    void ResetMouseDownStates();
    void ResetMouseCurrentlyDownStates();
    // Reset on a different word recorded before, then record this one.
    void RecordPressed(GQuibText* quibText);

    engine::Ref<GQuibText> mouseDownQuibText;
    engine::Ref<GQuibText> mouseCurrentlyDownQuibText;
};
