#include "engine/assets/SvgWork.h"

#include "engine/assets/ContentLimits.h"
#include "engine/assets/ImageCodec.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using engine::ContentLimits;
using engine::SvgWork;

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string Svg(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)" + body + "</svg>";
}

// A path of `lines` line nodes after its move.
std::string PathOfLines(int lines) {
    return R"(<path d="M0 0)" + Repeat(" L1 1", lines) + R"("/>)";
}

struct EdgeCase {
    const char* name;
    std::function<std::string(int)> svg; // the picture with `n` of what the limit counts
    int limit;
    double width, height; // the pixels it is drawn at
    const char* reason;   // what the refusal says, one over the limit
};

// Counts from SvgWork::Measure, compared with each limit just under and just over it.
const EdgeCase kEdges[] = {
    // The <svg> element counts too.
    {"Elements", [](int n) { return Svg(Repeat("<g></g>", n - 1)); }, ContentLimits::kMaxSvgElements, 100,
     100, "elements, over the limit of 10000 per picture"},
    {"PathNodesInOneElement", [](int n) { return Svg(PathOfLines(n)); },
     ContentLimits::kMaxSvgPathNodesPerElement, 100, 100,
     "one of its elements has 10001 path nodes, over the limit of 10000 per element"},
    {"CurvesCountFourNodes",
     [](int n) {
         return Svg(R"(<path d="M0 0)" + Repeat(" C1 2 3 4 5 6", n / 4) + Repeat(" L1 1", n % 4) + R"("/>)");
     },
     ContentLimits::kMaxSvgPathNodesPerElement, 100, 100, "path nodes, over the limit of 10000 per element"},
    {"PathNodesInAll", [](int n) { return Svg(Repeat(PathOfLines(1000), n / 1000) + PathOfLines(n % 1000)); },
     ContentLimits::kMaxSvgPathNodes, 1, 1, "it has 100001 path nodes, over the limit of 100000 per picture"},
    // Paths of ten nodes on a picture 4096 high: every node's edge may cross every scanline.
    {"EdgeStepsOnA4096HighPicture", [](int n) { return Svg(Repeat(PathOfLines(10), n)); }, 1464, 1, 4096,
     "its 14650 path nodes, drawn 4096 pixels high, make 300178500 edge steps, over the limit of 300000000"},
    // A line as long as n - 1 dashes of one and gaps of one, and the dash it starts with.
    {"DashesOfALine",
     [](int n) {
         return Svg(R"(<line x1="0" y1="0" x2=")" + std::to_string(n - 1) + R"(" y2="0" stroke="#000" )" +
                    R"(stroke-dasharray="1 1"/>)");
     },
     ContentLimits::kMaxSvgDashes, 100, 100, "dashes, over the limit of 5000 per picture"},
    // A group's style reaches its paths, with the unit it gives: 0.75pt is one pixel.
    {"DashesInheritedFromAGroupStyle",
     [](int n) {
         return Svg(R"(<g style="stroke:#000; stroke-dasharray: 0.75pt,0.75pt"><path d="M0 0H)" +
                    std::to_string(n - 1) + R"("/></g><path d="M0 0H100000"/>)");
     },
     ContentLimits::kMaxSvgDashes, 100, 100, "dashes, over the limit of 5000 per picture"},
    // Each shape sweeps the whole picture.
    {"ShapesOnA4096Picture", [](int n) { return Svg(Repeat(R"(<rect width="1" height="1"/>)", n)); }, 1024,
     4096, 4096, "its 1025 shapes, each drawn over its 16777216 pixels"},
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class SvgWorkEdge : public ::testing::TestWithParam<EdgeCase> {};

} // namespace

TEST_P(SvgWorkEdge, AtTheLimitPassesAndOneOverIsRefusedWithTheLimit) {
    const EdgeCase& c = GetParam();
    const SvgWork atLimit = SvgWork::Measure(c.svg(c.limit), 100, 100);
    EXPECT_EQ(atLimit.OverLimit(c.width, c.height), std::nullopt) << "at the limit";
    const auto over = SvgWork::Measure(c.svg(c.limit + 1), 100, 100).OverLimit(c.width, c.height);
    ASSERT_TRUE(over) << "one over the limit";
    EXPECT_NE(over->find(c.reason), std::string::npos) << *over;
}

INSTANTIATE_TEST_SUITE_P(Limits, SvgWorkEdge, ::testing::ValuesIn(kEdges),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SvgWork, DashPatternsAreReadAsTheRasteriserReadsThem) {
    struct Case {
        const char* svg;
        double dashes;
    } cases[] = {
        // A dash pattern this short is drawn solid: no dashes.
        {R"(<line x2="100" stroke-dasharray="1e-7 1e-7"/>)", 0},
        {R"(<line x2="100" stroke-dasharray="none"/>)", 0},
        // An element's own pattern replaces its group's; the group's ends with it.
        {R"(<g stroke-dasharray="1"><line x2="100" stroke-dasharray="10"/></g><line x2="100"/>)", 11},
        // Percentages of the picture's diagonal over 1.414: 1% of 100x100 is 1.
        {R"(<line x2="100" stroke-dasharray="2%"/>)", 51},
        // A circle's outline and a closed path's last edge.
        {R"(<circle r="10" stroke-dasharray="3.14159265"/>)", 21},
        {R"(<path d="M0 0h10v10z" stroke-dasharray="1"/>)", 36.1421},
        // What the first finding hung on: a 167-byte triangle with dashes of a millionth.
        {R"(<path d="M10 10L90 10L50 90Z" fill="none" stroke="#000" stroke-dasharray="1e-06 1e-06"/>)",
         2.58885e8},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SvgWork::Measure(Svg(c.svg), 100, 100).dashes, c.dashes, c.dashes * 1e-3 + 0.01) << c.svg;
}

TEST(SvgWork, APictureOverALimitIsRefusedBeforeItIsDrawn) {
    const std::string dashed =
        Svg(R"(<path d="M10 10L90 10L50 90Z" stroke="#000" stroke-dasharray="1e-06 1e-06"/>)");
    const auto image = engine::ImageCodec::Decode("dashed", {dashed.begin(), dashed.end()}, true);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), "its dash patterns make 258885440 dashes, over the limit of 5000 per picture");

    const std::string plain = Svg(R"(<path d="M10 10L90 10L50 90Z" stroke="#000" stroke-dasharray="4 2"/>)");
    EXPECT_TRUE(engine::ImageCodec::Decode("plain", {plain.begin(), plain.end()}, true));
}
