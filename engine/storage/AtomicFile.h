#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Who may read a written file: everyone (the umask permitting), or its owner only, for a file
// that may hold a secret such as a collector's write key.
enum class FileAccess { Shared, OwnerOnly };

// Replaces `file` with `content` so that a reader sees either the old file or the new one, never
// a part: the text goes to a temporary file in the same folder, is flushed to disk, then renamed
// over the old one. On failure the old file is untouched and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error = nullptr, FileAccess access = FileAccess::Shared);

// The whole file, or none when it cannot be read or is not a regular file (ReadRegularFile says why).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Renames `file` to a new name beside it ("<name>.damaged-<date>-<n>") so that nothing is lost
// when a damaged file is replaced. Returns the new path, or none when the rename failed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

} // namespace engine
