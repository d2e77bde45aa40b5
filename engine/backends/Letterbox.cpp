#include "engine/backends/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::Fit(glm::ivec2 pageSize, glm::ivec2 screenSize) {
    const int w = std::max(1, screenSize.x), h = std::max(1, screenSize.y);
    const double page = static_cast<double>(std::max(1, pageSize.x)) / std::max(1, pageSize.y);
    Letterbox box;
    if (static_cast<double>(w) / h > page)
        box.size = {std::max(1, static_cast<int>(h * page + 0.5)), h};
    else
        box.size = {w, std::max(1, static_cast<int>(w / page + 0.5))};
    box.offset = {(w - box.size.x) / 2, (h - box.size.y) / 2};
    return box;
}

} // namespace engine
