#pragma once

#include "book/Sequence.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Kept so that texts written by the authoring editor keep their shape; the reader ignores it.
class Anim {
public:
    bool Show{false}; // in memory only
    int id{0};
    std::optional<std::string> animName;
    int startX{0};
    int startY{0};
    int startZ{0};
    int startIndex{0};
    int endIndex{0};
    bool onTouch{false};
    bool onStart{false};
    std::optional<std::vector<float>> secPerFrame;
    std::optional<std::vector<std::shared_ptr<Sequence>>> sequences;
};
