#include "engine/render/PngFile.h"

#include "engine/assets/PngCodec.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

#include <string_view>

namespace engine {

bool SavePng(const Texture& image, const std::string& path) {
    if (image.empty()) {
        Log::Error("Unable to save an empty image to {0}", path);
        return false;
    }
    // Screenshots are written on the way through a run: quickly rather than small.
    auto png = PngCodec::Encode(image, PngCodec::Compression::Fast);
    if (!png) {
        Log::Error("Unable to save image to {0}: {1}", path, png.error());
        return false;
    }
    // Through a temporary file and a rename: a script watching the folder never reads half a picture.
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!WriteFileAtomically(path, bytes, &error)) {
        Log::Error("Unable to save image to {0}: {1}", path, error);
        return false;
    }
    return true;
}

} // namespace engine
