#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct Argument {
    const char* name;
    std::string text;
    std::string shown; // in the line
};

const std::string kLong(kMaxLogArgumentBytes - 1, 'a');

const Argument kArguments[] = {
    // What books and bundles ordinarily hold reaches the line byte for byte.
    {"Ordinary", "sprites/cat-2.png", "sprites/cat-2.png"},
    {"Accented", "Ndege anaruka — ñandú, 鳥", "Ndege anaruka — ñandú, 鳥"},
    {"Backslashes", R"(C:\books\kiki)", R"(C:\books\kiki)"},
    {"AtTheLimit", std::string(kMaxLogArgumentBytes, 'a'), std::string(kMaxLogArgumentBytes, 'a')},
    // A name from a zip cannot end the line and start a forged one.
    {"NewlineAndTab", "../evil\nerror\tFORGED LINE", R"(../evil\nerror\tFORGED LINE)"},
    {"OtherControlBytes", std::string("a\r\x1b[2J\x7f\0b", 9), R"(a\r\x1b[2J\x7f\x00b)"},
    // Past the limit: cut, with a mark that says how long it was.
    {"OverTheLimit", std::string(50000, 'a'),
     std::string(kMaxLogArgumentBytes, 'a') + "... [cut: 50000 bytes in all]"},
    // Never half a character or half an escape.
    {"CutBeforeACharacter", kLong + "é",
     kLong + "... [cut: " + std::to_string(kLong.size() + 2) + " bytes in all]"},
    {"CutBeforeAnEscape", kLong + "\n",
     kLong + "... [cut: " + std::to_string(kLong.size() + 1) + " bytes in all]"},
};

class LogArgumentCase : public ::testing::TestWithParam<Argument> {};

} // namespace

TEST_P(LogArgumentCase, IsShownOnOneLineWithinTheLimit) {
    const Argument& c = GetParam();
    EXPECT_EQ(Format("entry \"{0}\" refused", c.text), "entry \"" + c.shown + "\" refused");
    // A message that already carries an escaped argument is carried as it is.
    if (c.shown.size() <= kMaxLogArgumentBytes) {
        EXPECT_EQ(LogArgument(c.shown), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LogArgumentCase, ::testing::ValuesIn(kArguments),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LogTest, OnlyTheArgumentsAreEscapedNotTheFixedText) {
    LogCapture log;
    Log::Warning("first\tsecond {0}", "x\ty");
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Warning, "first\tsecond x\\ty"}}));
}
