/*
 * Tests a single word: its timing, its touch area and its response to presses. The timing tests
 * use a bare word outside any scene, while the others build words on the page stage and read back
 * sound state, recorded prompts and analytics events. A direct press is expected to report, speak
 * and prompt both the word and its paired graphics; a paired press speaks and prompts but reports
 * nothing.
 */
#include "WordStage.h"
#include "engine/physics/Collider2D.h"
#include "support/RecordingAnalyticsService.h"

#include <gtest/gtest.h>

using namespace wordstage;
using Vellora::Performance::PromptType;

namespace {

// Stamps count in milliseconds and words in seconds: 1200 to 1650 becomes 1.2 to 1.65 with a play
// time of 0.45. The star mark is matched with its case, so "yes" leaves the flag unset, just as a
// missing mark does.
struct TimingCase {
    int start, end;
    std::optional<std::string> starWord;
    float startTime, endTime, playTime;
    bool star;
};

class WordTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(WordTiming, TakesSecondsAndTheExactStarMark) {
    GQuibText word;
    word.SetupWordTiming(Stamp(GetParam().start, GetParam().end, GetParam().starWord).get());
    EXPECT_FLOAT_EQ(word.GetStartTime(), GetParam().startTime);
    EXPECT_FLOAT_EQ(word.GetEndTime(), GetParam().endTime);
    EXPECT_NEAR(word.playTime, GetParam().playTime, 1e-6f);
    EXPECT_EQ(word.star, GetParam().star);
}

INSTANTIATE_TEST_SUITE_P(Stamps, WordTiming,
                         ::testing::Values(TimingCase{1200, 1650, "Yes", 1.2f, 1.65f, 0.45f, true},
                                           TimingCase{1200, 1650, "yes", 1.2f, 1.65f, 0.45f, false},
                                           TimingCase{0, 0, std::nullopt, 0.0f, 0.0f, 0.0f, false}));

// The flag can be set but not taken back: after "Yes", neither a stamp marked "No" nor a null
// stamp clears it.
TEST(WordStar, OnceAStarWordAlwaysAStarWord) {
    GQuibText word;
    word.SetupWordTiming(Stamp(0, 100, "Yes").get());
    word.SetupWordTiming(Stamp(0, 100, "No").get());
    word.SetupWordTiming(nullptr);
    EXPECT_TRUE(word.star);
}

class WordTest : public WordStage {
protected:
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();

