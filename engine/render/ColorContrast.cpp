#include "engine/render/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LinearFromSrgb(float channel) {
    channel = std::clamp(channel, 0.0f, 1.0f);
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float RelativeLuminance(glm::vec3 srgb) {
    return 0.2126f * LinearFromSrgb(srgb.r) + 0.7152f * LinearFromSrgb(srgb.g) +
           0.0722f * LinearFromSrgb(srgb.b);
}

float ContrastOfLuminances(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

float ContrastRatio(glm::vec3 a, glm::vec3 b) {
    return ContrastOfLuminances(RelativeLuminance(a), RelativeLuminance(b));
}

} // namespace engine
