#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "runtime/GGameManager.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class GQuibText;
class GSManager;
class StanzaObject;
class TimeStampClass;

// The page's stanzas, on the canvas object beside the narration audio player. Hands the words
// their narration times, narrates the page (audio plus one scheduled turn per word) and routes
// word presses to their stanzas. Lives as long as the book scene; every page refills `stanzas`.
class GStanzaManager : public engine::Component {
public:
    engine::Ref<GSManager> sceneManager;
    // The current page's stanzas in reading order.
    std::vector<engine::Ref<StanzaObject>> stanzas;

    // Timings from the timestamps of the loader's current page.
    void LoadStanzaJSON();
    // Stays true after a narration has run out; only CancelAutoPlay clears it.
    bool IsAutoPlaying() const { return autoPlaying; }
    // Starts narrating from the stanza and word unless no word is given or it narrates already.
    void RequestAutoPlay(StanzaObject* startingStanza, GQuibText* startingQuibText = nullptr);
    // Narrates the page from the first word of its first stanza, unless there is none or it
    // narrates already.
    void NarrateFromFirstWord();
    void RequestCancelAutoPlay();
    void CancelAutoPlay();
    void OnMouseDown(GQuibText* quibText);
    void OnPairedMouseDown(engine::GameObject* pairedObject);
    void ResetInputStates(GGameManager::MouseEvents mouseEvent);

    void Start() override {}

    // Position-wise timings: timestamp n to the n-th word across the stanzas.
    void SetupWordTimings(const std::vector<std::shared_ptr<TimeStampClass>>& timeStamps);

private:
    void StartAutoPlay(StanzaObject* startingStanza, GQuibText* startingQuibText);

    bool autoPlaying = false;
};
