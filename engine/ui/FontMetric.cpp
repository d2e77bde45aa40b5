/*
 * Keeps one process-wide metric in a function-local static and builds the TTF one whenever Default
 * finds the slot empty.
 */
#include "engine/ui/FontMetric.h"

#include "engine/ui/TtfFontMetric.h"

#include <utility>

namespace engine {

namespace {
std::shared_ptr<const FontMetric>& Current() {
    static std::shared_ptr<const FontMetric> metric;
    return metric;
}
} // namespace

std::shared_ptr<const FontMetric> FontMetric::Default() {
    auto& metric = Current();
    if (!metric) metric = std::make_shared<TtfFontMetric>();
    return metric;
}

std::shared_ptr<const FontMetric> FontMetric::SetDefault(std::shared_ptr<const FontMetric> metric) {
    // Going through Default() rather than Current() means the caller gets a real metric back, not
    // null.
    auto previous = Default();
    Current() = std::move(metric);
    return previous;
}

} // namespace engine
