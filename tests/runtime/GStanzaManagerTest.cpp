#include "WordStage.h"
#include "book/LoadAssetFromJSON.h"
#include "book/StoryBookJson.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/PerformanceComponent.h"
#include "support/ReaderState.h"
#include "support/RecordingAnalyticsService.h"

#include <gtest/gtest.h>
#include <utility>

using namespace wordstage;
using Vellora::Performance::HighlightTextPerformance;
using Vellora::Performance::PerformanceComponent;
using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;

namespace {

class StanzaNarration : public WordStage {
protected:
    // Gives 0 both when the word has no performance registry and when the registry has no AutoPlay
    // list, so callers can check for "nothing left over" without caring which it is.
    std::size_t AutoPlayPerformances(GQuibText& word) {
        auto* registry = word.gameObject().GetComponent<PerformanceComponent>();
        const auto* list = registry ? registry->PerformancesOf(PromptType::AutoPlay) : nullptr;
        return list ? list->size() : 0;
    }
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
};

struct TimingCase {
    int stamps;
    std::vector<float> expectedStarts;
};

class WordTimings : public StanzaNarration, public ::testing::WithParamInterface<TimingCase> {};

// Stamps are matched to words by one running index over the stanzas in order: with stanzas of
// three and two words, the fourth stamp (4000 ms) goes to "d", the first word of the second
// stanza, as 4 s.
TEST_P(WordTimings, GoToWordsByPositionAcrossStanzas) {
    auto& first = AddStanza({"a", "b", "c"});
    auto& second = AddStanza({"d", "e"});
    std::vector<std::shared_ptr<TimeStampClass>> stamps;
    for (int i = 0; i < GetParam().stamps; ++i)
        stamps.push_back(Stamp(1000 * (i + 1), 1000 * (i + 1) + 500));
    stanzaManager->SetupWordTimings(stamps);

    std::vector<float> starts;
    for (auto* stanza : {&first, &second})
        for (auto& word : stanza->quibTexts)
            starts.push_back(word->startTime);
    EXPECT_EQ(starts, GetParam().expectedStarts);
}

INSTANTIATE_TEST_SUITE_P(Stamps, WordTimings,
                         ::testing::Values(TimingCase{5, {1, 2, 3, 4, 5}},
                                           // The fifth word keeps its fresh timing.
                                           TimingCase{4, {1, 2, 3, 4, 0}},
                                           // Extra timestamps are ignored.
                                           TimingCase{7, {1, 2, 3, 4, 5}}, TimingCase{0, {0, 0, 0, 0, 0}}));

TEST_F(StanzaNarration, LoadStanzaJSONTakesTheTimestampsOfTheLoadersCurrentPage) {
    auto& stanza = AddStanza({"a", "b"});
    auto book = std::make_shared<StoryBookJson>();
    book->pages.emplace();
    book->pages->push_back(std::make_shared<PageClass>());
    book->pages->push_back(std::make_shared<PageClass>());
    book->pages->at(1)->timestamps = {{Stamp(700, 900), Stamp(1100, 1300)}};
    LoadAssetFromJSON::storyBookJson = book;
    // Page numbers index the list from 0, so 1 picks the second page, the one that was given
    // timestamps. Both loader fields are static and have to be set before the load call.
    LoadAssetFromJSON::pageNumber = 1;

    stanzaManager->LoadStanzaJSON();
    EXPECT_FLOAT_EQ(Word(stanza, 0).startTime, 0.7f);
    EXPECT_FLOAT_EQ(Word(stanza, 1).startTime, 1.1f);

    // A page out of range, or one without timestamps, changes nothing.
    for (int page : {0, 2}) {
        // Page 0 exists but has no timestamps, and 2 is one past the last of the two pages; the
        // 1.1 s from the earlier load must survive both.
        LoadAssetFromJSON::pageNumber = page;
        stanzaManager->LoadStanzaJSON();
        EXPECT_FLOAT_EQ(Word(stanza, 1).startTime, 1.1f);
    }
}

TEST_F(StanzaNarration, EveryWordLightsUpWhenTheNarrationReachesIt) {
    auto& first = AddStanza({"The", "cat"});
    auto& second = AddStanza({"sat"});
    stanzaManager->SetupWordTimings({Stamp(500, 900), Stamp(1000, 1400), Stamp(2000, 2400)});
    driver.RunFrames(1);

    const double start = Now();
    stanzaManager->RequestAutoPlay(&first, &Word(first, 0));
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());
    EXPECT_TRUE(narration->isPlaying());
    EXPECT_NEAR(narration->time(), 0.5f, 1e-3f);

