#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The folders a program reads and writes. Each is a setting: a value given on the command line,
// else the environment variable <PREFIX>_ASSETS / _DATA / _RESOURCES, else a default: streaming
// assets and built-in resources next to the program (a build tree), or in share/<appName>/
// beside the program's bin/ folder (an installed, relocatable layout); the data under the user's
// data directory.
struct Paths {
    std::filesystem::path streamingAssets; // holds "AssetBundles/..."
    std::filesystem::path persistentData;  // preferences, logs, databases
    std::filesystem::path resources;       // built-in resources that ship with the program

    struct Given {
        std::string appName = "app";
        std::string environmentPrefix = "APP";
        std::optional<std::filesystem::path> streamingAssets;
        std::optional<std::filesystem::path> persistentData;
        std::optional<std::filesystem::path> resources;
    };
    static Paths Resolve(const Given& given);

    // The folder of the running program (the current folder where the platform cannot tell).
    static std::filesystem::path ProgramFolder();
    // `name` next to the program, else in ../share/<appName>/ from it when that exists there.
    static std::filesystem::path BesideProgram(const std::string& appName, const std::string& name);
};

} // namespace engine
