#pragma once

#include <optional>
#include <string>

// Kept so that texts written by the authoring editor keep their shape; the reader ignores it.
class AudioClass {
public:
    std::optional<std::string> audioName;
    bool isAnim{false};
    int objectId{0};
};
