#pragma once

#include "engine/core/Result.h"
#include "engine/time/DateTime.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

// What the program was asked to do on its command line.
struct CommandLine {
    std::optional<std::filesystem::path> assets;        // --assets DIR
    std::optional<std::filesystem::path> data;          // --data DIR
    std::optional<std::filesystem::path> resources;     // --resources DIR
    std::optional<std::string> book;                    // --book NAME
    std::optional<std::string> scene;                   // --scene NAME
    bool narration = true;                              // --no-narration turns it off
    bool headless = false;                              // --headless
    bool fullscreen = false;                            // --fullscreen
    bool drawEveryFrame = false;                        // --draw-every-frame
    float dt = 1.0f / 60.0f;                            // --dt SECONDS
    std::optional<std::filesystem::path> script;        // --script FILE
    std::optional<double> quitAfter;                    // --quit-after SECONDS (game time)
    std::optional<std::filesystem::path> logFile;       // --log FILE
    std::optional<std::filesystem::path> eventsFile;    // --events FILE
    std::optional<std::filesystem::path> screenshotDir; // --screenshot-dir DIR
    std::optional<engine::DateTime> clock;              // --clock YYYY-MM-DDTHH:MM:SS (headless)
    std::optional<std::filesystem::path> recordAudio;   // --record-audio FILE.wav
    glm::ivec2 size{1280, 800};                         // --size WxH
    std::optional<std::string> tabletId;                // --tablet-id N (checked with the other settings)
    std::optional<std::string> collector;               // --collector URL
    std::optional<std::string> collectorKey;            // --collector-key KEY
    bool help = false;                                  // --help, -h

    // Parses the arguments after the program name; a one-line reason when they are bad.
    static engine::Result<CommandLine> Parse(const std::vector<std::string>& arguments);
    // The --help text, made from the same declarations that Parse reads.
    static std::string Usage();
};
