// Words a child can read, measured on the demo's pages as the reader draws them: a lit word's
// yellow edged dark enough to stand out whatever lies under it, and drawn over the words it grows
// across; light words on the night pages.
#include "app/ReaderScenes.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/ColorContrast.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/ReaderState.h"
#include "support/SourceTree.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace {

const std::filesystem::path kAssets = testsupport::BinaryDir() / "app" / "StreamingAssets";
const std::filesystem::path kResources = testsupport::BinaryDir() / "app" / "Resources";
constexpr float kReadable = 4.5f;

// The frame drawn with the pictures and those text commands (by their place in the list) kept.
engine::Texture Draw(const engine::DrawList& list, const std::function<bool(std::size_t)>& keepText) {
    engine::DrawList kept = list;
    kept.commands.clear();
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if (!std::holds_alternative<engine::DrawText>(list.commands[i]) || keepText(i))
            kept.commands.push_back(list.commands[i]);
    engine::SoftwareRenderTarget target;
    target.Submit(kept);
    return target.TakeImage();
}

bool All(std::size_t) {
    return true;
}
bool None(std::size_t) {
    return false;
}

// How much of each pixel of the frame a text command's glyphs cover (0..1), and its outline's.
struct Coverage {
    int width, height;
    std::vector<float> fill, outline;

    Coverage(const engine::DrawText& text, glm::ivec2 size)
        : width(size.x), height(size.y), fill(static_cast<std::size_t>(size.x * size.y)), outline(fill) {
        const auto paint = [&](std::vector<float>& into, const engine::Texture& glyphs, glm::ivec2 at) {
            for (int y = 0; y < glyphs.height; ++y)
                for (int x = 0; x < glyphs.width; ++x)
                    if (Inside(at.x + x, at.y + y)) into[Index(at.x + x, at.y + y)] = glyphs.Alpha(x, y);
        };
        for (const engine::TextLine& line : engine::LayOutText(text)) {
            paint(fill, line.glyphs, line.topLeft);
            paint(outline, line.outline, line.outlineTopLeft);
        }
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width + x); }
    float Fill(int x, int y) const { return Inside(x, y) ? fill[Index(x, y)] : 0.0f; }
    float Outline(int x, int y) const { return Inside(x, y) ? outline[Index(x, y)] : 0.0f; }
};

float Percentile(std::vector<float> values, float share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<float>(values.size() - 1))];
}

bool Same(const engine::Texture& a, const engine::Texture& b, int x, int y) {
    return a.Pixel(x, y) == b.Pixel(x, y);
}

class ReadableWordsTest : public ::testing::Test {
protected:
    // Opens `book` at `page` without narration, as the shelf would, and lets the page start.
    void Open(const std::string& book, int page) {
        ShelfManager::SelectedBookFileName() = book;
        ShelfManager::AutoNarrate() = false;
        driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
        driver.RunFrames(2);
        loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
        ASSERT_NE(loader, nullptr);
        if (page > 0) loader->LoadPage(page);
        driver.RunFrames(2);
    }

    // Taps the word as a child does, on the middle of its rect.
    void Tap(const std::string& word) {
        const auto found =
            std::find_if(loader->quibTextObjects.begin(), loader->quibTextObjects.end(),
                         [&](const auto& object) { return object && object->name() == "Text_" + word; });
        ASSERT_NE(found, loader->quibTextObjects.end()) << word;
        const auto corners = engine::RectTransform::Of(**found)->GetWorldCorners();
        const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
        const glm::vec3 screen = driver.engine.mainCamera()->WorldToScreenPoint(middle);
        driver.Tap({screen.x, screen.y});
    }

    testsupport::ScopedReaderState readerState;
    testsupport::TempFolder data;
    engine::HeadlessDriver driver{engine::Paths{kAssets, data / "data", kResources}};
    LoadAssetFromJSON* loader = nullptr;

    void SetUp() override { RegisterReaderScenes(driver.engine); }
};

} // namespace

