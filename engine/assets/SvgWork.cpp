#include "engine/assets/SvgWork.h"

#include "engine/assets/ContentLimits.h"
#include "engine/assets/SvgTag.h"
#include "engine/core/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

constexpr double kDpi = 96;
constexpr int kMostDashValues = 8;       // nanosvg keeps the first eight values of a dash pattern
constexpr std::size_t kMostScopes = 127; // and nests groups' styles 127 deep, no deeper
constexpr int kArcNodes = 4 * SvgWork::kCurveNodes;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number as nanosvg's parser cuts it: [sign] digits [. digits] [e [sign] digits], where an "e"
// before "m" or "x" is a unit. Always takes at least one character, as nanosvg does.
std::size_t NumberLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E') &&
        (at + 1 >= text.size() || (text[at + 1] != 'm' && text[at + 1] != 'x'))) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }
    return std::max<std::size_t>(at, 1);
}

// The value of a number cut by NumberLength; 0 where it holds no digits, as atof gives.
double NumberValue(std::string_view number) {
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    // A dangling exponent ("1e") reads as the mantissa alone.
    while (!number.empty() &&
           (number.back() == 'e' || number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.remove_suffix(1);
    if (!number.empty() && number.back() == '.') number.remove_suffix(1);
    if (number.empty() || number == "-") return 0;
    if (number.front() == '.' || (number.size() > 1 && number[0] == '-' && number[1] == '.')) {
        std::string padded(number);
        padded.insert(padded.front() == '-' ? 1 : 0, "0");
        return ReadNumber(padded).value_or(0);
    }
    if (const auto value = ReadNumber(number)) return *value;
    // Out of range: as large as a double goes, with its sign.
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
}

struct Scope {
    double dashPattern = 0; // the sum of the dash values, in user units; 0: no dashes
    int dashValues = 0;
    double fontSize = 12;
};

struct Point {
    double x = 0;
    double y = 0;
};

double Distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A drawn element's outline as nanosvg builds it: how many nodes, how long (an upper bound: a
// curve is never longer than its control points' path) and how many separate pieces.
struct Outline {
    std::int64_t nodes = 0;
    double length = 0;
    std::int64_t pieces = 0;
};

// Items of path data and point lists, as nanosvg's reader gives them: a number, or any other
// single character (a command).
class PathItems {
public:
    explicit PathItems(std::string_view text) : m_text(text) {}

    // False at the end; else the next item, with `isNumber` saying whether it is a coordinate.
    bool Next(std::string_view& item, bool& isNumber) {
        while (m_at < m_text.size() && (IsSpace(m_text[m_at]) || m_text[m_at] == ','))
            ++m_at;
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '-' || c == '+' || c == '.' || IsDigit(c)) {
            const std::size_t length = NumberLength(m_text.substr(m_at));
            item = m_text.substr(m_at, length);
            m_at += length;
            // A sign or a dot without a digit after it is no coordinate, as nanosvg sees it.
            const std::size_t first = (item[0] == '-' || item[0] == '+') ? 1 : 0;
            isNumber = first < item.size() && (IsDigit(item[first]) || item[first] == '.');
            return true;
        }
        item = m_text.substr(m_at++, 1);
        isNumber = false;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

int ArgumentsOf(char command) {
    switch (command) {
    case 'v':
    case 'V':
    case 'h':
    case 'H':
        return 1;
    case 'm':
    case 'M':
    case 'l':
    case 'L':
    case 't':
    case 'T':
        return 2;
    case 'q':
    case 'Q':
    case 's':
    case 'S':
        return 4;
    case 'c':
    case 'C':
        return 6;
    case 'a':
    case 'A':
        return 7;
    case 'z':
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

// The `d` of a path, walked as nanosvg walks it.
Outline PathOutline(std::string_view data) {
    Outline outline;
    PathItems items(data);
    std::string_view item;
    bool isNumber = false;
    char command = '\0';
    int wanted = 0;
    int held = 0;
    std::array<double, 10> args{};
    bool started = false;
    Point current, start, control; // control: the last curve's second control point, for S and T
    const auto relative = [&](int i, Point from) {
        const bool rel = command >= 'a' && command <= 'z';
        return Point{args[static_cast<std::size_t>(i)] + (rel ? from.x : 0),
                     args[static_cast<std::size_t>(i + 1)] + (rel ? from.y : 0)};
    };
    while (items.Next(item, isNumber)) {
        if (command != '\0' && isNumber) {
            if (held < 10) args[static_cast<std::size_t>(held++)] = NumberValue(item);
            if (held < wanted) continue;
            held = 0;
            const Point from = current;
            switch (command) {
            case 'm':
            case 'M':
                current = start = control = relative(0, from);
                started = true;
                ++outline.pieces;
                command = command == 'm' ? 'l' : 'L';
                wanted = 2;
                continue;
            case 'l':
            case 'L':
                current = relative(0, from);
                outline.nodes += 1;
                outline.length += Distance(from, current);
                control = current;
                continue;
            case 'h':
            case 'H':
                current.x = args[0] + (command == 'h' ? from.x : 0);
                outline.nodes += 1;
                outline.length += Distance(from, current);
                control = current;
                continue;
            case 'v':
            case 'V':
                current.y = args[0] + (command == 'v' ? from.y : 0);
                outline.nodes += 1;
                outline.length += Distance(from, current);
                control = current;
                continue;
            case 'c':
            case 'C': {
                const Point c1 = relative(0, from), c2 = relative(2, from);
                current = relative(4, from);
                outline.nodes += SvgWork::kCurveNodes;
                outline.length += Distance(from, c1) + Distance(c1, c2) + Distance(c2, current);
                control = c2;
                continue;
            }
            case 's':
            case 'S': {
                const Point c2 = relative(0, from);
                current = relative(2, from);
                outline.nodes += SvgWork::kCurveNodes;
                // The first control point is the last one mirrored: as far from here as it was.
                outline.length += 2 * Distance(from, control) + Distance(from, c2) + Distance(c2, current);
                control = c2;
                continue;
            }
            case 'q':
            case 'Q': {
                const Point c = relative(0, from);
                current = relative(2, from);
                outline.nodes += SvgWork::kCurveNodes;
                outline.length += Distance(from, c) + Distance(c, current);
                control = c;
                continue;
            }
            case 't':
            case 'T': {
                const Point c{2 * from.x - control.x, 2 * from.y - control.y};
                current = relative(0, from);
                outline.nodes += SvgWork::kCurveNodes;
                outline.length += Distance(from, c) + Distance(c, current);
                control = c;
                continue;
            }
            case 'a':
            case 'A': {
                current = relative(5, from);
                outline.nodes += kArcNodes;
                // Radii too small to reach the end point are grown until they do.
                const double radius =
                    std::max({std::abs(args[0]), std::abs(args[1]), Distance(from, current)});
                outline.length += 2 * std::numbers::pi * radius;
                control = current;
                continue;
            }
            default:
                continue;
            }
        }
        command = item[0];
        held = 0;
        if (command == 'M' || command == 'm') {
            // A move starts a new piece; it may come first.
        } else if (!started) {
            command = '\0'; // nothing is drawn before the first move
        }
        if (command == 'Z' || command == 'z') {
            outline.nodes += 1;
            outline.length += Distance(current, start);
            current = control = start;
            ++outline.pieces;
        }
        wanted = ArgumentsOf(command);
        if (wanted < 0) {
            command = '\0';
            wanted = 0;
        }
    }
    return outline;
}

// The `points` of a polyline or polygon: every item counts, a number or not, as nanosvg reads it.
Outline PointsOutline(std::string_view points, bool closed) {
    Outline outline;
    PathItems items(points);
    std::string_view item;
    bool isNumber = false;
    double pair[2] = {};
    int held = 0;
    Point first, last;
    std::int64_t count = 0;
    while (items.Next(item, isNumber)) {
        pair[held++] = isNumber ? NumberValue(item) : 0;
        if (held < 2) continue;
        held = 0;
        const Point point{pair[0], pair[1]};
        if (count++ == 0) {
            first = point;
        } else {
            outline.nodes += 1;
            outline.length += Distance(last, point);
        }
        last = point;
    }
    if (count > 0) outline.pieces = 1;
    if (closed && count > 1) {
        outline.nodes += 1;
        outline.length += Distance(last, first);
    }
    return outline;
}

// The walk over the whole text: nanosvg's own XML reading (a tag runs from "<" to the next ">",
// whatever quotes it holds), its groups' inherited styles, and its elements.
class Walk {
public:
    Walk(double userWidth, double userHeight)
        : m_percentOfLength(std::hypot(userWidth, userHeight) / std::numbers::sqrt2 / 100),
          m_percentOfSide(std::max(userWidth, userHeight) / 100) {
        m_scopes.emplace_back();
    }

    void Run(std::string_view text) {
        SvgTag::ForEach(text, [this](std::string_view tag, std::size_t) { Element(tag); });
    }

    SvgWork work;

private:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    void Element(std::string_view text) {
        const std::optional<SvgTag> tag = SvgTag::Read(text);
        if (!tag) return;
        Attributes attributes;
        for (const SvgTag::Attribute& attribute : tag->attributes)
            attributes.emplace_back(attribute.name, attribute.value);
        const std::string_view name = tag->name;
        const bool start = !tag->closing;
        const bool end = tag->closing || tag->selfClosing;
        if (start) Start(name, attributes);
        if (end && name == "g" && m_scopes.size() > 1) m_scopes.pop_back();
    }

    void Start(std::string_view name, const Attributes& attributes) {
        ++work.elements;
        if (name == "g") {
            if (m_scopes.size() < kMostScopes) m_scopes.push_back(m_scopes.back());
            Styles(m_scopes.back(), attributes);
            return;
        }
        if (name == "svg") {
            Styles(m_scopes.back(), attributes);
            return;
        }
        Scope scope = m_scopes.back();
        Styles(scope, attributes);
        const auto value = [&](std::string_view key) -> std::string_view {
            for (const auto& [attribute, text] : attributes)
                if (attribute == key) return text;
            return {};
        };
        const auto length = [&](std::string_view key) { return Length(scope, value(key), m_percentOfSide); };
        Outline outline;
        if (name == "path") {
            outline = PathOutline(value("d"));
        } else if (name == "rect") {
            const bool rounded = length("rx") > 0 || length("ry") > 0;
            outline = {rounded ? 4 + 4 * SvgWork::kCurveNodes : 4,
                       2 * (std::abs(length("width")) + std::abs(length("height"))), 1};
        } else if (name == "circle") {
            outline = {4 * SvgWork::kCurveNodes, 2 * std::numbers::pi * std::abs(length("r")), 1};
        } else if (name == "ellipse") {
            outline = {4 * SvgWork::kCurveNodes,
                       2 * std::numbers::pi * std::max(std::abs(length("rx")), std::abs(length("ry"))), 1};
        } else if (name == "line") {
            outline = {1, Distance({length("x1"), length("y1")}, {length("x2"), length("y2")}), 1};
        } else if (name == "polyline" || name == "polygon") {
            outline = PointsOutline(value("points"), name == "polygon");
        } else {
            return;
        }
        ++work.shapes;
        work.nodes += outline.nodes;
        work.nodesInOneElement = std::max(work.nodesInOneElement, outline.nodes);
        work.nodesSquared += static_cast<double>(outline.nodes) * static_cast<double>(outline.nodes);
        if (scope.dashValues > 0) {
            // Every piece starts a dash of its own; the rest is the length over the pattern.
            const double dashes =
                outline.length / scope.dashPattern * scope.dashValues + static_cast<double>(outline.pieces);
            work.dashes += std::isfinite(dashes) ? dashes : HUGE_VAL;
        }
    }

    // The attributes and style properties that change what later sizes mean, in their order.
    void Styles(Scope& scope, const Attributes& attributes) {
        for (const auto& [name, value] : attributes) {
            if (name != "style") {
                Style(scope, name, value);
                continue;
            }
            std::string_view rest = value;
            while (!rest.empty()) {
                const std::size_t semicolon = std::min(rest.find(';'), rest.size());
                const std::string_view declaration = rest.substr(0, semicolon);
                rest.remove_prefix(std::min(semicolon + 1, rest.size()));
                const std::size_t colon = std::min(declaration.find(':'), declaration.size());
                std::string_view property = declaration.substr(0, colon);
                std::string_view text = declaration.substr(std::min(colon + 1, declaration.size()));
                while (!property.empty() && IsSpace(property.front()))
                    property.remove_prefix(1);
                while (!property.empty() && IsSpace(property.back()))
                    property.remove_suffix(1);
                while (!text.empty() && IsSpace(text.front()))
                    text.remove_prefix(1);
                while (!text.empty() && IsSpace(text.back()))
                    text.remove_suffix(1);
                Style(scope, property, text);
            }
        }
    }

    void Style(Scope& scope, std::string_view name, std::string_view value) {
        if (name == "font-size") {
            scope.fontSize = Length(scope, value, m_percentOfLength);
        } else if (name == "stroke-dasharray") {
            scope.dashPattern = 0;
            scope.dashValues = 0;
            if (!value.empty() && value.front() == 'n') return; // "none"
            std::size_t at = 0;
            while (at < value.size()) {
                while (at < value.size() && (IsSpace(value[at]) || value[at] == ','))
                    ++at;
                const std::size_t from = at;
                while (at < value.size() && !IsSpace(value[at]) && value[at] != ',')
                    ++at;
                if (at == from) break;
                if (scope.dashValues < kMostDashValues) {
                    scope.dashPattern +=
                        std::abs(Length(scope, value.substr(from, at - from), m_percentOfLength));
                    ++scope.dashValues;
                }
            }
            // nanosvg draws a pattern this short as a solid line.
            if (!(scope.dashPattern > 1e-6)) {
                scope.dashPattern = 0;
                scope.dashValues = 0;
            }
        }
    }

    // A length with its unit in user units (pixels at 96 dpi), as nanosvg converts it.
    static double Length(const Scope& scope, std::string_view text, double percent) {
        while (!text.empty() && IsSpace(text.front()))
            text.remove_prefix(1);
        if (text.empty()) return 0;
        const std::size_t length = NumberLength(text);
        const double value = NumberValue(text.substr(0, length));
        const std::string_view unit = text.substr(length, 2);
        if (unit == "pt") return value / 72 * kDpi;
        if (unit == "pc") return value / 6 * kDpi;
        if (unit == "mm") return value / 25.4 * kDpi;
        if (unit == "cm") return value / 2.54 * kDpi;
        if (unit == "in") return value * kDpi;
        if (unit == "em") return value * scope.fontSize;
        if (unit == "ex") return value * scope.fontSize * 0.52;
        if (!unit.empty() && unit[0] == '%') return value * percent;
        return value;
    }

    const double m_percentOfLength; // what 1% of a dash or a font size is
    const double m_percentOfSide;   // at most what 1% of a shape's size is
    std::vector<Scope> m_scopes;
};

std::string Count(double value) {
    return std::isfinite(value) && std::abs(value) < 1e15 ? std::to_string(std::llround(value))
                                                          : ShortestText(value);
}

} // namespace

SvgWork SvgWork::Measure(std::string_view svg, double userWidth, double userHeight) {
    Walk walk(userWidth, userHeight);
    walk.Run(svg);
    return walk.work;
}

std::optional<std::string> SvgWork::OverLimit(double width, double height) const {
    const double pixels = width * height;
    const auto over = [](const std::string& what, double limit, const char* per) {
        return what + ", over the limit of " + Count(limit) + " " + per;
    };
    if (elements > ContentLimits::kMaxSvgElements)
        return over("it has " + Count(static_cast<double>(elements)) + " elements",
                    ContentLimits::kMaxSvgElements, "per picture");
    if (nodes > ContentLimits::kMaxSvgPathNodes)
        return over("it has " + Count(static_cast<double>(nodes)) + " path nodes",
                    ContentLimits::kMaxSvgPathNodes, "per picture");
    if (nodesInOneElement > ContentLimits::kMaxSvgPathNodesPerElement)
        return over("one of its elements has " + Count(static_cast<double>(nodesInOneElement)) +
                        " path nodes",
                    ContentLimits::kMaxSvgPathNodesPerElement, "per element");
    if (const double work = EdgeWork(height); work > static_cast<double>(ContentLimits::kMaxSvgEdgeWork))
        return over("its " + Count(static_cast<double>(nodes)) + " path nodes, drawn " + Count(height) +
                        " pixels high, make " + Count(work) + " edge steps",
                    static_cast<double>(ContentLimits::kMaxSvgEdgeWork), "per picture");
    if (!(dashes <= ContentLimits::kMaxSvgDashes))
        return over("its dash patterns make " + Count(dashes) + " dashes", ContentLimits::kMaxSvgDashes,
                    "per picture");
    const double shapePixels = static_cast<double>(shapes) * pixels;
    if (shapePixels > static_cast<double>(ContentLimits::kMaxSvgShapePixels))
        return over("its " + Count(static_cast<double>(shapes)) + " shapes, each drawn over its " +
                        Count(pixels) + " pixels, make " + Count(shapePixels) + " shape pixels",
                    static_cast<double>(ContentLimits::kMaxSvgShapePixels), "per picture");
    return std::nullopt;
}

} // namespace engine
