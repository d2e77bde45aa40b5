#pragma once

#include "engine/render/Texture.h"

#include <string>

namespace engine {

// Writes RGBA pixels to a PNG file (ImageCodec's encoder, written atomically). False, with a log
// line, when it cannot.
bool SavePng(const Texture& image, const std::string& path);

} // namespace engine
