#pragma once

#include <filesystem>

namespace testsupport {

// The source tree and the build folder the tests, benchmarks and fuzz targets were built from.
// They are compiled into one file only, so that every other object's command line is the same
// in any checkout and a build elsewhere reuses the compiled objects.
const std::filesystem::path& SourceDir();
const std::filesystem::path& BinaryDir();

} // namespace testsupport
