#pragma once

#include "book/Movable.h"

#include <memory>

// Kept so that texts written by the authoring editor keep their shape; the reader ignores it.
class Sequence {
public:
    bool Show{false}; // in memory only
    int startFrame{0};
    int endFrame{0};
    int noOfLoops{0};
    std::shared_ptr<Movable> movable;
};
