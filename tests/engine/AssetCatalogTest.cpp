// Decoded pictures and sounds stay with their catalogue after their users let go, within a
// budget, so that coming back to them reads and decodes nothing again.
#include "engine/assets/AssetCatalog.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;
using testsupport::TestImage;

namespace {

// A catalogue over entries in memory that counts how often each entry is read.
struct CountedCatalog {
    explicit CountedCatalog(std::uint64_t keptBytes = ContentLimits::kMaxKeptDecodedBytes,
                            std::map<std::string, std::string> more = {}) {
        for (const auto& [entry, text] : more)
            files[entry] = std::vector<std::uint8_t>(text.begin(), text.end());
        // One second of mono sound decodes to 44100 frames of two bytes.
        for (const char* clip : {"word1", "word2", "word3"})
            files["audio/" + std::string(clip) + ".wav"] = testsupport::WavBytes(testsupport::Tone(1.0f));
        files["sprites/sky.png"] = testsupport::PngBytes(TestImage(40, 25));
        files["sprites/sky.json"] = {'{', '}'};
        std::vector<std::string> entries;
        for (const auto& [entry, bytes] : files)
            entries.push_back(entry);
        AssetCatalog::Options options;
        options.keptDecodedBytes = keptBytes;
        catalog = std::make_unique<AssetCatalog>(
            "counted", entries,
            [this](const std::string& entry) -> Result<std::vector<std::uint8_t>> {
                ++reads[entry];
                return files.at(entry);
            },
            options);
    }
    int Reads() const {
        int total = 0;
        for (const auto& [entry, count] : reads)
            total += count;
        return total;
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, int> reads;
    std::unique_ptr<AssetCatalog> catalog;
};

constexpr std::uint64_t kClipBytes = 44100 * 2;

// Loads what a page uses and lets go of it, as a page torn down on a turn does.
void ShowPage(AssetCatalog& catalog, const std::vector<std::string>& clips, bool sky) {
    std::vector<std::shared_ptr<void>> used;
    for (const auto& clip : clips)
        used.push_back(catalog.LoadAsset<AudioClip>(clip));
    if (sky) used.push_back(catalog.LoadAsset<Sprite>("sky"));
    for (const auto& asset : used)
        ASSERT_NE(asset, nullptr);
}

TEST(AssetCatalog, TurningBackToAPageDecodesNothingAgain) {
    CountedCatalog counted;
    ShowPage(*counted.catalog, {"word1", "word2"}, true);
    ShowPage(*counted.catalog, {"word3"}, false);
    const int firstVisits = counted.Reads();
    EXPECT_EQ(firstVisits, 5); // three clips, the picture and its settings
    for (int turn = 0; turn < 4; ++turn) {
        ShowPage(*counted.catalog, {"word1", "word2"}, true);
        ShowPage(*counted.catalog, {"word3"}, false);
    }
    EXPECT_EQ(counted.Reads(), firstVisits);
    EXPECT_EQ(counted.catalog->keptDecodedBytes(), 3 * kClipBytes + 40 * 25 * 4);
}

// Decoded ahead on the workers, a page's pictures and sounds load as a direct load gives them:
// each entry read once (a template's text too), and what cannot be decoded told at its load, once,
// in the same words.
TEST(AssetCatalog, WhatIsDecodedAheadLoadsAsADirectLoadGivesIt) {
    const std::map<std::string, std::string> more = {
        {"templates/scene.json", R"({"spriteRenderer": {"sprite": "sky"}})"},
        {"sprites/broken.png", "not a picture"}};
    CountedCatalog ahead(ContentLimits::kMaxKeptDecodedBytes, more);
    CountedCatalog direct(ContentLimits::kMaxKeptDecodedBytes, more);
    ahead.catalog->DecodeAhead({"scene", "word1", "broken", "no-such-asset"});
    auto load = [](AssetCatalog& catalog) {
        LogCapture log;
        auto scene = catalog.LoadAsset<ObjectTemplate>("scene");
        auto word = catalog.LoadAsset<AudioClip>("word1");
        auto broken = catalog.LoadAsset<Sprite>("broken");
        EXPECT_EQ(catalog.LoadAsset<Sprite>("broken"), nullptr);
        EXPECT_EQ(broken, nullptr);
        EXPECT_NE(scene, nullptr);
        EXPECT_NE(word, nullptr);
        return std::make_tuple(scene ? scene->sprites.at("sky") : nullptr, word, log.lines);
    };
    const auto [aheadSky, aheadWord, aheadLines] = load(*ahead.catalog);
    const auto [directSky, directWord, directLines] = load(*direct.catalog);
    ASSERT_TRUE(aheadSky && directSky && aheadWord && directWord);
    EXPECT_EQ(aheadSky->texture->pixels, directSky->texture->pixels);
    EXPECT_EQ(aheadSky->rect, directSky->rect);
    EXPECT_EQ(aheadWord->samples(), directWord->samples());
    EXPECT_EQ(aheadLines, directLines);
    ASSERT_EQ(aheadLines.size(), 1u) << "the broken picture, told once";
    EXPECT_EQ(ahead.reads, direct.reads);
    for (const auto& [entry, count] : ahead.reads)
        EXPECT_EQ(count, 1) << entry;
}

struct BudgetCase {
    const char* name;
    std::uint64_t keptBytes;
    // Reads of word1 after word1, word2, word3 were each used and let go, then word1 asked again.
    int word1Reads;
    int word3Reads;
    bool limitLogged;
};

TEST(AssetCatalog, TheLeastRecentlyUsedGoFirstOnceTheBudgetIsFull) {
    const std::vector<BudgetCase> cases = {
        {"room for all three", 3 * kClipBytes, 1, 1, false},
        {"room for two: the oldest goes", 2 * kClipBytes, 2, 1, true},
        {"room for none: each is decoded again", kClipBytes - 1, 2, 1, true},
        {"no budget: kept only while used", 0, 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CountedCatalog counted(c.keptBytes);
        for (const char* clip : {"word1", "word2", "word3", "word1"})
            ShowPage(*counted.catalog, {clip}, false);
        EXPECT_EQ(counted.reads["audio/word1.wav"], c.word1Reads);
        EXPECT_EQ(counted.reads["audio/word3.wav"], c.word3Reads);
        EXPECT_LE(counted.catalog->keptDecodedBytes(), c.keptBytes);
        const std::string line = "counted: audio clip \"audio/word1.wav\" is not kept decoded once unused: "
                                 "decoded pictures and sounds kept are limited to " +
                                 std::to_string(c.keptBytes) + " bytes";
        EXPECT_EQ(log.Contains(line), c.limitLogged);
    }
}

TEST(AssetCatalog, AnAssetInUseIsTheOneHandedOutEvenOnceItIsNoLongerKept) {
    CountedCatalog counted(kClipBytes);
    auto held = counted.catalog->LoadAsset<AudioClip>("word1");
    ShowPage(*counted.catalog, {"word2"}, false); // pushes word1 out of the budget
    EXPECT_EQ(counted.catalog->LoadAsset<AudioClip>("word1"), held);
    EXPECT_EQ(counted.reads["audio/word1.wav"], 1);
}

} // namespace

// A bundle read by parts: an entry asked for before its bytes have come loads as none with one
// warning, is not taken for broken, and loads once they are here.
TEST(AssetCatalog, AnEntryStillComingLoadsOnceItIsHere) {
    bool here = false;
    AssetCatalog catalog("coming", {"sprites/sky.png"},
                         [&](const std::string&) -> Result<std::vector<std::uint8_t>> {
                             if (!here) return Failure{std::string(AssetCatalog::kNotHereYet)};
                             return testsupport::PngBytes(TestImage(4, 4));
                         });
    LogCapture log;
    EXPECT_FALSE(catalog.LoadAsset<Sprite>("sky"));
    EXPECT_FALSE(catalog.LoadAsset<Sprite>("sky"));
    EXPECT_TRUE(catalog.failures().empty());
    ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Of(LogLevel::Error).empty());
    here = true;
    EXPECT_TRUE(catalog.LoadAsset<Sprite>("sky"));
}
