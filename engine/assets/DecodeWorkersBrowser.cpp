#include "engine/assets/DecodeWorkers.h"

namespace engine {

// Without threads nothing runs ahead: assets decode when they are loaded.
struct DecodeWorkers::State {};

DecodeWorkers::DecodeWorkers() = default;
DecodeWorkers::~DecodeWorkers() = default;

DecodeWorkers& DecodeWorkers::Shared() {
    static DecodeWorkers workers;
    return workers;
}

bool DecodeWorkers::available() const {
    return false;
}

bool DecodeWorkers::Post(std::function<void()>) {
    return false;
}

} // namespace engine
