// The window's size on a small screen: scaled down whole, in the page's proportions.
#include "engine/backends/sdl/SdlBackend.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* what;
    glm::ivec2 wanted;
    glm::ivec2 room;
    glm::ivec2 fitted;
};

TEST(SdlBackendTest, AWindowThatDoesNotFitIsScaledDownKeepingItsProportions) {
    // The tighter side sets one scale for both: 770 / 800 = 0.9625 gives 1280 * 0.9625 = 1232. On
    // the narrow screen 1024 / 1280 = 0.8 wins over 0.96, so the height is 640. A room of zero
    // leaves the wanted size alone.
    const FitCase cases[] = {
        {"fits as it is", {1280, 800}, {1920, 1080}, {1280, 800}},
        {"exactly the room", {1280, 800}, {1280, 800}, {1280, 800}},
        {"a title bar's height too short", {1280, 800}, {1280, 770}, {1232, 770}},
        {"a narrow screen", {1280, 800}, {1024, 768}, {1024, 640}},
        {"no room known", {1280, 800}, {0, 0}, {1280, 800}},
    };
    for (const auto& c : cases) {
        const glm::ivec2 fitted = engine::SdlBackend::FitInside(c.wanted, c.room);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        EXPECT_LE(fitted.x, std::max(c.room.x, c.wanted.x)) << c.what;
    }
}

} // namespace
