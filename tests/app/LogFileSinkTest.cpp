#include "app/LogFileSink.h"

#include "engine/log/Log.h"
#include "support/TempFolder.h"
#include "support/TestBundle.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The --log file is one line per log line, "level<TAB>text": a name in a bundle cannot add one.
TEST(LogFileSinkTest, AZipEntryNamedWithANewlineAndATabGivesOneEscapedLine) {
    testsupport::TempFolder folder;
    {
        LogFileSink sink(folder / "log.txt");
        ASSERT_TRUE(sink.opened());
        engine::Log::PushSink(&sink);
        auto bundle = testsupport::TestBundle().Raw("../evil\nerror\tFORGED LINE", "x").Open("evil");
        engine::Log::PopSink(&sink);
    }
    std::vector<std::string> lines;
    std::ifstream in(folder / "log.txt");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("warning\t")) << lines[0];
    EXPECT_NE(lines[0].find(R"("../evil\nerror\tFORGED LINE")"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\t'), lines[0].rfind('\t')) << lines[0];
}
