// The 16:10 page on screens of other shapes: the largest area of its proportions, centred. A window,
// the browser's canvas and a headless screen with a page place it alike.
#include "engine/backends/Letterbox.h"

#include "engine/backends/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

struct LetterboxCase {
    const char* what;
    glm::ivec2 screen;
    glm::ivec2 offset;
    glm::ivec2 size;
};

const LetterboxCase kCases[] = {
    {"the page's own shape", {1280, 800}, {0, 0}, {1280, 800}},
    {"portrait tablet: bands above and below", {800, 1280}, {0, 390}, {800, 500}},
    {"four by three", {1024, 768}, {0, 64}, {1024, 640}},
    {"wide screen: bands left and right", {1920, 1080}, {96, 0}, {1728, 1080}},
    {"rounded to the nearest pixel", {1366, 768}, {68, 0}, {1229, 768}},
};

TEST(LetterboxTest, ThePageIsTheLargestAreaOfItsProportionsCentredOnTheScreen) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto box = engine::Letterbox::Fit({1280, 800}, c.screen);
        EXPECT_EQ(box.offset, c.offset);
        EXPECT_EQ(box.size, c.size);
        // A headless screen with the page is the engine's screen as a window of that size is.
        EXPECT_EQ(engine::HeadlessBackend(c.screen, 1.0f / 60, glm::ivec2{1280, 800}).screenSize(), c.size);
    }
}

TEST(LetterboxTest, WithoutAPageTheHeadlessScreenIsWhole) {
    EXPECT_EQ(engine::HeadlessBackend({800, 1280}).screenSize(), glm::ivec2(800, 1280));
}

} // namespace