    // The audio starts 0.5 s into the clip, so each word comes its start time less 0.5 s later.
    auto times = LightUpTimes({&Word(first, 0), &Word(first, 1), &Word(second, 0)}, 2.5f, start);
    const std::vector<double> expected{0.0, 0.5, 1.5};
    // Turns are noticed on frame boundaries, so a word may light up as much as one frame (1/60 s)
    // after it is due but not before. The 1e-6 absorbs rounding in the summed frame times.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(times[i], expected[i] - 1e-6) << "word " << i;
        EXPECT_LE(times[i], expected[i] + kFrame + 1e-6) << "word " << i;
    }
    // Run out: the page still counts as narrating, and a new request starts nothing.
    driver.RunFor(4.0f);
    // The clip is 6 s long and was entered at 0.5 s, so it ends 5.5 s after the request; by now
    // 6.5 s have gone by. The narrating state is not cleared by the end of the audio, which is why
    // the next request is turned away.
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());
    EXPECT_FALSE(narration->isPlaying());
    stanzaManager->RequestAutoPlay(&first, &Word(first, 0));
    EXPECT_FALSE(narration->isPlaying());
}

// A device whose sound is heard some time after its frame is shown (a browser's).
struct HeardLateDevice final : engine::HeadlessAudioDevice {
    double heardAfter() const override { return 0.1; }
};

TEST_F(StanzaNarration, WhereSoundIsHeardLateEveryWordWaitsForItsVoice) {
    driver.engine.SetAudioDevice(std::make_unique<HeardLateDevice>());
    auto& first = AddStanza({"The", "cat"});
    stanzaManager->SetupWordTimings({Stamp(500, 900), Stamp(1000, 1400)});
    driver.RunFrames(1);

    const double start = Now();
    stanzaManager->RequestAutoPlay(&first, &Word(first, 0));
    EXPECT_NEAR(narration->time(), 0.5f, 1e-3f) << "the sound itself starts at once";
    auto times = LightUpTimes({&Word(first, 0), &Word(first, 1)}, 1.5f, start);
    const std::vector<double> expected{0.1, 0.6};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(times[i], expected[i] - 1e-6) << "word " << i;
        EXPECT_LE(times[i], expected[i] + kFrame + 1e-6) << "word " << i;
    }
}

TEST_F(StanzaNarration, FromALaterWordTheEarlierWordsOfItsStanzaKeepQuiet) {
    auto& first = AddStanza({"a", "b", "c"});
    auto& second = AddStanza({"d"});
    stanzaManager->SetupWordTimings(
        {Stamp(400, 600), Stamp(800, 1000), Stamp(1300, 1500), Stamp(2100, 2300)});
    driver.RunFrames(1);

    const double start = Now();
    stanzaManager->RequestAutoPlay(&first, &Word(first, 1));
    EXPECT_NEAR(narration->time(), 0.8f, 1e-3f);
    auto times =
        LightUpTimes({&Word(first, 0), &Word(first, 1), &Word(first, 2), &Word(second, 0)}, 2.0f, start);
    // LightUpTimes leaves -1 for a word it never saw lit, so a negative time means "no turn". The
    // other times count from the 0.8 s start of "b": "c" is due at 1.3 - 0.8 = 0.5 and "d" at 2.1
    // - 0.8 = 1.3.
    EXPECT_LT(times[0], 0.0) << "a word before the starting word took a turn";
    const std::vector<double> expected{0.0, 0.5, 1.3};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(times[i + 1], expected[i] - 1e-6) << "word " << i + 1;
        EXPECT_LE(times[i + 1], expected[i] + kFrame + 1e-6) << "word " << i + 1;
    }
}

