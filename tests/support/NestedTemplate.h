#pragma once

#include <string>

namespace testsupport {

// A template whose objects each hold the next, `levels` below the root, as JSON text: written out
// by hand, since nlohmann's dump recurses once per level.
inline std::string NestedTemplate(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"children":[)";
    text += "{}";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

} // namespace testsupport
