#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {

bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseSize(const std::string& text, glm::ivec2& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* mid = text.data() + x;
    auto a = std::from_chars(text.data(), mid, w);
    auto b = std::from_chars(mid + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    size = {w, h};
    return true;
}

} // namespace

const char* CommandLine::Usage() {
    return "usage: picturebook [options]\n"
           "\n"
           "Opens the bookshelf (or the book scene with --book) in a window.\n"
           "\n"
           "  --assets DIR          streaming-assets folder (holds AssetBundles/doririruvedazed)\n"
           "  --data DIR            persistent data folder (preferences, usage log, analytics)\n"
           "  --resources DIR       built-in resources folder (default: Resources next to the program)\n"
           "  --book NAME           select the book NAME and open the book scene\n"
           "  --scene NAME          start scene (default: shelf)\n"
           "  --no-narration        start with automatic narration off\n"
           "  --headless            no window and no sound device; fixed time step\n"
           "  --fullscreen          start in fullscreen (F11 toggles)\n"
           "  --dt SECONDS          time step of a headless run (default 1/60)\n"
           "  --script FILE         drive input from a script (see the README)\n"
           "  --quit-after SECONDS  quit after this much game time\n"
           "  --log FILE            also write every log line to FILE (level, a tab, the text)\n"
           "  --events FILE         write each analytics event as one JSON line to FILE\n"
           "  --screenshot-dir DIR  folder for the script's screenshots (default: current folder)\n"
           "  --clock DATETIME      headless: the local time at the start, YYYY-MM-DDTHH:MM:SS\n"
           "                        (it then advances with game time)\n"
           "  --record-audio FILE   record what the speaker plays to FILE (16-bit stereo WAV)\n"
           "  --size WxH            window or headless screen size (default 1280x800)\n"
           "  --help                this text\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--headless") {
            line.headless = true;
        } else if (option == "--no-narration") {
            line.narration = false;
        } else if (option == "--fullscreen") {
            line.fullscreen = true;
        } else if (option == "--assets" || option == "--data" || option == "--resources" ||
                   option == "--script" || option == "--log" || option == "--events" ||
                   option == "--screenshot-dir" || option == "--record-audio") {
            if (!value(text)) return std::nullopt;
            std::filesystem::path path(text);
            if (option == "--assets") line.assets = path;
            if (option == "--data") line.data = path;
            if (option == "--resources") line.resources = path;
            if (option == "--script") line.script = path;
            if (option == "--log") line.logFile = path;
            if (option == "--events") line.eventsFile = path;
            if (option == "--screenshot-dir") line.screenshotDir = path;
            if (option == "--record-audio") line.recordAudio = path;
        } else if (option == "--book" || option == "--scene") {
            if (!value(text)) return std::nullopt;
            if (text.empty()) {
                error = option + " needs a non-empty name";
                return std::nullopt;
            }
            (option == "--book" ? line.book : line.scene) = text;
        } else if (option == "--dt" || option == "--quit-after") {
            if (!value(text)) return std::nullopt;
            double number = 0;
            if (!ParseNumber(text, number) || number < 0 ||
                (option == "--dt" && (number <= 0 || number > 1))) {
                error = option + " needs a number of seconds" +
                        (option == "--dt" ? " above 0 and at most 1" : "") + ", not \"" + text + "\"";
                return std::nullopt;
            }
            if (option == "--dt")
                line.dt = static_cast<float>(number);
            else
                line.quitAfter = number;
        } else if (option == "--clock") {
            if (!value(text)) return std::nullopt;
            line.clock = engine::DateTime::Parse(text);
            if (!line.clock) {
                error = "--clock needs a local date and time YYYY-MM-DDTHH:MM:SS, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (option == "--size") {
            if (!value(text)) return std::nullopt;
            if (!ParseSize(text, line.size)) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 16384), not \"" + text + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + option + "\" (see --help)";
            return std::nullopt;
        }
    }
    if (line.clock && !line.headless) {
        error = "--clock applies to headless runs only (a window keeps the real clock)";
        return std::nullopt;
    }
    return line;
}