TEST_F(StanzaNarration, AHighlightReachesOneAndAHalfTimesItsScaleHalfwayThroughTheWord) {
    auto& stanza = AddStanza({"big"});
    stanzaManager->SetupWordTimings({Stamp(0, 1000)});
    driver.RunFrames(1);
    stanzaManager->RequestAutoPlay(&stanza, &Word(stanza, 0));
    // The stamp spans 1 s, so the highlight peaks 0.5 s into the turn. The two extra frames allow
    // for the turn beginning on a frame after the request.
    driver.RunFor(0.5f + 2 * static_cast<float>(kFrame));
    EXPECT_NEAR(Word(stanza, 0).gameObject().transform().localScale().x, 1.5f, 0.02f);
    EXPECT_EQ(AutoPlayPerformances(Word(stanza, 0)), 1u);
}

TEST_F(StanzaNarration, CancellingMidwayStopsAudioHighlightsWordSoundsAndLaterTurns) {
    auto& first = AddStanza({"The", "cat"});
    auto& second = AddStanza({"sat"});
    stanzaManager->SetupWordTimings({Stamp(500, 900), Stamp(1000, 1800), Stamp(2000, 2400)});
    driver.RunFrames(1);
    stanzaManager->RequestAutoPlay(&first, &Word(first, 0));
    // At 1.1 s after the request the narration stands at about 1.6 s, inside the 1.0 to 1.8 s of
    // "cat", so its highlight is caught halfway. The turn of "sat" is not due until 2.0 - 0.5 =
    // 1.5 s and is still pending.
    driver.RunFor(1.1f);
    GQuibText& cat = Word(first, 1);
    ASSERT_TRUE(Lit(cat));
    // Starts the word's own clip, which is separate from the narration, so that the cancel has
    // both kinds of sound to stop.
    Word(first, 0).PlaySound();
    ASSERT_TRUE(Word(first, 0).GetComponent<engine::AudioSource>()->isPlaying());

    stanzaManager->CancelAutoPlay();

    EXPECT_FALSE(stanzaManager->IsAutoPlaying());
    EXPECT_FALSE(narration->isPlaying());
    EXPECT_FALSE(Lit(cat));
    EXPECT_FLOAT_EQ(cat.gameObject().transform().localScale().x, 1.0f);
    EXPECT_EQ(AutoPlayPerformances(cat), 0u);
    EXPECT_FALSE(Word(first, 0).GetComponent<engine::AudioSource>()->isPlaying());
    // The pending turn would have come about 0.4 s from now; watching for 2 s makes sure it was
    // dropped and not just delayed.
    auto times = LightUpTimes({&Word(second, 0)}, 2.0f, Now());
    EXPECT_LT(times[0], 0.0) << "a turn after the cancel still ran";
}

TEST_F(StanzaNarration, AWordWithoutATimestampTakesItsTurnAtOnce) {
    auto& first = AddStanza({"a", "b", "c"});
    auto& second = AddStanza({"d", "e"});
    stanzaManager->SetupWordTimings(
        {Stamp(500, 900), Stamp(1000, 1400), Stamp(1500, 1900), Stamp(2000, 2400)});
    driver.RunFrames(1);
    const double start = Now();
    stanzaManager->RequestAutoPlay(&first, &Word(first, 0));
    // Five words share four stamps, so "e" keeps a start time of 0. Less the 0.5 s where the
    // narration begins, its delay is negative and it lights up on the first frame, ahead of "d",
    // which waits 2.0 - 0.5 = 1.5 s. The list is given in that order, so times[0] belongs to "e".
    auto times = LightUpTimes({&Word(second, 1), &Word(second, 0)}, 2.2f, start);
    EXPECT_LE(times[0], kFrame + 1e-6);
    EXPECT_GE(times[1], 1.5 - 1e-6);
}

