#pragma once

#include <optional>
#include <string>

// One stanza of a page.
class TextClass {
public:
    bool Show{false}; // in memory only
    int id{0};
    // The stanza's words, separated by single spaces.
    std::optional<std::string> text;
    // True: placed at x, y; false: centred and stacked below the previous stanza.
    bool customPosition{false};
    float x{0.0f};
    float y{0.0f};
};
