#include "app/CommandLine.h"

#include "app/InputScript.h"
#include "support/SourceTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

TEST(CommandLineTest, ReadsEveryOption) {
    auto line = CommandLine::Parse({"--assets",
                                    "a",
                                    "--data",
                                    "d",
                                    "--resources",
                                    "r",
                                    "--book",
                                    "Cat_Book",
                                    "--scene",
                                    "shelf",
                                    "--no-narration",
                                    "--headless",
                                    "--fullscreen",
                                    "--dt",
                                    "0.05",
                                    "--script",
                                    "s.txt",
                                    "--quit-after",
                                    "3",
                                    "--log",
                                    "l.txt",
                                    "--events",
                                    "e.jsonl",
                                    "--screenshot-dir",
                                    "shots",
                                    "--size",
                                    "800x600",
                                    "--clock",
                                    "2024-02-29T23:59:58",
                                    "--record-audio",
                                    "out.wav",
                                    "--tablet-id",
                                    "5002",
                                    "--collector",
                                    "https://collector.example",
                                    "--collector-key",
                                    "k"});
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->assets, "a");
    EXPECT_EQ(line->data, "d");
    EXPECT_EQ(line->resources, "r");
    EXPECT_EQ(line->book, "Cat_Book");
    EXPECT_EQ(line->scene, "shelf");
    EXPECT_FALSE(line->narration);
    EXPECT_TRUE(line->headless);
    EXPECT_TRUE(line->fullscreen);
    EXPECT_FLOAT_EQ(line->dt, 0.05f);
    EXPECT_EQ(line->script, "s.txt");
    EXPECT_EQ(line->quitAfter, 3.0);
    EXPECT_EQ(line->logFile, "l.txt");
    EXPECT_EQ(line->eventsFile, "e.jsonl");
    EXPECT_EQ(line->screenshotDir, "shots");
    EXPECT_EQ(line->size, glm::ivec2(800, 600));
    EXPECT_EQ(line->clock, engine::DateTime::FromParts(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(line->recordAudio, "out.wav");
    EXPECT_EQ(line->tabletId, "5002");
    EXPECT_EQ(line->collector, "https://collector.example");
    EXPECT_EQ(line->collectorKey, "k");
    EXPECT_FALSE(line->help);

    for (const char* help : {"--help", "-h"}) {
        auto asked = CommandLine::Parse({"--book", "Cat_Book", help});
        ASSERT_TRUE(asked) << asked.error();
        EXPECT_TRUE(asked->help) << help;
    }
}

TEST(CommandLineTest, BadArgumentsGiveOneLineReasons) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--dt"},
        {"--dt", "0"},
        {"--dt", "fast"},
        {"--size", "800"},
        {"--size", "10x10"},
        {"--quit-after", "-1"},
        {"--book", ""},
        {"--headless", "--clock", "2026-02-30T10:00:00"},
        {"--headless", "--clock", "2026-1-2T10:00:00"},
        {"--headless", "--clock", "2026-01-02 10:00:00"},
        {"--clock", "2026-01-02T10:00:00"},
        {"--no-narration=maybe"},
    };
    for (const auto& arguments : bad) {
        const auto line = CommandLine::Parse(arguments);
        EXPECT_FALSE(line) << arguments[0];
        EXPECT_FALSE(line.error().empty());
        EXPECT_EQ(line.error().find('\n'), std::string::npos);
    }
}

namespace {

// "--name VALUE" from the flags and the value name that begin `text`: "-h,--help", "--assets DIR".
std::string OptionOf(const std::string& text) {
    std::istringstream words(text);
    std::string flags, value;
    words >> flags >> value;
    // With a comma, "-h,--help" gives "--help". Without one, rfind returns npos, and npos + 1
    // wraps to 0, which keeps the whole word.
    const std::string name = flags.substr(flags.rfind(',') + 1);
    // CLI11 follows the value name with notes such as "Needs: --headless".
    return value.empty() || value.ends_with(':') ? name : name + " " + value;
}

// "  --assets DIR     streaming-assets ..."; the flags end where two spaces begin the description.
std::set<std::string> OptionsInHelp(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(' ');
        // Skips unindented lines, blank lines and indented text that doesn't begin with a dash,
        // such as a wrapped description.
        if (start == 0 || start == std::string::npos || line[start] != '-') continue;
        // The search begins at `start`, or the indentation would count as the gap. For "  --assets
        // DIR     streaming-assets" start is 2 and the gap is at 14, so 12 characters are taken.
        // With no gap, the huge count makes substr run to the end of the line.
        options.insert(OptionOf(line.substr(start, line.find("  ", start) - start)));
    }
    return options;
}