TEST_F(StanzaNarration, RequestsNeedAStartingWordAndOnlyTheStartingAndLaterStanzasAreScheduled) {
    auto& first = AddStanza({"a"});
    auto& second = AddStanza({"b"});
    stanzaManager->SetupWordTimings({Stamp(100, 300), Stamp(200, 400)});
    driver.RunFrames(1);

    // Without a starting word there is no point in the clip to begin from, and the request leaves
    // both state and audio untouched.
    stanzaManager->RequestAutoPlay(&first);
    EXPECT_FALSE(stanzaManager->IsAutoPlaying());
    EXPECT_FALSE(narration->isPlaying());

    stanzaManager->RequestAutoPlay(&second, &Word(second, 0));
    auto times = LightUpTimes({&Word(first, 0), &Word(second, 0)}, 0.5f, Now());
    EXPECT_LT(times[0], 0.0);
    EXPECT_LE(times[1], kFrame + 1e-6);
    // Narration entered at the 0.2 s start of "b" and ran for the 0.5 s watched above; the
    // tolerance covers a few frames of overrun.
    EXPECT_NEAR(narration->time(), 0.2f + 0.5f, 0.05f);

    stanzaManager->RequestCancelAutoPlay();
    EXPECT_FALSE(stanzaManager->IsAutoPlaying());
}

TEST_F(StanzaNarration, NarratingFromTheFirstWordTakesTheFirstStanzasFirstWordOnly) {
    stanzaManager->NarrateFromFirstWord();
    EXPECT_FALSE(stanzaManager->IsAutoPlaying()) << "a page without stanzas narrated";

    // The first stanza has no words: the next stanza's words are not looked for.
    AddStanza({});
    auto& words = AddStanza({"a", "b"});
    stanzaManager->SetupWordTimings({Stamp(300, 500), Stamp(600, 800)});
    driver.RunFrames(1);
    stanzaManager->NarrateFromFirstWord();
    EXPECT_FALSE(stanzaManager->IsAutoPlaying()) << "narrated past an empty first stanza";

    // Puts the stanza with words first. Its words keep the timings given before the swap, since
    // these are stored in the words themselves, so the narration now begins at 0.3 s.
    std::swap(stanzaManager->stanzas.front(), stanzaManager->stanzas.back());
    stanzaManager->NarrateFromFirstWord();
    EXPECT_TRUE(stanzaManager->IsAutoPlaying());
    EXPECT_NEAR(narration->time(), Word(words, 0).startTime, 1e-3f);

    // Already narrating: the narration goes on where it is.
    driver.RunFor(0.5f);
    stanzaManager->NarrateFromFirstWord();
    // Carrying on puts the clip near 0.3 + 0.5 = 0.8 s, while a restart would have thrown it back
    // to 0.3 s.
    EXPECT_GT(narration->time(), 0.7f);
}

struct StarCase {
    std::optional<std::string> starWord;
    bool reacts;
};

class StarWords : public StanzaNarration, public ::testing::WithParamInterface<StarCase> {};

