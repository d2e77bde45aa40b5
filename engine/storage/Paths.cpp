/*
 * Settles the folders a program uses. Resolve prefers a given value, then an environment variable,
 * then a default built from the program's own folder or the user's data folder. The paths are only
 * composed here; no folder is created.
 */
#include "engine/storage/Paths.h"

#include <SDL.h>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to an empty text counts as unset.
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path UserDataFolder(const std::string& appName) {
    if (auto xdg = FromEnvironment("XDG_DATA_HOME")) return *xdg / appName;
    // With HOME=/home/me and the name "app" this gives /home/me/.local/share/app.
    if (auto home = FromEnvironment("HOME")) return *home / ".local" / "share" / appName;
    return std::filesystem::temp_directory_path() / appName;
}

} // namespace

std::filesystem::path Paths::ProgramFolder() {
    // SDL knows where the program is on every platform it runs on, without a video system.
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    std::error_code ec;
    if (!base) return std::filesystem::current_path(ec);
    // SDL's path ends in a separator, and parent_path drops just that: "/opt/app/bin/" becomes
    // "/opt/app/bin". BesideProgram relies on it to step up to "/opt/app".
    return std::filesystem::path(base.get()).parent_path();
}

std::filesystem::path Paths::BesideProgram(const std::string& appName, const std::string& name) {
    const std::filesystem::path program = ProgramFolder();
    const std::filesystem::path installed = program.parent_path() / "share" / appName / name;
    std::error_code ec;
    // When neither place has it, the path beside the program is returned, so the result may not
    // exist.
    if (!std::filesystem::exists(program / name, ec) && std::filesystem::is_directory(installed, ec))
        return installed;
    return program / name;
}

Paths Paths::Resolve(const Given& given) {
    const std::string& prefix = given.environmentPrefix;
    Paths paths;
    // value_or evaluates its argument first, so the environment and the default are looked up even
    // when a value was given.
    paths.streamingAssets = given.streamingAssets.value_or(
        FromEnvironment(prefix + "_ASSETS").value_or(BesideProgram(given.appName, "StreamingAssets")));
    paths.resources = given.resources.value_or(
        FromEnvironment(prefix + "_RESOURCES").value_or(BesideProgram(given.appName, "Resources")));
    paths.persistentData = given.persistentData.value_or(
        FromEnvironment(prefix + "_DATA").value_or(UserDataFolder(given.appName)));
    return paths;
}

} // namespace engine
