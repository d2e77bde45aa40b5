#pragma once

#include "engine/core/Result.h"

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Keyframes of one transform value, linearly interpolated, held at the ends.
struct AnimationCurve3 {
    struct Key {
        float time = 0;
        glm::vec3 value{0, 0, 0};
    };
    std::vector<Key> keys; // by time

    bool empty() const { return keys.empty(); }
    glm::vec3 Evaluate(float time) const;
};

// The data of an animation controller, read from a small JSON asset:
//   {"defaultState": "Idle",
//    "states": [{"name": "Idle", "length": 1, "loop": true,
//                "localScale": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [1.2, 1.2, 1]}],
//                "localPosition": [...], "localEulerAngles": [...]}],
//    "transitions": [{"from": "Any", "to": "Zoom", "trigger": "zoom"},
//                    {"from": "Zoom", "to": "Idle", "exitTime": 1}]}
class AnimationControllerAsset {
public:
    struct State {
        std::string name;
        float length = 1.0f; // seconds at speed 1
        bool loop = false;
        AnimationCurve3 localPosition;
        AnimationCurve3 localScale;
        AnimationCurve3 localEulerAngles;
    };
    struct Transition {
        std::string from; // a state name, or "Any"
        std::string to;
        std::string trigger;           // fires when this trigger is set
        std::optional<float> exitTime; // or when the state's normalised time reaches this
    };

    std::string name;
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;

    const State* FindState(std::string_view stateName) const;

    // Fails on bad JSON or a state name that names no state, saying why.
    static Result<AnimationControllerAsset> Parse(std::string name, std::string_view json);
};

} // namespace engine
