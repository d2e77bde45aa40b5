#pragma once

#include <string>

// One language a child may read in, as the shelf list gives it.
struct ReaderLanguageRecord {
    // A short tag ("sw"); a level's book may name its language by it.
    std::string code;
    // The name as written in the language itself; the picker shows it, and a level's book may name
    // its language by it ("Swahili").
    std::string name;
    // Words run from the right.
    bool rightToLeft{false};
    // A font file of the bundle ("fonts/NAME.ttf") the name is drawn with; empty for the default.
    std::string font;
    // The picker's picture of the language (a sprite of the bundle, else of the built-in
    // resources); empty for none.
    std::string picture;
};
