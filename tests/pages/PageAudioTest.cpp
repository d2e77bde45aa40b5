#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GSManager.h"
#include "runtime/StanzaObject.h"
#include "support/BookStage.h"

#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;

namespace {

TestBundle AudioBundle() {
    TestBundle bundle;
    for (const char* name : {"narration-1", "narration-3", "w0", "w1", "w2", "w3", "w4"})
        bundle.Audio(name, testsupport::Tone(0.1f));
    return bundle;
}

// Entry i speaks "w<i>", except every third entry, which has no clip of its own.
json Timestamps(int count) {
    json entries = json::array();
    for (int i = 0; i < count; ++i)
        entries.push_back({{"start", 100 * i},
                           {"end", 100 * i + 90},
                           {"audio", i % 3 == 2 ? "" : "w" + std::to_string(i)}});
    return entries;
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string("word") + std::to_string(i);
    return text;
}

class PageAudioTest : public testsupport::BookStage {};

} // namespace

TEST_F(PageAudioTest, OnlyWordsWithATimestampEntryGetAnAudioPlayer) {
    struct Case {
        int words;
        int entries;
        std::vector<std::string> warnings; // one entry per word is what a book should have
    };
    const std::vector<Case> cases = {
        {5, 5, {}},
        {5,
         3,
         {"book.json, page 0, timestamps: 3 entries for 5 words; words 3 to 4 have no sound and no time in "
          "the narration"}},
        {3, 5, {"book.json, page 0, timestamps: 5 entries for 3 words; the last 2 belong to no word"}},
        {4,
         0,
         {"book.json, page 0, timestamps: 0 entries for 4 words; words 0 to 3 have no sound and no time in "
          "the narration"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.words) + " words, " + std::to_string(c.entries) + " entries");
        TearDown();
        log.Clear();
        Open(AudioBundle(),
             Book({{{"texts", {{{"text", Words(c.words)}}}}, {"timestamps", Timestamps(c.entries)}}}));
        ASSERT_EQ(loader->quibTextObjects.size(), static_cast<std::size_t>(c.words));
        for (int i = 0; i < c.words; ++i) {
            SCOPED_TRACE(i);
            const auto players = Word(static_cast<std::size_t>(i))->GetComponents<engine::AudioSource>();
            if (i >= c.entries) {
                EXPECT_TRUE(players.empty());
                continue;
            }
            ASSERT_EQ(players.size(), 1u);
            if (i % 3 == 2)
                EXPECT_EQ(players[0]->clip(), nullptr) << "an empty audio name gives no clip";
            else
                EXPECT_EQ(players[0]->clip(), ShelfManager::LoadedAssetBundle()->LoadAsset<engine::AudioClip>(
                                                  "w" + std::to_string(i)));
            EXPECT_FALSE(players[0]->isPlaying());
        }
        EXPECT_EQ(log.Of(engine::LogLevel::Warning), c.warnings);
    }
}

TEST_F(PageAudioTest, ThePageNarrationStaysOnTheCanvasUntilAPageNamesAnother) {
    const json pages = {
        {{"audioFile", "narration-1"}},  {{"audioFile", ""}}, json::object(), {{"audioFile", "narration-3"}},
        {{"audioFile", "no-such-clip"}},
    };
    Open(AudioBundle(), Book(pages));
    const auto clip = [](const char* name) {
        return ShelfManager::LoadedAssetBundle()->LoadAsset<engine::AudioClip>(name);
    };
    const std::vector<std::shared_ptr<engine::AudioClip>> expected = {
        clip("narration-1"), clip("narration-1"), clip("narration-1"), clip("narration-3"), nullptr};
    auto* narration = canvas->GetComponent<engine::AudioSource>();
    ASSERT_NE(narration, nullptr);
    for (int page = 0; page < static_cast<int>(expected.size()); ++page) {
        SCOPED_TRACE(page);
        if (page > 0) loader->LoadPage(page);
        EXPECT_EQ(canvas->GetComponents<engine::AudioSource>().size(), 1u) << "one player for the whole book";
        EXPECT_EQ(canvas->GetComponent<engine::AudioSource>(), narration);
        EXPECT_EQ(narration->clip(), expected[static_cast<std::size_t>(page)]);
        EXPECT_FALSE(narration->isPlaying()) << "narration is started by the page, not here";
    }
    int audioFileLines = 0;
    for (const std::string& line : log.Of(engine::LogLevel::Warning))
        audioFileLines += line.find("audioFile") != std::string::npos;
    EXPECT_EQ(audioFileLines, 1) << "an unknown clip is reported where it is named, and only there";
    EXPECT_TRUE(
        log.Contains("book.json, page 4, audioFile: no audio clip \"no-such-clip\" in the book bundle; the "
                     "page is not narrated"));
}