    // Returns an empty string when the event has no LABEL; an index past the recorded events
    // throws from at() and fails the test.
    std::string Label(std::size_t event) const {
        const auto* label = analytics->recorder->events.at(event).Find("LABEL");
        return label ? std::get<std::string>(label->value) : std::string();
    }
    bool Sounding(GQuibText& word) { return word.GetComponent<engine::AudioSource>()->isPlaying(); }
};

struct AreaCase {
    float width;
    float expectedWidth;
};

class WordTouchArea : public WordTest, public ::testing::WithParamInterface<AreaCase> {};

// The box grows about the middle of the word, not from its pivot. With pivot (0, 0) and width 20
// the offset stays 10 while the box is 36 wide, so it reaches from -8 to 28.
TEST_P(WordTouchArea, CoversTheWordAndIsAtLeastAThirtyFifthOfTheScreenWide) {
    auto& stanza = AddStanza({"a"});
    auto& rect = *engine::RectTransform::Of(Word(stanza, 0).gameObject());
    rect.SetSizeDelta({GetParam().width, 30});
    rect.SetPivot({0, 0});
    driver.RunFrames(1);

    auto* box = Word(stanza, 0).GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(box->size.x, GetParam().expectedWidth);
    EXPECT_FLOAT_EQ(box->size.y, 30.0f);
    EXPECT_FLOAT_EQ(box->offset.x, GetParam().width * 0.5f);
    EXPECT_FLOAT_EQ(box->offset.y, 15.0f);
}

// 1280 / 35 = 36, remainder dropped.
INSTANTIATE_TEST_SUITE_P(Widths, WordTouchArea,
                         ::testing::Values(AreaCase{20, 36}, AreaCase{36, 36}, AreaCase{50, 50}));

TEST_F(WordTest, APressReportsSpeaksAndPromptsTheWordAndItsGraphics) {
    auto& stanza = AddStanza({"sun,"});
    GQuibText& sun = Word(stanza, 0);
    GQuibGraphic& bird = AddGraphic("bird");
    GQuibGraphic& gone = AddGraphic("gone");
    sun.pairedGraphics = {&bird, &gone};
    engine::DestroyImmediate(&gone.gameObject());
    auto click = Record(sun.gameObject(), PromptType::Click);
    auto paired = Record(bird.gameObject(), PromptType::PairedClick);
    driver.RunFrames(1);

    sun.MyMouseDown();
    ASSERT_EQ(analytics->recorder->events.size(), 1u);
    EXPECT_EQ(analytics->recorder->events[0].name, "IN_APP_TOUCH");
    EXPECT_EQ(Label(0), "Text_sun,");
    EXPECT_TRUE(Sounding(sun));
    EXPECT_EQ(click->invokers, std::vector<std::string>{"Text_sun,"});
    EXPECT_EQ(paired->invokers, std::vector<std::string>{"Text_sun,"});

    // A second press while the word still sounds does not restart its clip.
    driver.RunFor(0.3f);
    sun.MyMouseDown();
    // A restarted clip would read close to 0 here; 0.25 leaves some slack below the 0.3 s that
    // have passed.
    EXPECT_GT(sun.GetComponent<engine::AudioSource>()->time(), 0.25f);
    EXPECT_EQ(analytics->recorder->events.size(), 2u);
    EXPECT_EQ(click->invokers.size(), 2u);
}

TEST_F(WordTest, WithSoundsDisabledAPressStillReportsAndPrompts) {
    auto& stanza = AddStanza({"sun"});
    GQuibText& sun = Word(stanza, 0);
    auto click = Record(sun.gameObject(), PromptType::Click);
    auto paired = Record(sun.gameObject(), PromptType::PairedClick);
    sceneManager->disableSounds = true;

    sun.MyMouseDown();
    sun.OnPairedMouseDown();
    EXPECT_FALSE(Sounding(sun));
    EXPECT_EQ(analytics->recorder->events.size(), 1u);
    EXPECT_EQ(click->invokers.size(), 1u);
    // Called without an argument, the paired press has a null invoker, which the recorder writes
    // down as "none".
    EXPECT_EQ(paired->invokers, std::vector<std::string>{"none"});
}

TEST_F(WordTest, APairedPressSpeaksAndPromptsWithTheGraphicAsInvoker) {
    auto& stanza = AddStanza({"sun"});
    GQuibText& sun = Word(stanza, 0);
    GQuibGraphic& bird = AddGraphic("bird");
    auto paired = Record(sun.gameObject(), PromptType::PairedClick);

    sun.OnPairedMouseDown(&bird.gameObject());
    EXPECT_TRUE(Sounding(sun));
    EXPECT_EQ(paired->invokers, std::vector<std::string>{"bird"});
    EXPECT_TRUE(analytics->recorder->events.empty());

    sun.StopSound();
    EXPECT_FALSE(Sounding(sun));
}

TEST_F(WordTest, AWordWithoutAnAudioPlayerOrAChainStillPrompts) {
    // Built by hand with no Text, no AudioSource and no stanza set, so the press has neither a
    // clip to play nor a way up to a scene manager.
    auto& object = canvasObject->CreateChild("Text_lone");
    engine::RectTransform::Ensure(object);
    auto& lone = object.AddComponent<GQuibText>();
    auto click = Record(object, PromptType::Click);
    lone.MyMouseDown();
    lone.StopSound();
    EXPECT_EQ(click->invokers.size(), 1u);
    // The label does not come from the object's name: without a Text component just the prefix
    // remains, although the object is called Text_lone.
    EXPECT_EQ(Label(0), "Text_");
}

} // namespace
