#include "engine/render/Renderer.h"

#include "engine/assets/ImageCodec.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/MainCamera.h"
#include "support/TestBundle.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

using namespace engine;
using testsupport::TempFolder;
using testsupport::TestImage;

namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// Each call copies the test image's texture into a new shared one, so sprites made here do not
// share pixels.
std::shared_ptr<Sprite> SquareSprite(const TestImage& image) {
    return Sprite::Create("square", std::make_shared<Texture>(image.texture));
}

// Returns the renderer so that a caller can set its colour or sorting order in the same statement.
SpriteRenderer& AddSprite(Scene& scene, const char* name, const TestImage& image, glm::vec3 position) {
    auto& object = scene.CreateGameObject(name);
    object.transform().SetPosition(position);
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = SquareSprite(image);
    return renderer;
}

// Allows two steps of an 8-bit channel, enough for rounding in blending and in the PNG. The label
// tells the samples of one test apart when one fails.
void ExpectColor(const Texture& image, glm::ivec2 pixel, glm::vec4 expected, const char* what) {
    SCOPED_TRACE(what);
    const glm::vec4 actual = image.Pixel(pixel.x, pixel.y);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 2.0f / 255.0f) << "channel " << i;
}

} // namespace

// 80 screen pixels per world unit and one per canvas unit on a 1280 x 800 screen.
TEST(Renderer, PngOfASpriteAndATextShowsTheExpectedColoursAtSamplePoints) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        testsupport::AddMainCamera(scene);
        // A white 1 x 1 unit square with transparent corners, tinted red by its own material,
        // centred on pixel (400, 400).
        auto& square = AddSprite(scene, "square", TestImage(100, 100, kWhite).ClearCorners(20), {-3, 0, 0});
        // The tint multiplies the white texels into red. The square is 80 pixels wide on screen
        // and covers 360 to 440 both ways.
        square.material()->color = kRed;
        // A half-transparent white square centred on pixel (880, 160), over a blue one.
        AddSprite(scene, "under", TestImage(100, 100, kBlue), {3, 3, 1});
        // Lower z is nearer, so with equal sorting orders the blue square at z = 1 is drawn first
        // and this one blends over it.
        AddSprite(scene, "glass", TestImage(100, 100, kWhite), {3, 3, 0}).color = {1, 1, 1, 0.5f};

        auto& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        // A green 40 x 40 image over the middle of the red square: the canvas draws on top.
        auto& badge = canvas.CreateChild("badge").AddComponent<Image>();
        badge.color = kGreen;
        badge.rectTransform().SetSizeDelta({40, 40});
        // Canvas x -240 is pixel 640 - 240 = 400, so the badge covers 380 to 420; the sample at
        // 421 lies just past it.
        badge.rectTransform().SetAnchoredPosition({-240, 0});
        // A tall blue "I" in the middle of a 400 x 300 box centred on pixel (960, 400).
        auto& label = canvas.CreateChild("label").AddComponent<Text>();
        label.text = "I";
        label.fontSize = 200;
        label.color = kBlue;
        label.alignment = TextAnchor::MiddleCenter;
        label.rectTransform().SetSizeDelta({400, 300});
        // The box spans x 760 to 1160 and y 250 to 550, the same limits the leak check below uses.
        // Move one and the other must follow.
        label.rectTransform().SetAnchoredPosition({320, 0});
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);

    Renderer renderer;
    renderer.clearColor = kWhite;
    TempFolder folder;
    const auto path = (folder / "frame.png").string();
    ASSERT_TRUE(SavePng(RenderToImage(driver.engine, renderer), path));
    std::ifstream file(path, std::ios::binary);
    // The file is opened in binary mode so that no byte of the PNG is translated on the way in.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto image = ImageCodec::Decode("frame.png", bytes, false);
    ASSERT_TRUE(image);
    // Asserted rather than expected, since the samples below index pixels by this size.
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 800);

    ExpectColor(*image, {100, 700}, kWhite, "background");
    ExpectColor(*image, {370, 400}, kRed, "sprite, tinted by its material");
    // Three pixels in from both edges of the square, well within the cleared corner: 20 texels are
    // 16 screen pixels.
    ExpectColor(*image, {363, 363}, kWhite, "transparent corner of the sprite");
    ExpectColor(*image, {436, 436}, kWhite, "other transparent corner");
    ExpectColor(*image, {400, 400}, kGreen, "canvas image over the sprite");
    ExpectColor(*image, {421, 400}, kRed, "just beside the image");
    // Half of white plus half of blue: (0.5, 0.5, 0.5 + 0.5).
    ExpectColor(*image, {880, 160}, {0.5f, 0.5f, 1, 1}, "half-transparent white over blue");
    ExpectColor(*image, {960, 400}, kBlue, "stem of the I");
    ExpectColor(*image, {900, 400}, kWhite, "beside the I");

    // The stem runs down the middle column, and nothing blue leaks out of the text's box.
    int stem = 0, outside = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 640; x < image->width; ++x) {
            // Exact equality counts only fully covered stem pixels, leaving out softened edges.
            // The leak test below is wider and takes anything more blue than red. The glass square
            // lies outside the box with red near 0.5, so lowering its alpha to 0.4 would make it
            // count as a leak.
            const bool blue = image->Pixel(x, y) == kBlue;
            if (blue && x == 960) ++stem;
            if (image->Pixel(x, y).b > 0.5f && image->Pixel(x, y).r < 0.5f &&
                (x < 760 || x >= 1160 || y < 250 || y >= 550))
                ++outside;
        }
    EXPECT_GT(stem, 100);
    EXPECT_EQ(outside, 0);
}