TEST_F(PageAudioTest, FailuresAreLoggedAndGiveNoPlayers) {
    Open(AudioBundle(), Book({{{"texts", {{{"text", "one two"}}}}}}));
    EXPECT_EQ(log.Count("Page Timestamps object is null while trying to load audio for TextObjects"), 1);
    EXPECT_TRUE(Word(0)->GetComponents<engine::AudioSource>().empty());

    LoadAssetFromJSON::pageNumber() = 3;
    log.Clear();
    loader->LoadAudios();
    loader->LoadStanzaAudio();
    EXPECT_EQ(log.lines, (std::vector<engine::LogLine>{
                             {engine::LogLevel::Error, "Unable to validate page index while loading audio"}}))
        << "the narration step stops without a line";

    log.Clear();
    EXPECT_EQ(loader->LoadAudioAsset(""), nullptr);
    EXPECT_EQ(loader->LoadAudioAsset("no-such-clip"), nullptr);
    EXPECT_EQ(log.lines, (std::vector<engine::LogLine>{
                             {engine::LogLevel::Warning, "Could not find AudioClip  in AssetBundle!"}}));
}

TEST_F(PageAudioTest, ATurnedPageLeavesNoActorStanzaOrWordOfTheOldPage) {
    TestBundle bundle = AudioBundle();
    bundle.Sprite("cat", testsupport::TestImage(8, 8))
        .Template("cat", {{"spriteRenderer", {{"sprite", "cat"}}}});
    const json page0 = {{"gameObjects",
                         {{{"imageName", "cat"}, {"label", "old-cat"}, {"scaleX", 1}, {"scaleY", 1}},
                          {{"label", "old-ghost"}}}},
                        {"texts", {{{"text", "old words"}}, {{"text", "more old"}}}},
                        {"timestamps", Timestamps(4)}};
    const json page1 = {
        {"gameObjects", {{{"imageName", "cat"}, {"label", "new-cat"}, {"scaleX", 1}, {"scaleY", 1}}}},
        {"texts", {{{"text", "new"}}}}};
    Open(bundle, Book({page0, page1}));

    std::vector<engine::Ref<engine::GameObject>> old;
    for (const auto* list : {&loader->quibGraphicObjects, &loader->stanzaObjects, &loader->quibTextObjects})
        old.insert(old.end(), list->begin(), list->end());
    ASSERT_EQ(old.size(), 2u + 2u + 4u);
    ASSERT_NE(driver->engine.Find("SceneManager0"), nullptr);

    loader->LoadPage(1);
    for (std::size_t i = 0; i < old.size(); ++i)
        EXPECT_TRUE(old[i].destroyed()) << i;
    EXPECT_EQ(driver->engine.Find("old-cat"), nullptr);
    EXPECT_EQ(driver->engine.Find("Text_old"), nullptr);
    EXPECT_EQ(driver->engine.Find("SceneManager0"), nullptr);
    ASSERT_NE(driver->engine.Find("SceneManager1"), nullptr);

    ASSERT_EQ(loader->quibGraphicObjects.size(), 1u);
    EXPECT_EQ(Actor(0)->name(), "new-cat");
    EXPECT_EQ(Actor(0)->GetComponent<GQuibGraphic>()->sceneManager->gameObject().name(), "SceneManager1");
    ASSERT_EQ(loader->quibTextObjects.size(), 1u);
    EXPECT_EQ(Word(0)->name(), "Text_new");
    auto* manager = canvas->GetComponent<GStanzaManager>();
    ASSERT_EQ(manager->stanzas.size(), 1u);
    EXPECT_EQ(manager->stanzas[0].get(), loader->stanzaObjects.at(0)->GetComponent<StanzaObject>());
    EXPECT_EQ(loader->stanzaObjects[0]->transform().localPosition().y, 200)
        << "startingY starts again on every page";

    // The new page runs its frames without trouble.
    driver->RunFrames(3);
    EXPECT_NE(Word(0)->GetComponent<engine::BoxCollider2D>(), nullptr);
}

