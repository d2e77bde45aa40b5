#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What rasterising an SVG would cost SDL_image (nanosvg inside it), read from the text alone,
// before the library sees it: once nanosvg starts it cannot be stopped, and a few bytes can keep
// it busy for good (a dash of 1e-6 along a path, a path of a million nodes). The walk reads
// elements, attributes, styles, dash patterns and path data the way nanosvg reads them.
class SvgWork {
public:
    // Elements of any kind (every start tag).
    std::int64_t elements = 0;
    // Elements that are drawn (path, rect, circle, ellipse, line, polyline, polygon): nanosvg clears
    // and sweeps every scanline of the picture for each of them.
    std::int64_t shapes = 0;
    // Path nodes in all, and in the element with the most: nanosvg sorts an element's edges on
    // every scanline, which grows with the square of their number. A curve counts as
    // kCurveNodes, since it is flattened to several edges, and an arc as four curves.
    std::int64_t nodes = 0;
    std::int64_t nodesInOneElement = 0;
    // The sum of each element's nodes squared: sorting an element's edges on a scanline costs up to
    // their number, once for each edge that crosses another.
    double nodesSquared = 0;
    // Dashes nanosvg would stroke one by one: each dashed element's length over its dash pattern.
    // Lengths and patterns scale alike, so transforms and the picture's size change this little
    // (by at most 4x, for shapes stretched unevenly). Infinite when a dashed length is not finite.
    double dashes = 0;

    static constexpr int kCurveNodes = 4;

    // `userWidth` and `userHeight`: the picture in its own units (its viewBox, else its size),
    // against which percentages are taken.
    static SvgWork Measure(std::string_view svg, double userWidth, double userHeight);

    // What sorting the edges costs at most when drawn `height` pixels high: nanosvg steps every
    // edge on each of five scanlines a pixel, and an element's edges may cross each other.
    double EdgeWork(double height) const { return static_cast<double>(nodes) * 5 * height + nodesSquared; }

    // The first limit of ContentLimits this work is over, as the end of a sentence ("it has 120000
    // path nodes, over the limit of 100000 per picture"); none when it is within all of them.
    // `width` and `height`: the pixels it would be drawn at.
    std::optional<std::string> OverLimit(double width, double height) const;
};

} // namespace engine
