#pragma once

#include <cstdint>
#include <string>

// The language a child reads in: its position in the shelf's languages (ReaderLanguageList), which
// is what the preferences store keeps. The two members are the built-in languages; a shelf list
// of its own may give more, at the values after them.
enum class ReaderLanguage : std::int32_t {
    English = 0,
    Swahili = 1,
};

// The member's name ("English", "Swahili"); a value that is no member prints as its integer.
std::string ReaderLanguageName(ReaderLanguage language);
