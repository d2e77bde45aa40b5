/*
 * Builds small bundles with a builder, then checks what loading gives back: the asset with its
 * values, or nothing plus log lines. Faults are told apart by where they show. A container that
 * cannot be read gives no bundle, while a bad entry leaves the bundle open and fails when that
 * entry is loaded. Where lines are counted, the place at which the LogCapture is created decides
 * which step must have logged them. The last test covers a plain resources folder, first directly
 * and then through an engine's own instance.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "support/TestBundle.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using testsupport::TempFolder;
using testsupport::TestBundle;
using testsupport::TestImage;

TEST(AssetBundle, FindsAssetsByNameWithOrWithoutExtensionAndTellsTextAssets) {
    auto bundle = TestBundle()
                      .Text("book1.json", "{\"pages\": []}")
                      .Sprite("cat", TestImage(4, 2, {1, 0, 0, 1}), glm::vec2{0.5f, 0.0f}, 50.0f)
                      .Material("Red", {1, 0, 0, 1})
                      .Scene("Books/Decodable/Global/BasicScene")
                      .Open();
    ASSERT_TRUE(bundle);

    auto text = bundle->LoadAsset<TextAsset>("book1.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "book1.json");
    EXPECT_EQ(text->text, "{\"pages\": []}");
    // This compares what the two calls return, not the text, so both spellings must lead to the
    // same loaded object.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("book1"), text);
    EXPECT_TRUE(bundle->IsTextAsset("book1.json"));
    EXPECT_FALSE(bundle->IsTextAsset("cat"));
    // The name exists, but as a sprite; asking for it as another kind finds nothing.
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("cat"));

    auto sprite = bundle->LoadAsset<Sprite>("cat.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(bundle->LoadAsset<Sprite>("cat"), sprite);
    EXPECT_EQ(sprite->name, "cat");
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 50.0f);
    // 4 x 2 pixels at 50 pixels per unit: 4 / 50 = 0.08 and 2 / 50 = 0.04.
    EXPECT_EQ(sprite->size(), glm::vec2(0.08f, 0.04f));
    EXPECT_EQ(sprite->texture->Pixel(3, 1), glm::vec4(1, 0, 0, 1));

    auto material = bundle->LoadAsset<Material>("Red");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name, "Red");
    EXPECT_EQ(material->color, glm::vec4(1, 0, 0, 1));

    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Books/Decodable/Global/BasicScene"});
    EXPECT_FALSE(bundle->LoadAsset<Sprite>("dog"));
}

TEST(AssetBundle, MissingOrDamagedZipGivesOneLineAndNoBundle) {
    TempFolder folder;
    {
        // The bytes start with the signature of a zip entry, so looking at the first four bytes is
        // not enough to reject the file. The unnamed stream closes at the end of the statement,
        // which puts the content on disk before it is read.
        std::ofstream(folder / "garbage", std::ios::binary) << "PK\x03\x04 this is not a zip at all";
        std::ofstream(folder / "empty", std::ios::binary);
    }
    auto truncated = TestBundle().Text("a.txt", std::string(2000, 'a')).Bytes();
    // A zip keeps its directory at the end, so the first half still starts like a proper archive
    // but no longer says what it holds.
    truncated.resize(truncated.size() / 2);
    {
        std::ofstream out(folder / "truncated", std::ios::binary);
        out.write(reinterpret_cast<const char*>(truncated.data()),
                  static_cast<std::streamsize>(truncated.size()));
    }
    for (const char* name : {"missing", "garbage", "empty", "truncated"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromFile(folder / name));
        // An ASSERT, because the next checks read lines[0], which does not exist when nothing was
        // logged.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_NE(log.lines[0].text.find(name), std::string::npos) << log.lines[0].text;
    }
}

TEST(AssetBundle, DamagedEntryGivesItsLineOnceAndNone) {
    // The asset type is a template argument, so each case wraps its own load call and reduces the
    // result to a bool; one loop can then run all the kinds.
    struct Case {
        const char* entry;
        const char* content;
        std::function<bool(AssetBundle&)> load; // true when something was returned
    };
    // The contents fail at different depths: a PNG signature with no image behind it, JSON that
    // stops after a comma, a colour of two numbers, and a well-formed animation whose frame names
    // a sprite the bundle lacks.
    const std::vector<Case> cases{
        {"sprites/bad.png", "\x89PNG\r\n\x1a\n broken",
         [](AssetBundle& b) { return !!b.LoadAsset<Sprite>("bad"); }},
        {"audio/bad.wav", "RIFF....WAVEfmt broken",
         [](AssetBundle& b) { return !!b.LoadAsset<AudioClip>("bad"); }},
        {"templates/bad.json", "{\"name\": \"cat\",",
         [](AssetBundle& b) { return !!b.LoadAsset<ObjectTemplate>("bad"); }},
        {"materials/bad.json", "{\"color\": [1, 0]}",
         [](AssetBundle& b) { return !!b.LoadAsset<Material>("bad"); }},
        {"animations/bad.json", "{\"frames\": [\"nowhere\"]}",
         [](AssetBundle& b) { return !!b.LoadAsset<SpriteAnimation>("bad"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Converting from const char* stops at the first zero byte, so the contents in the table
        // must not contain one.
        auto bundle = TestBundle().Raw(c.entry, std::string(c.content)).Open();
        ASSERT_TRUE(bundle);
        LogCapture log;
        EXPECT_FALSE(c.load(*bundle));
        // The second load must fail as well but stay silent: the single line counted below covers
        // both calls.
        EXPECT_FALSE(c.load(*bundle));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_NE(log.lines[0].text.find(c.entry), std::string::npos) << log.lines[0].text;
    }
}

TEST(AssetBundle, EntryFailingItsChecksumGivesOneLineAndNone) {
    auto bytes = TestBundle().Text("a.txt", std::string(1000, 'a')).Bytes();
    // The first entry's data starts after its 30-byte local header and its name.
    bytes.at(30 + std::string("text/a.txt").size() + 2) ^= 0x55;
    auto bundle = AssetBundle::LoadFromMemory(bytes, "damaged");
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("a.txt"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("text/a.txt"), std::string::npos) << log.lines[0].text;
}

TEST(AssetBundle, TemplateNamingAnUnknownComponentTypeIsNone) {
    auto bundle = TestBundle()
                      .Template("cat", {{"name", "cat"}, {"components", {{{"type", "NoSuchComponent"}}}}})
                      .Open();
    // Created after Open, so the one line expected has to come from the load.
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<ObjectTemplate>("cat"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("NoSuchComponent"), std::string::npos) << log.lines[0].text;
}

TEST(AssetBundle, RefusesAbsoluteAndParentEntryNames) {
    // Created before the bundle is opened, because the refusals are logged during opening.
    LogCapture log;
    auto bundle = TestBundle()
                      .Text("fine.txt", "ok")
                      .Raw("../text/up.txt", "x")
                      .Raw("text/../../out.txt", "x")
                      .Raw("/text/abs.txt", "x")
                      .Raw("C:/text/drive.txt", "x")
                      .Open();
    ASSERT_TRUE(bundle);
    // One for each way out of the bundle: a leading parent step, parent steps that climb higher
    // than the folders before them, a leading slash and a drive letter. They cost the bundle only
    // those entries; it still opens with the good one.
    EXPECT_EQ(bundle->refusedEntries().size(), 4u);
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 4u);
    EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{"text/fine.txt"});
    for (const char* name : {"up.txt", "out.txt", "abs.txt", "drive.txt"})
        EXPECT_FALSE(bundle->LoadAsset<TextAsset>(name));
    EXPECT_TRUE(bundle->LoadAsset<TextAsset>("fine.txt"));
}

TEST(Resources, LoadsByPathWithoutExtensionAndRefusesParentPaths) {
    TempFolder folder;
    TestBundle()
        .Template("Prefabs/StanzaObject", {{"name", "StanzaObject"}})
        .Controller("TextAnimations/textzoomcontroller", {{"states", {{{"name", "Idle"}}}}})
        .WriteFolder(folder.path() / "resources");
    { std::ofstream(folder / "secret.json") << "{\"name\": \"outside\"}"; }
    Resources resources(folder.path() / "resources");
    auto stanza = resources.Load<ObjectTemplate>("Prefabs/StanzaObject");
    ASSERT_TRUE(stanza);
    EXPECT_EQ(stanza->tree.value("name", ""), "StanzaObject");
    auto controller = resources.Load<AnimationControllerAsset>("TextAnimations/textzoomcontroller");
    ASSERT_TRUE(controller);
    // The controller names no default state, so its only listed state becomes the default.
    EXPECT_EQ(controller->defaultState, "Idle");
    EXPECT_FALSE(resources.Load<ObjectTemplate>("Prefabs/Missing"));
    // Templates sit in a kind folder, so two steps up from resources/templates is where
    // secret.json really lies. The path itself has to be refused; a merely absent file would prove
    // nothing.
    EXPECT_FALSE(resources.Load<ObjectTemplate>("../../secret"));
    EXPECT_FALSE(resources.Load<ObjectTemplate>("/etc/passwd"));

    // The engine's own instance reads the resources folder of its paths.
    Paths paths;
    paths.resources = folder.path() / "resources";
    HeadlessDriver driver(paths);
    EXPECT_TRUE(driver.engine.resources().Load<ObjectTemplate>("Prefabs/StanzaObject"));
}
