#include "engine/text/FontLibrary.h"

#include "engine/assets/ContentLimits.h"
#include "engine/log/Log.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>
#include <string>

using engine::ContentLimits;
using engine::FontLibrary;

namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts.UseResourcesFolder(testsupport::SourceDir() / "resources");
        glm::ivec2 size;
        if (!fonts.MeasureLine("", 40, "W", size)) GTEST_SKIP() << "no font to draw with";
    }

    // The longest line of W at 40 pixels that is no wider than the limit.
    std::string WidestLine() {
        std::string line = "W";
        for (glm::ivec2 size;; line += 'W') {
            fonts.MeasureLine("", 40, line + "W", size);
            if (size.x > ContentLimits::kMaxTextLineWidth) return line;
        }
    }

    FontLibrary& fonts = FontLibrary::Shared();
};

} // namespace

TEST_F(FontLibraryTest, ALineIsDrawnUpToTheLimitAndRefusedOnceOverIt) {
    const std::string widest = WidestLine();
    engine::LogCapture log;
    const engine::Texture drawn = fonts.RenderLine("", 40, widest);
    EXPECT_LE(drawn.width, ContentLimits::kMaxTextLineWidth);
    EXPECT_GT(drawn.width, ContentLimits::kMaxTextLineWidth - 100);
    EXPECT_TRUE(log.lines.empty());

    const std::string over = widest + "W";
    EXPECT_TRUE(fonts.RenderLine("", 40, over).empty());
    EXPECT_TRUE(fonts.RenderLine("", 40, over).empty());
    ASSERT_EQ(log.lines.size(), 1u) << "told once, however often it is drawn";
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].text.find("Text line \"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW...\" ("),
              std::string::npos)
        << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find("pixels, over the limit of 8192x2048 per line"), std::string::npos)
        << log.lines[0].text;
}

TEST_F(FontLibraryTest, AFontSizeTallerThanALineMayBeIsRefusedBeforeTheFontOpens) {
    engine::LogCapture log;
    EXPECT_TRUE(fonts.RenderLine("", ContentLimits::kMaxTextLineHeight + 1, "a").empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(
        log.lines[0].text.find("its font size of 2049 pixels is over the limit of 2048 pixels of height"),
        std::string::npos)
        << log.lines[0].text;
    EXPECT_FALSE(fonts.RenderLine("", 400, "a").empty()) << "a large letter is still drawn";
}
