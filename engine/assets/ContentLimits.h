#pragma once

#include <cstdint>

namespace engine {

// How much a file from outside (a bundle, a book description, a data file) may make the reader
// read, hold and work. Each value leaves room for the largest real book we know of; a file over
// one is refused with a log line that names it and the limit. docs/bundle-format.md lists them.
struct ContentLimits {
    // Arrays and objects nested in one JSON text: a book description, a template, a data file.
    // Real ones nest under 10 deep; checks and writers walk a tree one call per level.
    static constexpr int kMaxJsonDepth = 64;
    // Bytes one bundle entry may inflate to, counted as it inflates (never taken from its header).
    // A 5-minute narration as 16-bit stereo 44.1 kHz WAV is 53 MB.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{64} << 20;
    // Bytes all entries of one bundle may inflate to in all, across every asset read from it.
    static constexpr std::uint64_t kMaxBundleBytes = std::uint64_t{1} << 30;
    // Pixels per side of a picture, as its PNG header or SVG size declares it and once drawn.
    // A 1600x1000 background fits with room; 4096x4096 RGBA is 64 MiB.
    static constexpr int kMaxImageSide = 4096;
    // Seconds of one decoded audio clip (a narration is a few minutes at most).
    static constexpr double kMaxClipSeconds = 600;
};

} // namespace engine