TEST(Renderer, WorldSpritesDrawBySortingOrderThenFarToNear) {
    struct Case {
        const char* name;
        int redOrder;
        float redZ;
        int blueOrder;
        float blueZ;
        glm::vec4 onTop;
    };
    // Red is created before blue, which is what decides the last case. In the second, red is
    // nearer at z = -5 but loses to blue's higher order.
    const Case cases[] = {
        {"higher order on top", 1, 0, 0, 0, kRed},
        {"order beats z", 0, -5, 1, 5, kBlue},
        {"same order: nearer on top", 0, 5, 0, 1, kBlue},
        {"same order: nearer on top, other way", 0, 1, 0, 5, kRed},
        {"all equal: later in the hierarchy on top", 0, 0, 0, 0, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver;
        driver.engine.RegisterScene("page", [&](Scene& scene) {
            testsupport::AddMainCamera(scene);
            AddSprite(scene, "red", TestImage(100, 100, kRed), {0, 0, c.redZ}).sortingOrder = c.redOrder;
            AddSprite(scene, "blue", TestImage(100, 100, kBlue), {0, 0, c.blueZ}).sortingOrder = c.blueOrder;
            // Highest order and nearest of the three, so it would cover the middle in each case if
            // disabled renderers were drawn.
            auto& hidden = AddSprite(scene, "hidden", TestImage(100, 100, kGreen), {0, 0, -9});
            hidden.sortingOrder = 99;
            hidden.SetEnabled(false);
        });
        driver.engine.LoadSceneNow("page");
        const Texture image = RenderToImage(driver.engine);
        ExpectColor(image, {640, 400}, c.onTop, "middle");
        // No renderer is passed in, so this is the default clear colour, opaque black.
        ExpectColor(image, {10, 10}, {0, 0, 0, 1}, "clear colour");
    }
}

TEST(Renderer, DrawListIsInOutputPixelsForAnySize) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        testsupport::AddMainCamera(scene);
        AddSprite(scene, "square", TestImage(100, 100, kRed), {-3, 0, 0});
    });
    driver.engine.LoadSceneNow("page");
    // At 400 pixels high a world unit is 40 pixels. The centre is 320 - 3 * 40 = 200 across and
    // 200 down, so the square runs from 180 to 220.
    const DrawList list =
        Renderer().Collect(*driver.engine.activeScene(), *driver.engine.mainCamera(), {640, 400});
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& quad = std::get<DrawQuad>(list.commands[0]);
    EXPECT_EQ(quad.corners[0], glm::vec2(180, 180)); // top left
    EXPECT_EQ(quad.corners[2], glm::vec2(220, 220)); // bottom right
    // The quad carries the tint, not the texture's red, and this sprite has none.
    EXPECT_EQ(quad.color, kWhite);

    LogCapture log;
    // An image without pixels is refused with one logged error instead of being written.
    EXPECT_FALSE(SavePng(Texture{}, "unused.png"));
    EXPECT_EQ(log.Of(LogLevel::Error).size(), 1u);
}

// A lit word: its glyphs edged all round by a band of their outline colour, and drawn over what
// comes after it on its canvas.
TEST(Renderer, AnOutlinedTextIsEdgedEvenlyUnderItsGlyphsAndDrawnOnTopOfItsCanvas) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        testsupport::AddMainCamera(scene);
        auto& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& label = canvas.CreateChild("label").AddComponent<Text>();
        label.text = "I";
        label.fontSize = 200;
        label.color = kBlue;
        label.outlineWidth = 6;
        label.outlineColor = kRed;
        label.alignment = TextAnchor::MiddleCenter;
        label.rectTransform().SetSizeDelta({400, 300});
        label.drawnOnTop = true;
        // Later in the hierarchy, so drawn over the label but for its flag.
        auto& cover = canvas.CreateChild("cover").AddComponent<Image>();
        cover.color = kGreen;
        cover.rectTransform().SetSizeDelta({400, 300});
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);
    const Texture image = RenderToImage(driver.engine);

    // Along the middle row: green, the red band, the blue stem, the red band, green.
    std::vector<std::pair<glm::vec4, int>> runs;
    for (int x = 500; x < 780; ++x) {
        const glm::vec4 c = image.Pixel(x, 400);
        const glm::vec4 kind = c == kRed ? kRed : c == kBlue ? kBlue : c == kGreen ? kGreen : glm::vec4(-1);
        if (kind.r < 0) continue; // the anti-aliased steps between
        if (runs.empty() || runs.back().first != kind)
            runs.push_back({kind, 1});
        else
            ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].first, kGreen);
    EXPECT_EQ(runs[1].first, kRed);
    EXPECT_EQ(runs[2].first, kBlue);
    EXPECT_EQ(runs[3].first, kRed);
    EXPECT_EQ(runs[4].first, kGreen);
    EXPECT_NEAR(runs[1].second, 5, 1) << "six pixels, less the anti-aliased steps";
    EXPECT_NEAR(runs[3].second, runs[1].second, 1) << "as wide on either side";
}