// "| `--assets DIR` | streaming-assets ... |"
std::set<std::string> OptionsInReadme(std::istream& readme) {
    std::set<std::string> options;
    // Index 3 is the first character after the opening backquote; the search from there finds the
    // closing one. In "| `--assets DIR` |" that is index 15, giving 12 characters.
    for (std::string line; std::getline(readme, line);)
        if (line.starts_with("| `--")) options.insert(OptionOf(line.substr(3, line.find('`', 3) - 3)));
    return options;
}

// A one-way difference, so the caller runs it in both directions. Returning the names rather than
// a bool lets a failed comparison print them.
std::vector<std::string> Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
    std::vector<std::string> missing;
    for (const auto& option : from)
        if (!in.count(option)) missing.push_back(option);
    return missing;
}

} // namespace

TEST(CommandLineTest, ReadmeTableListsTheOptionsOfHelp) {
    const auto inHelp = OptionsInHelp(CommandLine::Usage());
    std::ifstream readme(testsupport::SourceDir() / "README.md");
    ASSERT_TRUE(readme);
    const auto inReadme = OptionsInReadme(readme);
    EXPECT_GT(inHelp.size(), 10u);
    EXPECT_EQ(Missing(inHelp, inReadme), std::vector<std::string>()) << "in --help, not in the README";
    EXPECT_EQ(Missing(inReadme, inHelp), std::vector<std::string>()) << "in the README, not in --help";
}

TEST(InputScriptTest, ParsesCommandsAndComments) {
    auto script = InputScript::Parse("# a tap on a word\n"
                                     "wait 0.5\n"
                                     "tap Text_Cat\n"
                                     "tap 640 400   # the middle\n"
                                     "\n"
                                     "press 10 20\ndrag 30 40\nrelease\nframes 3\nkey back\n"
                                     "screenshot out/page.png\nquit\n");
    ASSERT_TRUE(script) << script.error();
    using Kind = ScriptCommand::Kind;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].name, "Text_Cat");
    EXPECT_FALSE(c[1].point);
    EXPECT_EQ(c[2].point, glm::vec2(640, 400));
    EXPECT_EQ(c[2].line, 4);
    EXPECT_EQ(c[6].frames, 3);
    EXPECT_EQ(c[7].kind, Kind::BackKey);
    EXPECT_EQ(c[8].name, "out/page.png");
    EXPECT_EQ(c[9].kind, Kind::Quit);
}

TEST(InputScriptTest, BadLineGivesItsNumberAndReason) {
    const std::string kOutside =
        "screenshot needs a FILE.png inside the screenshot folder: no absolute path, no \"..\"";
    struct Case {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command \"jump\""},
        {"wait soon", "line 1: wait needs a number of seconds"},
        {"\n\nframes 2.5", "line 3: frames needs a whole number of frames"},
        {"drag Text_Cat", "line 1: drag needs X Y"},
        {"key home", "line 1: the only key is \"key back\""},
        {"screenshot page.jpg", "line 1: screenshot needs a FILE.png"},
        {"wait 1\nscreenshot /tmp/page.png", "line 2: " + kOutside},
        {"screenshot ../page.png", "line 1: " + kOutside},
        {"screenshot out/../../page.png", "line 1: " + kOutside},
        {"tap", "line 1: tap needs X Y or an object name"},
    };
    for (const auto& c : cases) {
        const auto script = InputScript::Parse(c.text);
        EXPECT_FALSE(script) << c.text;
        EXPECT_EQ(script.error(), c.error);
    }
}
