#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace engine {

// Data files and scripts are opened only when they are regular files: a named pipe would block
// the reader until someone writes to it, a device such as /dev/zero would feed it without end, and
// a folder reads as nothing. Anything else is refused before it is opened, with a reason worded to
// follow the file's name: "it is a folder, not a file", "it is a named pipe, not a regular file".

// The whole of `file`; or why not, also when it holds more than `maxBytes` ("it is 2000000 bytes,
// over the limit of 1048576 bytes").
Result<std::string> ReadRegularFile(const std::filesystem::path& file,
                                    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// `file` opened to append to, created when missing; or why not. A named pipe is refused without
// waiting for a reader at its other end.
Result<std::ofstream> OpenRegularFileToAppend(const std::filesystem::path& file);

// `file` opened with open(2)'s `flags` (O_CREAT creates it when missing), as a descriptor the caller
// owns and closes; or why not, as above.
Result<int> OpenRegularFileDescriptor(const std::filesystem::path& file, int flags);

} // namespace engine