// A word's clip is decoded when the word is first played, not when its page is built: turning
// the page keeps decoded only the clip that was played. A clip that cannot be decoded is told then.
TEST_F(PageAudioTest, AWordsClipIsDecodedWhenTheWordIsFirstPlayed) {
    TestBundle bundle = AudioBundle();
    bundle.Raw("audio/broken.wav", "not a sound");
    json stamps = Timestamps(3);
    stamps[2]["audio"] = "broken";
    Open(bundle, Book({{{"texts", {{{"text", Words(3)}}}}, {"timestamps", stamps}}, json::object()}));
    engine::AssetCatalog& catalog = ShelfManager::LoadedAssetBundle()->catalog();
    auto playerOf = [&](std::size_t word) { return Word(word)->GetComponent<engine::AudioSource>(); };
    auto toldOfBroken = [&] {
        int lines = 0;
        for (const std::string& line : log.Of(engine::LogLevel::Error))
            lines += line.find("audio/broken.wav") != std::string::npos;
        return lines;
    };
    EXPECT_EQ(toldOfBroken(), 0);
    EXPECT_TRUE(catalog.failures().empty());

    playerOf(1)->Play();
    EXPECT_TRUE(playerOf(1)->isPlaying());
    playerOf(2)->Play();
    EXPECT_FALSE(playerOf(2)->isPlaying());
    EXPECT_EQ(toldOfBroken(), 1);

    loader->LoadPage(1);
    const std::uint64_t one = catalog.keptDecodedBytes();
    EXPECT_GT(one, 0u);
    // What a second decoded clip adds once let go.
    EXPECT_NE(ShelfManager::LoadedAssetBundle()->LoadAsset<engine::AudioClip>("w0"), nullptr);
    EXPECT_EQ(catalog.keptDecodedBytes(), 2 * one) << "page 0 decoded one word clip, the one played";
}

// The page's pictures and its narration are decoded side by side while the page is built: the
// narration still starts on the page's first frame, and what is heard is its own samples.
TEST_F(PageAudioTest, TheNarrationDecodedBesideThePageStartsOnTheFirstFrameWithItsSamples) {
    const std::vector<float> tone = testsupport::Tone(0.5f, 44100, 330);
    TestBundle bundle;
    bundle.Audio("narration", tone)
        .Sprite("sky", testsupport::TestImage(64, 40))
        .Template("sky", {{"spriteRenderer", {{"sprite", "sky"}}}});
    Open(bundle,
         Book({{{"gameObjects", {{{"imageName", "sky"}, {"label", "sky"}, {"scaleX", 1}, {"scaleY", 1}}}},
                {"texts", {{{"text", Words(2)}}}},
                {"timestamps", Timestamps(2)},
                {"audioFile", "narration"}}}),
         {.dispatcher = true, .narrationPlayer = true, .autoNarrate = true});
    auto* narration = canvas->GetComponent<engine::AudioSource>();
    ASSERT_NE(narration, nullptr);
    std::vector<float>& heard = driver->RecordSound();
    driver->RunFrames(3);
    EXPECT_TRUE(narration->isPlaying());

    auto clip = engine::AudioClip::Decode("narration", testsupport::WavBytes(tone));
    ASSERT_TRUE(clip);
    EXPECT_EQ(narration->clip()->samples(), clip->samples());
    std::vector<float> expected(heard.size(), 0.0f);
    engine::AudioMixer::Add(expected, *clip, 0.0, 1.0f, false);
    engine::AudioMixer::Clamp(expected);
    ASSERT_EQ(heard.size(), 3u * 735u * engine::AudioClip::kChannels);
    EXPECT_EQ(heard, expected) << "from its first sample, on the first frame";
}
