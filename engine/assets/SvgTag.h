#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// One tag of an SVG text as nanosvg's XML reading cuts it. The cost check and the gradient rewrite
// both read tags through this, so that they see what nanosvg will.
struct SvgTag {
    struct Attribute {
        std::string_view name;
        std::string_view value;
        std::size_t valueAt = 0; // where the value starts in the tag's text
    };

    std::string_view name;
    bool closing = false;     // "</name>": no attributes are read
    bool selfClosing = false; // "<name ... />"
    std::vector<Attribute> attributes;

    // `text` runs from after the tag's "<" to before its ">". None for "<?" and "<!" tags.
    static std::optional<SvgTag> Read(std::string_view text);

    // Calls `tag` with each tag's text and where it starts in `svg`: a tag runs from "<" to the
    // next ">", whatever quotes it holds.
    static void ForEach(std::string_view svg, const std::function<void(std::string_view, std::size_t)>& tag);
};

} // namespace engine
