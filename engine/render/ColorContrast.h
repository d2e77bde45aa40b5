#pragma once

#include <glm/vec3.hpp>

namespace engine {

// How far apart two colours are to the eye, as WCAG 2 measures it for text: 1 for the same
// colour, 21 for black on white; 4.5 is what ordinary text needs to be read easily.
// Colours are sRGB in 0..1; alpha is the caller's business (blend first).

// The linear light of one sRGB channel.
float LinearFromSrgb(float channel);
// Relative luminance: 0 for black, 1 for white.
float RelativeLuminance(glm::vec3 srgb);
// (lighter + 0.05) / (darker + 0.05), whichever order they come in.
float ContrastOfLuminances(float a, float b);
float ContrastRatio(glm::vec3 a, glm::vec3 b);

} // namespace engine
