#include "engine/storage/Paths.h"

#include <cstdlib>

namespace engine {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path UserDataFolder(const std::string& appName) {
    if (auto xdg = FromEnvironment("XDG_DATA_HOME")) return *xdg / appName;
    if (auto home = FromEnvironment("HOME")) return *home / ".local" / "share" / appName;
    return std::filesystem::temp_directory_path() / appName;
}

} // namespace

std::filesystem::path Paths::ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

Paths Paths::Resolve(const Given& given) {
    const std::string& prefix = given.environmentPrefix;
    Paths paths;
    paths.streamingAssets = given.streamingAssets.value_or(
        FromEnvironment(prefix + "_ASSETS").value_or(ProgramFolder() / "StreamingAssets"));
    paths.resources = given.resources.value_or(
        FromEnvironment(prefix + "_RESOURCES").value_or(ProgramFolder() / "Resources"));
    paths.persistentData = given.persistentData.value_or(
        FromEnvironment(prefix + "_DATA").value_or(UserDataFolder(given.appName)));
    return paths;
}

} // namespace engine
