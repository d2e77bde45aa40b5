#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scheduling/Coroutine.h"
#include "runtime/GGameManager.h"
#include "session/ReadingSession.h"

#include <vector>

namespace engine {
class AudioSource;
class Canvas;
class GameObject;
} // namespace engine

class GQuibGraphic;
class GQuibText;
class GStanzaManager;

// The page's touch router, one per page on the object "SceneManager<page>" under the canvas.
// The dispatcher hands it every press, hold and release with the front-most touched object; it
// applies the auto-play input gate and routes words through the stanza manager and graphics to
// their own handlers. Page scripts derive from it and override the virtual operations below (a
// script that overrides one overload of a name should bring the others in with a using-declaration).
class GSManager : public engine::Component {
public:
    engine::Ref<GGameManager> gameManager;
    engine::Ref<engine::Canvas> myCanvas;
    engine::Ref<GStanzaManager> stanzaManager;
    bool inputAllowedDuringAutoplay = true;
    bool inputInterruptsAutoplay = true;
    bool disableAutoplay = false;
    // Words play no sound on a press while this is set.
    bool disableSounds = false;
    bool dragActive = false;
    static std::vector<engine::Ref<engine::AudioSource>>& sounds() {
        return ReadingSession::Current().pageScriptSounds;
    }
    engine::Ref<engine::GameObject> Lbutton;
    engine::Ref<engine::GameObject> Rbutton;

    // The start step: hands the words their narration times, then narrates when auto-narration is
    // on. Run by the engine when the component starts and again on a scene-loaded event.
    void Start() override;
    // A star word was reached by auto-play.
    virtual void OnStarWordActivated(engine::GameObject* i_rcWord);
    virtual void OnMouseDown(engine::GameObject* go);
    virtual void OnMouseDown(GQuibGraphic* quibGraphic);
    virtual void OnPairedMouseDown(GQuibText* quibText);
    virtual void OnMouseCurrentlyDown(engine::GameObject* go);
    virtual void OnMouseCurrentlyDown(GQuibGraphic* quibGraphic);
    virtual void OnMouseUp(engine::GameObject* go);
    virtual void OnMouseUp(GQuibGraphic* quibGraphic);
    virtual engine::Coroutine StartHintManager();
    virtual engine::Coroutine PlayHintAnimation();
    virtual void ResetInputStates(GGameManager::MouseEvents mouseEvent);

    // False only while the page narrates and inputAllowedDuringAutoplay is off.
    bool IsInputAllowed() const;

private:
    void PlayStanzaAudio();
    // The loader's current page has at least one word timestamp.
    bool PageHasTimestamps() const;
};
