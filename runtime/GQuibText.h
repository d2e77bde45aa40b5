#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AnimationController;
class GameObject;
} // namespace engine

class GQuibGraphic;
class GSManager;
class StanzaObject;
class TimeStampClass;

// One touchable word of a stanza, on the object "Text_<word>". It keeps the word's place in the
// page narration and carries out its reactions: a press, a paired press from a graphic, and its
// turn in the page's auto-play.
class GQuibText : public engine::Component {
public:
    GQuibText();

    // Prompted on a press and, for a star word, on its auto-play turn. Filled by trigger wiring.
    std::vector<engine::Ref<GQuibGraphic>> pairedGraphics;
    std::int32_t pairedAnim = 0;
    // The stanza holding the word; leads to the stanza manager and the page's scene manager.
    engine::Ref<StanzaObject> stanza;
    // Seconds into the page narration.
    float startTime = 0.0f;
    float playTime = 0.0f;
    bool star = false;
    // Never set: the page's scene manager is reached through `stanza`.
    engine::Ref<GSManager> sceneManager;

    // Takes the word's times (milliseconds in the record) and its star mark. A null record is ignored.
    void SetupWordTiming(const TimeStampClass* timeStamp);
    float GetStartTime() const { return startTime; }
    float GetEndTime() const { return endTime; }

    // The press: touch report, the word's sound, Click to itself, PairedClick to its graphics.
    void MyMouseDown();
    void CheckPairedGraphic();
    // A paired press from a graphic (the invoker) or from the stanza (no invoker).
    void OnPairedMouseDown(engine::GameObject* i_rcInvoker = nullptr);
    // Starts the word's own clip unless it is playing already.
    void PlaySound();
    void StopSound();
    void Reset() {}
    // The word's turn in auto-play; published under this exact name for delayed invocation.
    void AutoPlay();

    void Start() override;

    // The word's text animation controller. Nothing plays it before the word first reacts (a
    // press, a paired press, its auto-play turn), so it is made then, not with the page.
    engine::AnimationController& Animator();

    // The page's scene manager through stanza -> stanza manager -> scene manager, or null.
    GSManager* PageSceneManager() const;

private:
    // A box trigger over the word's rect, at least screen width / 35 wide.
    void AddCollider();
    // Whether the page lets words sound; true when the chain to the scene manager is incomplete.
    bool SoundsAllowed() const;

    float endTime = 0.0f;
};
