// Which bundle entry a name finds: with or without extension, folder or kind folder, and the
// rule for names that several entries answer to (the first entry in path order keeps the name).
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/Sprite.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace engine;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// One-pixel sprites whose colour tells which entry answered.
const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

struct LookupCase {
    const char* name;
    std::optional<glm::vec4> sprite; // none: no sprite answers
};

class AssetLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    static std::shared_ptr<AssetBundle> Bundle() {
        return TestBundle()
            .Sprite("cat", TestImage(1, 1, kRed))       // sprites/cat.png
            .Sprite("a/cat", TestImage(1, 1, kGreen))   // sprites/a/cat.png: first in path order
            .Sprite("ui/arrow", TestImage(1, 1, kBlue)) // sprites/ui/arrow.png
            .SvgSprite("dog", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'>"
                              "<rect width='1' height='1' fill='#00ff00'/></svg>")
            .Sprite("dog", TestImage(1, 1, kRed)) // sprites/dog.png comes before sprites/dog.svg
            .Text("cat.json", "{}")
            .Open();
    }
};

TEST_P(AssetLookup, FindsTheEntryTheNameMeans) {
    static auto bundle = Bundle();
    ASSERT_TRUE(bundle);
    const auto& c = GetParam();
    auto sprite = bundle->LoadAsset<Sprite>(c.name);
    ASSERT_EQ(sprite != nullptr, c.sprite.has_value()) << c.name;
    if (sprite) {
        EXPECT_EQ(sprite->texture->Pixel(0, 0), *c.sprite) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, AssetLookup,
    ::testing::Values(
        // The whole entry, the path below the kind folder, either without extension.
        LookupCase{"sprites/cat.png", kRed}, LookupCase{"ui/arrow.png", kBlue}, LookupCase{"ui/arrow", kBlue},
        LookupCase{"arrow.png", kBlue}, LookupCase{"arrow", kBlue}, LookupCase{"a/cat", kGreen},
        // Ambiguous: the bare file name goes to the first entry in path order, "a/cat.png"
        // before "cat.png", even where the name is also another entry's own path.
        LookupCase{"cat", kGreen}, LookupCase{"cat.png", kGreen},
        // Same name, two formats: "dog.png" before "dog.svg"; each extension finds its own.
        LookupCase{"dog", kRed}, LookupCase{"dog.png", kRed}, LookupCase{"dog.svg", kGreen},
        // Names are exact: case counts, a kind folder is not a name, no partial paths.
        LookupCase{"Cat", std::nullopt}, LookupCase{"sprites", std::nullopt},
        LookupCase{"rrow", std::nullopt}, LookupCase{"", std::nullopt}, LookupCase{"cat.json", std::nullopt}),
    [](const auto& lookup) {
        std::string name;
        for (char ch : std::string(lookup.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return std::to_string(lookup.index) + "_" + name;
    });

TEST(AssetLookupKinds, ANameIsLookedUpWithinTheKindAsked) {
    auto bundle = TestBundle().Sprite("cat", TestImage(1, 1, kRed)).Text("cat.json", "{\"cat\": 1}").Open();
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->LoadAsset<Sprite>("cat"));
    auto text = bundle->LoadAsset<TextAsset>("cat");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "{\"cat\": 1}");
    EXPECT_TRUE(bundle->IsTextAsset("cat.json"));
    EXPECT_FALSE(bundle->LoadAsset<Sprite>("cat.json"));
}

} // namespace
