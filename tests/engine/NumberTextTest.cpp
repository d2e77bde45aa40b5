/*
 * Checks the conversion between numbers and text in both directions. Each direction has two
 * implementations, one of them built on the C library, and both are held to the same tables.
 * Writing is compared on random bit patterns as well, where the two versions check each other and
 * no expected text is needed.
 */
#include "engine/core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using engine::ReadNumber;
using engine::ReadNumberByStrtod;
using engine::ShortestText;
using engine::ShortestTextByPrintf;

namespace {

struct TextCase {
    double value;
    const char* text;
};

// Fixed or scientific, whichever is shorter (fixed on a tie), with the fewest digits that read back.
class ShortestNumberText : public testing::TestWithParam<TextCase> {};

TEST_P(ShortestNumberText, IsToCharsText) {
    EXPECT_EQ(ShortestText(GetParam().value), GetParam().text);
    EXPECT_EQ(ShortestTextByPrintf(GetParam().value), GetParam().text);
}

// The shorter form wins: 100000 takes six characters but 1e+05 five, while 0.001 and 1e-03 tie at
// five and stay fixed. 1.2345678901234568e+20 would take 22 characters, so the 21 digits of the
// whole number are written out.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ShortestNumberText,
    testing::Values(TextCase{0.0, "0"}, TextCase{-0.0, "-0"}, TextCase{1.0, "1"}, TextCase{-2.5, "-2.5"},
                    TextCase{0.1, "0.1"}, TextCase{100.0, "100"}, TextCase{1200.0, "1200"},
                    TextCase{100000.0, "1e+05"}, TextCase{1e6, "1e+06"}, TextCase{1e20, "1e+20"},
                    TextCase{0.001, "0.001"}, TextCase{0.0001, "1e-04"}, TextCase{1.5e-5, "1.5e-05"},
                    TextCase{123456789.0, "123456789"}, TextCase{0.30000000000000004, "0.30000000000000004"},
                    TextCase{1.2345678901234568e20, "123456789012345683968"}, TextCase{5e-324, "5e-324"},
                    TextCase{1.7976931348623157e308, "1.7976931348623157e+308"},
                    TextCase{std::numeric_limits<double>::infinity(), "inf"},
                    TextCase{-std::numeric_limits<double>::infinity(), "-inf"}));

TEST(NumberText, FloatsTakeTheirOwnShortestDigits) {
    EXPECT_EQ(ShortestText(0.1f), "0.1");
    EXPECT_EQ(ShortestTextByPrintf(0.1f), "0.1");
    // Eight digits are enough to tell this float from its neighbours; widened to double first, it
    // would need more.
    EXPECT_EQ(ShortestText(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(ShortestTextByPrintf(1.0f / 3.0f), "0.33333334");
}

// The C-library version must write what std::to_chars writes for any value, not only round ones.
TEST(NumberText, PrintfVersionAgreesOnRandomBitPatterns) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double d = 0;
        // Copying raw bits reaches subnormals, huge values and infinities, which a uniform range
        // of numbers would hardly touch.
        std::memcpy(&d, &bits, sizeof d);
        // NaN is left out of the comparison, and the float from the same bits is skipped with it.
        if (std::isnan(d)) continue;
        ASSERT_EQ(ShortestTextByPrintf(d), ShortestText(d)) << "bits " << bits;
        auto bits32 = static_cast<std::uint32_t>(bits >> 32);
        float f = 0;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isnan(f)) continue;
        ASSERT_EQ(ShortestTextByPrintf(f), ShortestText(f)) << "bits " << bits32;
    }
}

struct ReadCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<double> value;
};

class ReadNumberText : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberText, TakesTheWholeTextOrNothing) {
    EXPECT_EQ(ReadNumber(GetParam().text), GetParam().value);
    EXPECT_EQ(ReadNumberByStrtod(GetParam().text), GetParam().value);
}

// strtod alone would accept a leading blank, a plus sign and hexadecimal, and would stop quietly
// after the 1 of "1e" or the 1.5 of "1.5s". 1e400 is refused as out of range instead of becoming
// infinity.
INSTANTIATE_TEST_SUITE_P(NumberText, ReadNumberText,
                         testing::Values(ReadCase{"1", 1.0}, ReadCase{"-2.5", -2.5}, ReadCase{"0.1", 0.1},
                                         ReadCase{".5", 0.5}, ReadCase{"1e3", 1000.0}, ReadCase{"1E-2", 0.01},
                                         ReadCase{"", std::nullopt}, ReadCase{"-", std::nullopt},
                                         ReadCase{"+1", std::nullopt}, ReadCase{" 1", std::nullopt},
                                         ReadCase{"1 ", std::nullopt}, ReadCase{"1e", std::nullopt},
                                         ReadCase{"0x10", std::nullopt}, ReadCase{"1.5s", std::nullopt},
                                         ReadCase{"1e400", std::nullopt}, ReadCase{"abc", std::nullopt}));

// Infinity counts as a number when it is spelled out.
TEST(NumberText, ReadsInfinityAsStdFromCharsDoes) {
    EXPECT_EQ(ReadNumber("inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadNumberByStrtod("-inf"), -std::numeric_limits<double>::infinity());
}

} // namespace
