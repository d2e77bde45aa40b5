#pragma once

// What the fuzz targets share: quiet logs, bundles made in memory, one headless engine.

#include "engine/assets/AssetBundle.h"
#include "engine/backends/headless/HeadlessDriver.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Log lines go nowhere (a target writes thousands a second), and the clock stands still at one
// date-time, so that a run from a fixed seed always meets the same code.
void Quiet();

std::string_view TextOf(const std::uint8_t* data, std::size_t size);
Bytes BytesOf(const std::uint8_t* data, std::size_t size);

// A bundle zip of these entries, opened as the reader opens a downloaded bundle.
std::shared_ptr<engine::AssetBundle> BundleOf(const std::map<std::string, Bytes>& entries);
// A small opaque PNG and a short quiet WAV, for entries a target needs beside the fuzzed one.
Bytes TinyPng();
Bytes TinyWav();

// A folder of this process's own, emptied on request and removed at exit; $PICTUREBOOK_FUZZ_SCRATCH
// names it where a fixed run wants the same paths every time.
const std::filesystem::path& Scratch();
void EmptyScratch();

// One headless engine for the whole run, with an empty scene loaded, the source tree's built-in
// resources and Scratch() as its persistent data folder.
engine::HeadlessDriver& Driver();

} // namespace fuzz
