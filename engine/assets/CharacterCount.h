#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Lengths of UTF-8 text in characters (code points), as content limits count them: a byte that
// continues a character is not one.

inline bool ContinuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

inline std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char byte : utf8)
        count += ContinuesCharacter(byte) ? 0 : 1;
    return count;
}

// The first `count` characters of `utf8` (all of it when it has no more), never half of one.
inline std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < utf8.size(); ++at) {
        if (ContinuesCharacter(utf8[at])) continue;
        if (taken++ == count) break;
    }
    return utf8.substr(0, at);
}

} // namespace engine
