#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A script of input, one command a line, '#' starts a comment:
//   wait SECONDS | frames N | tap X Y | tap NAME | press X Y | press NAME | drag X Y | release
//   key back | screenshot FILE.png | quit
// Points are screen pixels with the origin at the bottom left; NAME is a scene object whose
// collider (or rect) centre is used. FILE.png is a path below the screenshot folder: an absolute
// one, or one with a ".." part, is a bad line.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Tap, Press, Drag, Release, BackKey, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    int frames = 0;
    std::optional<glm::vec2> point;
    std::string name; // object name, or the screenshot's file
};

class InputScript {
public:
    // A script of taps and waits is a few hundred bytes; this holds some fifty thousand lines.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 20;

    // "line N: reason" when a line is bad.
    static engine::Result<InputScript> Parse(std::string_view text);
    // Only a regular file of at most kMaxBytes is read: a named pipe, a device or a folder is
    // refused, with the reason.
    static engine::Result<InputScript> Load(const std::filesystem::path& file);

    const std::vector<ScriptCommand>& commands() const { return m_commands; }

private:
    std::vector<ScriptCommand> m_commands;
};
