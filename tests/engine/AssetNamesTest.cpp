#include "engine/assets/AssetNames.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AssetNames, AnExtensionIsTheLastDotOfTheFileNameUnlessItStartsTheName) {
    struct Case {
        const char* path;
        const char* withoutExtension;
        const char* extension;
    };
    const Case cases[] = {
        {"sprites/ui/cat.png", "sprites/ui/cat", ".png"},
        {"Cat.PNG", "Cat", ".png"},
        {"archive.tar.gz", "archive.tar", ".gz"},
        {"cat", "cat", ""},
        {"cat.", "cat", "."},
        {"ui.v2/cat", "ui.v2/cat", ""},         // a dot in a folder name
        {".hidden", ".hidden", ""},             // a dot that starts the name
        {"sprites/.json", "sprites/.json", ""}, // ... below a folder too
        {"sprites/.cat.json", "sprites/.cat", ".json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension);
        EXPECT_EQ(LowerExtension(c.path), c.extension);
    }
}

TEST(AssetNames, LowerCasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLower("Kiki_EN-2.JSON"), "kiki_en-2.json");
    // UTF-8 capitals ("É" is C3 89) are bytes of no ASCII letter and stay as they are.
    EXPECT_EQ(AsciiLower("\xC3\x89SOPE"), "\xC3\x89sope");
    EXPECT_EQ(AsciiLower(""), "");
}
