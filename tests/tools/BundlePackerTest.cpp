/*
 * Packs a small book folder in a temporary directory and checks the outcome from the reading side.
 * The first test writes the bundle to disk, loads it again and compares the assets with what went
 * in. The second adds files that cannot be used to the same folder, expects the packer to name
 * them and still give a loadable bundle, then expects a strict run to refuse. Both start from one
 * shared builder, so a change there shifts what both tests expect.
 */
#include "tools/bundle-packer/BundlePacker.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "support/TestBundle.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using testsupport::TempFolder;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// Adds no behaviour: the "cat" template names this type, and the type has to be registered under
// that name before the template is loaded.
class SomeReaderComponent : public Component {};

const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">
  <rect x="0" y="0" width="8" height="4" fill="#00ff00"/></svg>)";

// The names in here refer to each other: the template uses sprite "cat" and material "Red", and
// the animation uses sprites "cat" and "leaf", so a rename has to be made in both places. A
// template and a sprite share the name "cat"; the type given to LoadAsset tells them apart.
TestBundle EveryKind() {
    return TestBundle()
        .Text("book1.json", "{\"pages\": []}")
        .Template("cat", {{"name", "cat"},
                          {"tag", "Actor"},
                          {"spriteRenderer", {{"sprite", "cat"}, {"material", "Red"}}},
                          {"components", {{{"type", "SomeReaderComponent"}}}}})
        .Material("Red", {1, 0, 0, 1})
        .Sprite("cat", TestImage(4, 4, {0, 0, 1, 1}), glm::vec2{0.5f, 0.0f}, 4.0f)
        .SvgSprite("leaf", kSvg)
        .Animation("blink", {"cat", "leaf"}, 0.25f, true)
        .Audio("meow", testsupport::Tone(0.5f))
        .Scene("Books/Decodable/Global/BasicScene")
        .Controller("toggle", {{"states", {{{"name", "Off"}}, {{"name", "On"}}}}});
}

} // namespace

TEST(BundlePacker, PackedFolderRoundTripsEveryKind) {
    TempFolder folder;
    EveryKind().WriteFolder(folder / "book");
    std::ostringstream report;
    ASSERT_EQ(
        BundlePacker::Run(folder / "book", folder / "book.bundle", BundlePacker::Strictness::Lenient, report),
        0)
        << report.str();

    auto bundle = AssetBundle::LoadFromFile(folder / "book.bundle");
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadAsset<TextAsset>("book1.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "{\"pages\": []}");

    // The reader registers its own component types; here the template's must be known to load.
    ComponentRegistry::Register<SomeReaderComponent>("SomeReaderComponent");
    auto cat = bundle->LoadAsset<ObjectTemplate>("cat");
    ASSERT_TRUE(cat);
    // The template must hold the very sprite that a direct load returns, so loading "cat" twice
    // has to give one shared object and not two equal ones.
    EXPECT_EQ(cat->sprites.at("cat"), bundle->LoadAsset<Sprite>("cat"));
    EXPECT_EQ(cat->materials.at("Red"), bundle->LoadAsset<Material>("Red"));

    auto sprite = bundle->LoadAsset<Sprite>("cat");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 4.0f);
    EXPECT_EQ(sprite->texture->Pixel(0, 0), glm::vec4(0, 0, 1, 1));

    auto leaf = bundle->LoadAsset<Sprite>("leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->texture->width, 8);
    EXPECT_EQ(leaf->texture->height, 4);
    // The middle of the 8 by 4 picture, away from the edges, so the fill colour is expected
    // exactly.
    EXPECT_EQ(leaf->texture->Pixel(4, 2), glm::vec4(0, 1, 0, 1));

    auto blink = bundle->LoadAsset<SpriteAnimation>("blink");
    ASSERT_TRUE(blink);
    ASSERT_EQ(blink->frames.size(), 2u);
    EXPECT_EQ(blink->frames[1], leaf);
    EXPECT_FLOAT_EQ(blink->secondsPerFrame, 0.25f);
    EXPECT_TRUE(blink->loop);

    auto meow = bundle->LoadAsset<AudioClip>("meow");
    ASSERT_TRUE(meow);
    EXPECT_NEAR(meow->length(), 0.5f, 0.01f);

    auto toggle = bundle->LoadAsset<AnimationControllerAsset>("toggle");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->states.size(), 2u);

    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Books/Decodable/Global/BasicScene"});
}

TEST(BundlePacker, NamesEveryFileItCannotUseAndPacksTheRest) {
    TempFolder folder;
    // Each added file fails in its own way: damaged content, a sprite that does not exist, an
    // unknown folder or a wrong extension. In latin1.txt the byte E9 opens a multi-byte UTF-8
    // sequence that nothing completes.
    EveryKind()
        .Raw("sprites/broken.png", "not a png")
        .Raw("audio/broken.wav", "not a wav")
        .Raw("materials/broken.json", "{\"color\": ")
        .Raw("animations/orphan.json", "{\"frames\": [\"missing-sprite\"]}")
        .Raw("pictures/cat.png", "wrong folder")
        .Raw("audio/notes.txt", "wrong extension")
        .Raw("text/latin1.txt", std::string("caf\xe9"))
        // Names that start with a dot have no extension: neither a sprite nor its settings.
        .Raw("sprites/.png", "hidden")
        .Raw("sprites/.json", "{}")
        .WriteFolder(folder / "book");

    auto result = BundlePacker::Pack(folder / "book");
    std::vector<std::string> named;
    for (const auto& problem : result.problems)
        named.push_back(problem.file);
    // The comparison depends on order: problems are expected sorted by path, where "sprites/.json"
    // comes before "sprites/broken.png" because a dot sorts before letters.
    EXPECT_EQ(named,
              (std::vector<std::string>{"animations/orphan.json", "audio/broken.wav", "audio/notes.txt",
                                        "materials/broken.json", "pictures/cat.png", "sprites/.json",
                                        "sprites/.png", "sprites/broken.png", "text/latin1.txt"}));
    ASSERT_TRUE(result.bundle);
    auto bundle = AssetBundle::LoadFromMemory(*result.bundle, "packed");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->LoadAsset<Sprite>("cat"));
    // Three of the bad files, a picture, a sound and a material, would have had this name.
    EXPECT_FALSE(bundle->Contains("broken"));

    std::ostringstream report;
    EXPECT_EQ(BundlePacker::Run(folder / "book", folder / "strict.bundle", BundlePacker::Strictness::Strict,
                                report),
              1);
    EXPECT_FALSE(std::filesystem::exists(folder / "strict.bundle"));
    EXPECT_NE(report.str().find("not packed: sprites/broken.png"), std::string::npos) << report.str();
}
