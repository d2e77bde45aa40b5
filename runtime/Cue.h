#pragma once

#include "engine/core/Component.h"

// A marker component with no behaviour.
class Cue : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
