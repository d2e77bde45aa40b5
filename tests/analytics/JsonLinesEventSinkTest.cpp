// The JSON-lines file holds whole lines only: an append that fails is cut back off, and a partial
// last line left by an earlier run is cut off when the file is opened.
#include "analytics/JsonLinesEventSink.h"

#include "analytics/FileSizeLimit.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;

const std::vector<AnalyticsParameter> kTouch = {P("TABLET_ID", std::int64_t{5001}), P("LABEL", "Text_a")};

std::string TouchLine() {
    return JsonLinesEventSink::Line("IN_APP_TOUCH", kTouch) + "\n";
}

std::string Text(const std::filesystem::path& file) {
    return engine::ReadWholeFile(file).value_or("<unreadable>");
}

// Every line is a JSON object that parses.
void ExpectWholeLines(const std::string& text) {
    ASSERT_TRUE(text.empty() || text.back() == '\n') << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
}

struct TailCase {
    const char* name;
    std::string before; // the file as an earlier run left it
    std::string after;  // as the next run finds it, before its own lines
    const char* line;   // what the one warning says; none: no warning
};

void PrintTo(const TailCase& c, std::ostream* out) {
    *out << c.name;
}

const TailCase kTails[] = {
    {"WholeLines", TouchLine() + TouchLine(), TouchLine() + TouchLine(), nullptr},
    {"PartialLastLine", TouchLine() + R"({"event":"IN_APP_TOUCH","params":[{"na)", TouchLine(),
     "ended in a partial line of 38 bytes, left by a write that was cut short; it is cut off."},
    {"NothingButAPartialLine", R"({"ev)", "", "ended in a partial line of 4 bytes"},
    // Not the start of one of this sink's lines: someone else's bytes, kept.
    {"ForeignTail", TouchLine() + "notes without a line end", TouchLine() + "notes without a line end\n",
     "does not end with a line end; its last 24 bytes are kept and ended with one."},
    {"NoLineEndInTheLastMegabyte", std::string(JsonLinesEventSink::kLongestPartialLine + 10, 'x'),
     std::string(JsonLinesEventSink::kLongestPartialLine + 10, 'x') + "\n",
     "has no line end in its last 1048576 bytes; they are kept and ended with one."},
};

class JsonLinesTail : public testing::TestWithParam<TailCase> {};

TEST_P(JsonLinesTail, APartialLastLineIsCutOffWithOneWarningAtTheStart) {
    const TailCase& c = GetParam();
    TempFolder folder;
    const auto file = folder / "events.jsonl";
    ASSERT_TRUE(engine::WriteFileAtomically(file, c.before));
    engine::LogCapture log;
    {
        JsonLinesEventSink sink(file);
        EXPECT_EQ(Text(file), c.after);
        sink.LogEvent("IN_APP_TOUCH", kTouch);
    }
    EXPECT_EQ(Text(file), c.after + TouchLine());
    if (!c.line) {
        EXPECT_TRUE(log.lines.empty());
        return;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines[0].text.find("\"" + file.string() + "\""), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(c.line), std::string::npos) << log.lines[0].text;
    // The next run finds it whole.
    engine::LogCapture again;
    JsonLinesEventSink{file};
    EXPECT_TRUE(again.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, JsonLinesTail, testing::ValuesIn(kTails),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(JsonLinesEventSink, AnAppendThatRunsIntoAFullDiskLeavesNoPartialLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs RLIMIT_FSIZE: Emscripten's file system has no file-size limit";
#endif
    TempFolder folder;
    const auto file = folder / "events.jsonl";
    engine::LogCapture log;
    JsonLinesEventSink sink(file);
    sink.LogEvent("IN_APP_TOUCH", kTouch);
    const std::string before = Text(file);
    {
        // Room for half of the next line.
        FileSizeLimit limit(before.size() + TouchLine().size() / 2);
        sink.LogEvent("IN_APP_TOUCH", kTouch);
        sink.LogEvent("IN_APP_TOUCH", kTouch);
        EXPECT_EQ(Text(file), before);
    }
    ASSERT_EQ(log.lines.size(), 1u) << "one warning for the run of failures";
    EXPECT_NE(log.lines[0].text.find("cannot be written"), std::string::npos) << log.lines[0].text;
    // With room again, the next event is a whole line after the first.
    sink.LogEvent("IN_APP_TOUCH", kTouch);
    EXPECT_EQ(Text(file), before + TouchLine());
    ExpectWholeLines(Text(file));
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
