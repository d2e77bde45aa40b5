#pragma once

#include <cstdint>
#include <string>

// The language a child reads in. The value is what the preferences store keeps.
enum class ReaderLanguage : std::int32_t {
    English = 0,
    Swahili = 1,
};

// The member's name ("English", "Swahili"); a value that is no member prints as its integer.
std::string ReaderLanguageName(ReaderLanguage language);
