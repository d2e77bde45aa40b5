// SVG gradients as the reader draws them, against librsvg's drawing of the same files (rsvg-convert,
// run by the build into svg-references/): over their shapes' boxes, the default, and in the
// picture's own units alike.
#include "engine/assets/ImageCodec.h"
#include "engine/assets/SvgGradientUnits.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using engine::ImageCodec;
using engine::SvgGradientUnits;

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How far two drawings of one size are apart: the mean difference of a channel, in 0..255 steps,
// and the share of pixels with a channel more than kFarSteps off.
constexpr int kFarSteps = 16;
struct Difference {
    double mean = 0;
    double farPixels = 0;
};

Difference Compare(const engine::Texture& drawn, const engine::Texture& reference) {
    double sum = 0;
    std::size_t far = 0;
    for (std::size_t pixel = 0; pixel + 4 <= drawn.pixels.size(); pixel += 4) {
        int largest = 0;
        for (std::size_t i = pixel; i < pixel + 4; ++i) {
            const int step = std::abs(int{drawn.pixels[i]} - int{reference.pixels[i]});
            sum += step;
            largest = std::max(largest, step);
        }
        if (largest > kFarSteps) ++far;
    }
    const double channels = static_cast<double>(drawn.pixels.size());
    return {channels > 0 ? sum / channels : 0, channels > 0 ? 4.0 * static_cast<double>(far) / channels : 0};
}

struct Picture {
    const char* name;
    std::filesystem::path svg;
};

} // namespace

TEST(SvgGradients, DrawAsLibrsvgDrawsThemInBothUnitSystems) {
    const auto fixtures = testsupport::SourceDir() / "tests/engine/gradients";
    const Picture pictures[] = {
        {"box-fractions", fixtures / "box-fractions.svg"},
        {"box-percentages", fixtures / "box-percentages.svg"},
        {"user-space", fixtures / "user-space.svg"},
        // The demo's sky: a gradient over the whole picture in fractions, clouds and hills on it.
        {"sky", testsupport::SourceDir() / "content/pictures/sky.svg"},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        auto drawn = ImageCodec::Decode(picture.name, ReadFile(picture.svg), true);
        ASSERT_TRUE(drawn) << drawn.error();
        const auto referenceFile =
            testsupport::BinaryDir() / "tests/svg-references" / (std::string(picture.name) + ".png");
        auto reference = ImageCodec::Decode(picture.name, ReadFile(referenceFile), false);
        ASSERT_TRUE(reference) << referenceFile << ": " << reference.error();
        ASSERT_EQ(drawn->width, reference->width);
        ASSERT_EQ(drawn->height, reference->height);
        // The two rasterisers round colours and smooth edges a little differently. A gradient
        // drawn in the wrong units is off by tens of steps over most of its shape (the sky by 14
        // on average, a gradient across a box by 41).
        const Difference difference = Compare(*drawn, *reference);
        EXPECT_LT(difference.mean, 2.0);
        EXPECT_LT(difference.farPixels, 0.01);
    }
}

TEST(SvgGradients, PlainNumbersOfBoxGradientsBecomePercentages) {
    struct Case {
        const char* name;
        const char* svg;
        const char* rewritten; // none: left as it is
    };
    const Case cases[] = {
        {"fractions", R"(<linearGradient id="a" x1="0" y2="1" x2=".5">)",
         R"(<linearGradient id="a" x1="0%" y2="100%" x2="50%">)"},
        {"box units said", R"(<radialGradient gradientUnits="objectBoundingBox" r='0.25' cx="+1e-1">)",
         R"(<radialGradient gradientUnits="objectBoundingBox" r='25%' cx="10%">)"},
        {"user space", R"(<linearGradient gradientUnits="userSpaceOnUse" y2="48">)", nullptr},
        // nanosvg takes any other units for user space.
        {"units it does not know", R"(<linearGradient gradientUnits="strokeWidth" y2="1">)", nullptr},
        {"percentages and lengths", R"(<linearGradient x2="100%" y2="2em" y1="3px">)", nullptr},
        {"no number", R"(<linearGradient y2="high" x2="-">)", nullptr},
        {"other elements", R"(<line x1="0" y2="1"/><linearGradientX y2="1">)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rewritten = SvgGradientUnits::AsPercentages(c.svg);
        if (c.rewritten) {
            ASSERT_TRUE(rewritten);
            EXPECT_EQ(*rewritten, c.rewritten);
        } else {
            EXPECT_FALSE(rewritten) << *rewritten;
        }
    }
}
