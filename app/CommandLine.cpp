#include "app/CommandLine.h"

#include "engine/core/NumberText.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace {

// A value that does not fit its option; CLI11 words the other faults (unknown options, missing values).
[[noreturn]] void Reject(std::string reason) {
    // ValidationError is a ParseError, so Parse catches it and passes the text on as its error.
    // This constructor adds no option name, so the reason has to name the option itself.
    throw CLI::ValidationError(std::move(reason));
}

bool ParseNumber(const std::string& text, double& value) {
    auto number = engine::ReadNumber(text);
    // NaN has to be refused here: range tests such as number <= 0 || number > 1 are false for it
    // and would let it through.
    if (!number || !std::isfinite(*number)) return false;
    value = *number;
    return true;
}

bool ParseSize(const std::string& text, glm::ivec2& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* mid = text.data() + x;
    // Each number must end exactly where its part ends: in "1280x800" the first stops at the x and
    // the second at the end of the text, while "1280x" and "1280x800x2" are refused.
    auto a = std::from_chars(text.data(), mid, w);
    auto b = std::from_chars(mid + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return false;
    // from_chars accepts a minus sign, so negative sizes are caught here by the lower limit;
    // numbers too big for an int have already failed above.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    size = {w, h};
    return true;
}

// Every option, declared once: Parse fills `line` from them and Usage prints them.
void Declare(CLI::App& app, CommandLine& line) {
    app.name("picturebook");
    app.description("Opens the bookshelf (or the book scene with --book) in a window.");
    app.footer("Exit status: 0 on a normal end, 1 when the run failed, 2 on bad arguments or a bad script.");
    app.get_formatter()->column_width(32);
    // An option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    app.add_option("--assets", line.assets, "streaming-assets folder (holds AssetBundles/doririruvedazed)")
        ->type_name("DIR");
    app.add_option("--data", line.data, "persistent data folder (preferences, usage log, analytics)")
        ->type_name("DIR");
    app.add_option("--resources", line.resources,
                   "built-in resources folder (default: Resources next to the program)")
        ->type_name("DIR");

    auto name = [](std::optional<std::string>& target, const char* option) {
        return [&target, option](const std::string& text) {
            if (text.empty()) Reject(std::string(option) + " needs a non-empty name");
            target = text;
        };
    };
    app.add_option_function<std::string>("--book", name(line.book, "--book"),
                                         "select the book NAME and open the book scene")
        ->type_name("NAME");
    app.add_option_function<std::string>("--scene", name(line.scene, "--scene"),
                                         "start scene (default: shelf)")
        ->type_name("NAME");

    app.add_flag_function(
        "--no-narration", [&line](std::int64_t) { line.narration = false; },
        "start with automatic narration off");
    CLI::Option* headless =
        app.add_flag("--headless", line.headless, "no window and no sound device; fixed time step");
    app.add_flag("--fullscreen", line.fullscreen, "start in fullscreen (F11 or Alt+Enter toggles)");
    app.add_flag("--draw-every-frame", line.drawEveryFrame,
                 "in a window, draw every frame even when nothing moves (by default it waits for input)");

    app.add_option_function<std::string>(
           "--dt",
           [&line](const std::string& text) {
               double number = 0;
               if (!ParseNumber(text, number) || number <= 0 || number > 1)
                   Reject("--dt needs a number of seconds above 0 and at most 1, not \"" + text + "\"");
               line.dt = static_cast<float>(number);
           },
           "time step of a headless run (default 1/60)")
        ->type_name("SECONDS");
    app.add_option("--script", line.script, "drive input from a script (see the README)")->type_name("FILE");
    app.add_option_function<std::string>(
           "--quit-after",
           [&line](const std::string& text) {
               double number = 0;
               if (!ParseNumber(text, number) || number < 0)
                   Reject("--quit-after needs a number of seconds, not \"" + text + "\"");
               line.quitAfter = number;
           },
           "quit after this much game time")
        ->type_name("SECONDS");

    app.add_option("--log", line.logFile,
                   "also write every log line to FILE (level, a tab, the text), debug lines too")
        ->type_name("FILE");
    app.add_option("--events", line.eventsFile, "write each analytics event as one JSON line to FILE")
        ->type_name("FILE");
    app.add_option("--screenshot-dir", line.screenshotDir,
                   "folder for the script's screenshots (default: current folder)")
        ->type_name("DIR");
    app.add_option("--record-audio", line.recordAudio, "record what the speaker plays (16-bit stereo WAV)")
        ->type_name("FILE.wav");
    // A window keeps the real clock.
    app.add_option_function<std::string>(
           "--clock",
           [&line](const std::string& text) {
               line.clock = engine::DateTime::Parse(text);
               if (!line.clock)
                   Reject("--clock needs a local date and time YYYY-MM-DDTHH:MM:SS, not \"" + text + "\"");
           },
           "the local date-time at the start of the run; it advances with game time")
        ->type_name("YYYY-MM-DDTHH:MM:SS")
        ->needs(headless);
    app.add_option_function<std::string>(
           "--size",
           [&line](const std::string& text) {
               if (!ParseSize(text, line.size))
                   Reject("--size needs WIDTHxHEIGHT in pixels (16 to 16384), not \"" + text + "\"");
           },
           "window or headless screen size (default 1280x800); the 16:10 page is letterboxed in it")
        ->type_name("WxH");

    // Analytics settings; a bad tablet id is refused when the settings are read, like one from
    // the environment or the preferences.
    app.add_option("--tablet-id", line.tabletId, "the tablet id every analytics event reports (default 5001)")
        ->type_name("N");
    app.add_option("--collector", line.collector, "deliver analytics events to this collector (https)")
        ->type_name("URL");
    app.add_option("--collector-key", line.collectorKey, "the collector's write key")->type_name("KEY");
}

} // namespace

std::string CommandLine::Usage() {
    // Declare needs an object to bind to; nothing is parsed, so this one is just thrown away.
    CommandLine line;
    CLI::App app;
    Declare(app, line);
    return app.help();
}

engine::Result<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    CLI::App app;
    Declare(app, line);
    try {
        // CLI11 takes its arguments last first.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        line.help = true;
    } catch (const CLI::ParseError& fault) {
        return engine::Failure{fault.what()};
    } catch (const std::exception& fault) {
        // CLI11 reads a flag function's "=value" with std::stoll, which throws its own errors.
        return engine::Failure{std::string("Could not convert a flag's value: ") + fault.what()};
    }
    return line;
}
