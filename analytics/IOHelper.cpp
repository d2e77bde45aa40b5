/*
 * Creates a folder path on demand and reports failure through an error code and a warning, so the
 * caller gets no result to test.
 */
#include "analytics/IOHelper.h"

#include "engine/log/Log.h"

#include <filesystem>
#include <system_error>

void IOHelper::CreateDirectoryIfNotPresent(const std::string& i_strPath) {
    std::error_code ec;
    if (std::filesystem::is_directory(i_strPath, ec)) return;
    std::filesystem::create_directories(i_strPath, ec);
    if (ec) engine::Log::Warning("IOHelper: cannot create the folder \"{0}\": {1}", i_strPath, ec.message());
}