// The word lights up in each case; the mark decides just the extras, which are the prompt to its
// paired graphic and the call to the scene manager. The narration begins at the word's own start
// time, so its turn is due at once and 0.1 s is enough to see it.
TEST_P(StarWords, AStarWordsTurnPromptsItsGraphicsAndTellsThePage) {
    auto& stanza = AddStanza({"sun"});
    GQuibText& sun = Word(stanza, 0);
    GQuibGraphic& bird = AddGraphic("bird");
    sun.pairedGraphics.emplace_back(&bird);
    auto pairedClick = Record(bird.gameObject(), PromptType::PairedClick);
    stanzaManager->SetupWordTimings({Stamp(300, 700, GetParam().starWord)});
    driver.RunFrames(1);

    stanzaManager->RequestAutoPlay(&stanza, &sun);
    driver.RunFor(0.1f);

    EXPECT_TRUE(Lit(sun));
    if (GetParam().reacts) {
        EXPECT_EQ(pairedClick->invokers, std::vector<std::string>{"Text_sun"});
        EXPECT_EQ(sceneManager->starWords, std::vector<std::string>{"Text_sun"});
    } else {
        EXPECT_TRUE(pairedClick->invokers.empty());
        EXPECT_TRUE(sceneManager->starWords.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, StarWords,
                         ::testing::Values(StarCase{"Yes", true}, StarCase{"yes", false},
                                           StarCase{std::nullopt, false}));

TEST_F(StanzaNarration, AStarWordStillHighlightingFromAPressSitsItsTurnOut) {
    auto& stanza = AddStanza({"sun"});
    GQuibText& sun = Word(stanza, 0);
    GQuibGraphic& bird = AddGraphic("bird");
    sun.pairedGraphics.emplace_back(&bird);
    auto pairedClick = Record(bird.gameObject(), PromptType::PairedClick);
    auto press = PerformanceSystem::GetTweenPerformance<HighlightTextPerformance>();
    press->Init(HighlightTextPerformance::Yellow, 1.5f, 0.0f, 1.0f);
    PerformanceSystem::AddPerformance(&sun.gameObject(), press, PromptType::Click);
    stanzaManager->SetupWordTimings({Stamp(500, 900, "Yes")});
    driver.RunFrames(1);

    stanzaManager->OnMouseDown(&sun); // highlights for 2 s and prompts the bird once
    ASSERT_EQ(pairedClick->invokers.size(), 1u);
    // Asked for while the 2 s press highlight is still running, and watched for 1 s within it. The
    // turn is skipped as a whole: the bird keeps its single prompt from the press, the scene
    // manager hears of no star word, and no AutoPlay performance stays on the word.
    stanzaManager->RequestAutoPlay(&stanza, &sun);
    driver.RunFor(1.0f);

    EXPECT_EQ(pairedClick->invokers.size(), 1u);
    EXPECT_TRUE(sceneManager->starWords.empty());
    EXPECT_EQ(AutoPlayPerformances(sun), 0u);
}

TEST_F(StanzaNarration, PressesAreRecordedPerStanzaAndClearedByEveryReset) {
    auto& stanza = AddStanza({"a", "b"});
    auto& other = AddStanza({"c"});
    for (auto event : {GGameManager::MouseEvents::MouseDown, GGameManager::MouseEvents::MouseCurrentlyDown,
                       GGameManager::MouseEvents::MouseUp}) {
        // Two direct presses in each of the three rounds make up the 6 analytics events counted at
        // the end.
        stanzaManager->OnMouseDown(&Word(stanza, 0));
        stanzaManager->OnMouseDown(&Word(stanza, 1));
        stanzaManager->OnPairedMouseDown(&Word(other, 0).gameObject());
        // Within a stanza the latest press replaces the earlier one, while a press in another
        // stanza is kept beside it.
        EXPECT_EQ(stanza.pressedWord(), &Word(stanza, 1));
        EXPECT_EQ(other.pressedWord(), &Word(other, 0));
        stanzaManager->ResetInputStates(event);
        EXPECT_EQ(stanza.pressedWord(), nullptr);
        EXPECT_EQ(other.pressedWord(), nullptr);
    }
    // Three presses, each reported once; the paired press reports nothing.
    EXPECT_EQ(analytics->recorder->events.size(), 6u);
}

TEST_F(StanzaNarration, APressOnAWordOfAnotherStanzaManagerIsIgnored) {
    auto& stanza = AddStanza({"a"});
    // The word still points to its stanza and the stanza to this manager, but the manager's own
    // list is what decides whether a press belongs to it.
    stanzaManager->stanzas.clear();
    stanzaManager->OnMouseDown(&Word(stanza, 0));
    EXPECT_EQ(stanza.pressedWord(), nullptr);
    EXPECT_TRUE(analytics->recorder->events.empty());
}

} // namespace