TEST_F(ReadableWordsTest, ALitWordIsEdgedDarkEnoughForItsYellowOnAnyGroundAndDrawnOverTheWordsItGrowsAcross) {
    struct Case {
        const char* name;
        const char* book;
        int page;
        const char* word;
        bool growsOverOthers;
    };
    const std::vector<Case> cases = {
        {"on the pale sky", "kiki_en", 3, "bird", false},
        {"on the grass, over its neighbours", "kiki_sw", 2, "unabingirika", true},
        {"on the night's ground, over the line below", "kiki_en", 5, "night.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.book, c.page);
        Tap(c.word);
        // The top of the pulse: a second after the press.
        driver.RunFor(1.0f - 1.0f / 60.0f);

        const engine::DrawList list = engine::Renderer().Collect(driver.engine);
        std::size_t litAt = list.commands.size();
        for (std::size_t i = 0; i < list.commands.size(); ++i)
            if (const auto* text = std::get_if<engine::DrawText>(&list.commands[i]);
                text && text->text == c.word)
                litAt = i;
        ASSERT_LT(litAt, list.commands.size());
        const auto& lit = std::get<engine::DrawText>(list.commands[litAt]);
        ASSERT_NEAR(lit.color.g, 235.0f / 255.0f, 0.02f) << "the highlight yellow";
        const engine::Texture frame = Draw(list, All);
        const engine::Texture picture = Draw(list, None);
        const engine::Texture alone = Draw(list, [&](std::size_t i) { return i == litAt; });
        const engine::Texture others = Draw(list, [&](std::size_t i) { return i != litAt; });
        const Coverage covered(lit, list.size);

        // The fill, where the glyphs cover whole pixels, against the pixels just outside them.
        glm::vec3 fill{0};
        int filled = 0;
        std::vector<float> edge;
        int overlapping = 0, coveredByOthers = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                if (covered.Fill(x, y) >= 1.0f) {
                    fill += glm::vec3(frame.Pixel(x, y));
                    ++filled;
                }
                const bool opaque = covered.Fill(x, y) >= 1.0f || covered.Outline(x, y) >= 1.0f;
                if (opaque && !Same(others, picture, x, y)) {
                    ++overlapping;
                    if (!Same(frame, alone, x, y)) ++coveredByOthers;
                }
            }
        ASSERT_GT(filled, 200);
        fill /= static_cast<float>(filled);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                if (covered.Fill(x, y) > 0.0f) continue;
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                        near = covered.Fill(x + dx, y + dy) > 0.0f;
                if (near) edge.push_back(engine::ContrastRatio(fill, glm::vec3(frame.Pixel(x, y))));
            }
        ASSERT_GT(edge.size(), 100u);
        const float worst = Percentile(edge, 0.02f), median = Percentile(edge, 0.5f);
        EXPECT_GE(worst, kReadable) << "edge against fill: 2nd percentile " << worst << ":1, median "
                                    << median << ":1";

        if (c.growsOverOthers) {
            EXPECT_GT(overlapping, 0) << "the grown word reaches other words here";
        }
        EXPECT_EQ(coveredByOthers, 0) << "of " << overlapping << " pixels where the lit word and others meet";
        driver.RunFor(1.5f);
    }
}

TEST_F(ReadableWordsTest, TheNightPagesWordsAreLightAgainstTheDarkPictureUnderThem) {
    struct Case {
        const char* book;
        int page;
    };
    for (const Case c : {Case{"sky_en", 1}, Case{"sky_en", 2}, Case{"kiki_en", 5}, Case{"kiki_sw", 5}}) {
        SCOPED_TRACE(std::string(c.book) + " page " + std::to_string(c.page));
        Open(c.book, c.page);
        const engine::DrawList list = engine::Renderer().Collect(driver.engine);
        const engine::Texture frame = Draw(list, All);
        const engine::Texture picture = Draw(list, None);
        // Every whole pixel of every word's glyphs, as drawn, against the picture there.
        std::vector<float> drawn, black;
        for (const auto& command : list.commands) {
            const auto* text = std::get_if<engine::DrawText>(&command);
            if (!text) continue;
            const Coverage covered(*text, list.size);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    if (covered.Fill(x, y) >= 1.0f) {
                        const glm::vec3 under = picture.Pixel(x, y);
                        drawn.push_back(engine::ContrastRatio(glm::vec3(frame.Pixel(x, y)), under));
                        black.push_back(engine::ContrastRatio(glm::vec3(0.0f), under));
                    }
        }
        ASSERT_GT(drawn.size(), 500u);
        EXPECT_LT(Percentile(black, 0.5f), kReadable) << "a dark page, where black words would not do";
        EXPECT_GE(Percentile(drawn, 0.1f), kReadable) << "median " << Percentile(drawn, 0.5f) << ":1";
    }
}
