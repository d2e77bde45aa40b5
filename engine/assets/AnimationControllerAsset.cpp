/*
 * Turns the JSON text of an animation controller into states, curves and transitions, and samples
 * the curves. Parse reads the states first, because the default state and both ends of each
 * transition are then checked against them by name. The read helpers report bad data by throwing,
 * and Parse turns those exceptions into a Failure. Evaluate relies on the key order that ReadCurve
 * sets up.
 */
#include "engine/assets/AnimationControllerAsset.h"

#include "engine/assets/BoundedJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

// With keys (0, 1) and (0.5, 1.2), time 0.25 gives t = 0.5 and so 1.1. An empty curve gives zero,
// even for a scale, so callers can test empty() first.
glm::vec3 AnimationCurve3::Evaluate(float time) const {
    if (keys.empty()) return {0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// The first of several states with the same name wins. The pointer goes into `states` and is
// invalidated when that vector reallocates.
const AnimationControllerAsset::State* AnimationControllerAsset::FindState(std::string_view stateName) const {
    for (const auto& state : states)
        if (state.name == stateName) return &state;
    return nullptr;
}

namespace {

// A two-number vector gets z = 0, whichever curve it belongs to.
glm::vec3 ReadVec3(const nlohmann::json& value) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3)
        throw std::runtime_error("a vector needs 2 or 3 numbers");
    return {value.at(0).get<float>(), value.at(1).get<float>(),
            value.size() > 2 ? value.at(2).get<float>() : 0.0f};
}

AnimationCurve3 ReadCurve(const nlohmann::json& state, const char* key) {
    AnimationCurve3 curve;
    if (!state.contains(key)) return curve;
    for (const auto& k : state.at(key))
        curve.keys.push_back({k.at("time").get<float>(), ReadVec3(k.at("value"))});
    // Stable, so keys with equal times keep their text order and form a jump: Evaluate returns the
    // first at that exact time and starts from the last just after it.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return curve;
}

} // namespace

Result<AnimationControllerAsset> AnimationControllerAsset::Parse(std::string name, std::string_view json) {
    try {
        auto root = BoundedJson::Parse(json);
        AnimationControllerAsset asset;
        asset.name = std::move(name);
        for (const auto& s : root.value("states", nlohmann::json::array())) {
            State state;
            state.name = s.at("name").get<std::string>();
            state.length = s.value("length", 1.0f);
            state.loop = s.value("loop", false);
            state.localPosition = ReadCurve(s, "localPosition");
            state.localScale = ReadCurve(s, "localScale");
            state.localEulerAngles = ReadCurve(s, "localEulerAngles");
            asset.states.push_back(std::move(state));
        }
        // Falls back to the first state, or to an empty name when there are none; the check below
        // lets the empty name pass.
        asset.defaultState =
            root.value("defaultState", asset.states.empty() ? std::string() : asset.states.front().name);
        if (!asset.defaultState.empty() && !asset.FindState(asset.defaultState))
            return Failure{"unknown default state \"" + asset.defaultState + "\""};
        for (const auto& t : root.value("transitions", nlohmann::json::array())) {
            Transition transition;
            transition.from = t.value("from", std::string("Any"));
            transition.to = t.at("to").get<std::string>();
            transition.trigger = t.value("trigger", std::string());
            // Left empty when absent, which keeps "no exit time" distinct from an exit time of 0.
            if (t.contains("exitTime")) transition.exitTime = t.at("exitTime").get<float>();
            if (!asset.FindState(transition.to))
                return Failure{"transition to unknown state \"" + transition.to + "\""};
            // "Any" is special only as a source; as a target it must name a real state.
            if (transition.from != "Any" && !asset.FindState(transition.from))
                return Failure{"transition from unknown state \"" + transition.from + "\""};
            asset.transitions.push_back(std::move(transition));
        }
        return asset;
    } catch (const std::exception& e) {
        // nlohmann's own message: a syntax error, a missing key, a value of the wrong type.
        return Failure{e.what()};
    }
}

} // namespace engine
