#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class GameObject;
}

// Plays and resumes triggered clips on an actor's animation controller.
class AnimateSystem {
public:
    // Sets the trigger at a speed that plays the clip in i_playTime seconds. Needs the actor's
    // animation controller and audio player (the player is not started).
    static void ClipPlay(engine::GameObject* i_rcActor, const std::string& i_trigger = "tapme",
                         float i_playTime = 0.21f);
    // Back to the state "textzoomin", with the trigger "tapme" reset.
    static void ClipResume(engine::GameObject* i_rcActor);

private:
    // False, with a warning, at the first null value.
    static bool ValidateArgs(std::initializer_list<const void*> i_params);
};
