#pragma once

#include <string>
#include <string_view>

namespace engine {

// How entry paths and asset names are read (docs/bundle-format.md), shared by the reader, the
// packer and the page loader so that they never disagree about a name.

// The path without the extension of its file name: "ui/cat.png" -> "ui/cat". A dot in a folder
// name starts no extension, and neither does a dot that starts the file name: ".hidden" and
// "sprites/.json" are kept whole, as file systems treat such names.
inline std::string WithoutExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
    return std::string(path.substr(0, dot));
}

// ASCII letters in lower case; every other byte, UTF-8 included, stays as it is. Unlike
// std::tolower it does not depend on the locale.
inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The extension of the file name with its dot, in lower case ("Cat.PNG" -> ".png"); empty when
// there is none.
inline std::string LowerExtension(std::string_view path) {
    return AsciiLower(path.substr(WithoutExtension(path).size()));
}

} // namespace engine
