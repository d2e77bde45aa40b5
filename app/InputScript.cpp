#include "app/InputScript.h"

#include "engine/core/NumberText.h"
#include "engine/storage/RegularFile.h"

#include <cmath>
#include <sstream>

namespace {

// Splits at runs of white space, so tabs, leading blanks and the carriage return of a CRLF line
// ending do not end up in a word.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A screenshot's file lands in --screenshot-dir: a path that could leave it is refused.
bool InsideTheFolder(const std::filesystem::path& file) {
    if (file.has_root_name() || file.has_root_directory()) return false;
    // Parts are compared whole: "a/../b.png" is refused even though it would stay inside, while
    // "a..b.png" passes.
    for (const auto& part : file)
        if (part == "..") return false;
    return true;
}

// Leaves `value` untouched on failure. Infinity and NaN are refused here, so the range checks in
// Parse see finite numbers only.
bool Number(const std::string& text, double& value) {
    auto number = engine::ReadNumber(text);
    if (!number || !std::isfinite(*number)) return false;
    value = *number;
    return true;
}

} // namespace

engine::Result<InputScript> InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = Words(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& reason) {
            return engine::Failure{"line " + std::to_string(lineNumber) + ": " + reason};
        };
        ScriptCommand command;
        command.line = lineNumber;
        const std::string& verb = words[0];
        const std::size_t args = words.size() - 1;
        // A point is "X Y"; a single word is an object name.
        auto target = [&](bool nameAllowed) -> bool {
            double x = 0, y = 0;
            if (args == 2 && Number(words[1], x) && Number(words[2], y)) {
                command.point = glm::vec2(static_cast<float>(x), static_cast<float>(y));
                return true;
            }
            if (nameAllowed && args >= 1) {
                // Object names may hold spaces: the rest of the line is the name.
                std::string name;
                for (std::size_t i = 1; i < words.size(); ++i)
                    name += (i > 1 ? " " : "") + words[i];
                command.name = name;
                return true;
            }
            return false;
        };

        if (verb == "wait") {
            command.kind = ScriptCommand::Kind::Wait;
            if (args != 1 || !Number(words[1], command.seconds) || command.seconds < 0)
                return fail("wait needs a number of seconds");
        } else if (verb == "frames") {
            command.kind = ScriptCommand::Kind::Frames;
            double n = 0;
            if (args != 1 || !Number(words[1], n) || n < 0 || n != std::floor(n) || n > 1e7)
                return fail("frames needs a whole number of frames");
            command.frames = static_cast<int>(n);
        } else if (verb == "tap" || verb == "press") {
            command.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Press;
            if (!target(true)) return fail(verb + " needs X Y or an object name");
        } else if (verb == "drag") {
            command.kind = ScriptCommand::Kind::Drag;
            if (!target(false)) return fail("drag needs X Y");
        } else if (verb == "release") {
            command.kind = ScriptCommand::Kind::Release;
            if (args != 0) return fail("release takes nothing after it");
        } else if (verb == "key") {
            command.kind = ScriptCommand::Kind::BackKey;
            if (args != 1 || words[1] != "back") return fail("the only key is \"key back\"");
        } else if (verb == "screenshot") {
            command.kind = ScriptCommand::Kind::Screenshot;
            if (args != 1 || !words[1].ends_with(".png")) return fail("screenshot needs a FILE.png");
            if (!InsideTheFolder(words[1]))
                return fail(
                    "screenshot needs a FILE.png inside the screenshot folder: no absolute path, no \"..\"");
            command.name = words[1];
        } else if (verb == "quit") {
            command.kind = ScriptCommand::Kind::Quit;
            if (args != 0) return fail("quit takes nothing after it");
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        script.m_commands.push_back(std::move(command));
    }
    return script;
}

engine::Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
    auto text = engine::ReadRegularFile(file, kMaxBytes);
    if (!text) return engine::Failure{text.error()};
    return Parse(*text);
}
