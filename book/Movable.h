#pragma once

// Kept so that texts written by the authoring editor keep their shape; the reader ignores it.
class Movable {
public:
    float finalx{0.0f};
    float finaly{0.0f};
    float speed{0.0f};
};
