#pragma once

#include "engine/core/Event.h"

#include <functional>
#include <glm/vec2.hpp>
#include <optional>

namespace engine {

class Engine;
class Input;
class Texture;

// What the frame loop needs from the platform: a screen, input, a clock and somewhere to show
// the frame. The SDL backend opens a window; the headless one runs deterministically for tests.
class Backend {
public:
    virtual ~Backend() = default;

    // Drawable size in pixels.
    virtual glm::ivec2 screenSize() const = 0;
    // Before a frame: waits until input arrives or until `dueIn` seconds after the start of the last
    // frame, whichever comes first; without `dueIn`, for input only. The engine asks for 0 while
    // something moves. A backend that shows nothing of its own (headless) returns at once.
    // A backend that must not wait (in a browser, whose page runs the loop once per display frame)
    // says instead whether the frame is due: false, and the engine leaves this frame out.
    virtual bool WaitForNextFrame(std::optional<double> /*dueIn*/) { return true; }
    // Feeds the input that arrived since the last frame and returns this frame's delta time.
    virtual float BeginFrame(Input& input) = 0;
    // Shows the finished frame.
    virtual void Present(Engine& /*engine*/) {}
    // The user asked to close the program (window closed).
    virtual bool quitRequested() const { return false; }
    // Hands the next presented frame, as shown, to `done`. False when this backend shows nothing
    // of its own (draw the scene into an image instead).
    virtual bool CaptureNextFrame(std::function<void(const Texture&)> /*done*/) { return false; }

    // Raised when the program goes to the background (minimised, or sent away on a phone or
    // tablet, where it may be stopped without another word). What must not be lost is saved
    // here. It may be raised on another thread than the frame loop's, while the loop waits.
    Event<> enteringBackground;
};

} // namespace engine
