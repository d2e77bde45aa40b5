#include "WordStage.h"
#include "book/GameObjectClass.h"
#include "book/StoryBookJson.h"
#include "book/TimeStampClass.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/DayAndNightManager.h"
#include "runtime/DayNightManagerNightStart.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GStanzaManager.h"
#include "runtime/StanzaObject.h"
#include "support/RecordingAnalyticsService.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using wordstage::Silence;

// The sprites have no texture, as tests look at the animation's name and whether it plays. Three
// frames of 0.5 s make one pass last 1.5 s, well inside the fade time that tests wait for.
std::shared_ptr<engine::SpriteAnimation> SkyAnimation(const std::string& name) {
    auto animation = std::make_shared<engine::SpriteAnimation>();
    animation->name = name;
    for (const char* frame : {"sky-a", "sky-b", "sky-c"})
        animation->frames.push_back(engine::Sprite::Create(frame, nullptr));
    animation->secondsPerFrame = 0.5f;
    return animation;
}

// The scenery every case uses: by its name each object falls into a group (or none).
const std::vector<std::string> kScenery = {
    "day_clouds", "night_stars", "tree_transition", "hill_day_transition", "day_sun_corona", "night_lines",
    "sun",        "moon"};

// A page scene at 60 frames per second: camera, the canvas "Canvas" with the stanza manager and a
// narration clip, the sky "Sky" with both frame animations, the scenery (each a graphic with a
// sprite renderer and a polygon collider), a stanza of words, and the page script under test as
// "SceneManager0". The script's start step runs in the first frame.
class DayNightStage : public wordstage::PageCanvasStage {
protected:
    // Builds the page around one script type and returns the script after its first frame. Without
    // words no stanza exists and the stanza pointer stays null. Without a sky the animator pointer
    // stays null too, so such a test must not ask which sky animation plays.
    template <typename Script>
    Script& Build(const std::vector<std::string>& words = {}, bool withSky = true) {
        engine::Scene& scene = *driver.engine.activeScene();
        if (withSky) {
            auto& sky = scene.CreateGameObject("Sky");
            sky.AddComponent<engine::SpriteRenderer>();
            skyAnimator = &sky.AddComponent<engine::SpriteAnimator>();
            skyAnimator->Initialize(false,
                                    {SkyAnimation(DayNightScript::kNightToDayAnimation),
                                     SkyAnimation(DayNightScript::kDayToNightAnimation)},
                                    DayNightScript::kNightToDayAnimation);
        }
        auto& managerObject = canvasObject->CreateChild("SceneManager0");
        auto& script = managerObject.AddComponent<Script>();
        // The script and the stanza manager refer to each other, so both links are set before the
        // first frame runs.
        script.stanzaManager = stanzaManager;
        script.myCanvas = canvas;
        stanzaManager->sceneManager = &script;
        for (const auto& name : kScenery)
            AddGraphic(name, script);
        if (!words.empty()) AddStanza(words);
        // The start step scans the scene for objects by name, so sky, scenery and words have to
        // exist by now. Objects that a test creates later belong to no group.
        driver.RunFrames(1);
        // Drops whatever the start step recorded, so that later events come from the test's own
        // actions.
        analytics->recorder->events.clear();
        return script;
    }

    // Adds one piece of scenery. Its label equals the object name, so a reported press on "sun"
    // reads "Graphic_sun".
    void AddGraphic(const std::string& label, GSManager& script) {
        auto& object = driver.engine.activeScene()->CreateGameObject(label);
        object.AddComponent<engine::SpriteRenderer>();
        object.AddComponent<engine::PolygonCollider2D>().isTrigger = true;
        auto& graphic = object.AddComponent<GQuibGraphic>();
        graphic.dataQuibGraphic = std::make_shared<GameObjectClass>();
        graphic.dataQuibGraphic->label = label;
        graphic.sceneManager = &script;
        graphic.myCanvas = canvas;
    }

    // Adds a stanza under the canvas with one child per word. The object is named "Text_" plus the
    // word as written, capitals and punctuation included, because the script looks words up by
    // object name. The words are stored in the order given, which the narration test needs to
    // match them with its timings. Each has a silent clip of half a second.
    void AddStanza(const std::vector<std::string>& words) {
        auto& stanzaObject = canvasObject->CreateChild("StanzaObject");
        engine::RectTransform::Ensure(stanzaObject);
        stanza = &stanzaObject.AddComponent<StanzaObject>();
        stanza->stanzaManager = stanzaManager;
        for (const auto& text : words) {
            auto& wordObject = stanzaObject.CreateChild("Text_" + text);
            engine::RectTransform::Ensure(wordObject).SetSizeDelta({20, 30});
            wordObject.AddComponent<engine::Text>().text = text;
            wordObject.AddComponent<engine::AudioSource>().SetClip(Silence(text, 0.5f));
            auto& word = wordObject.AddComponent<GQuibText>();
            word.stanza = stanza;
            stanza->quibTexts.emplace_back(&word);
        }
        stanzaManager->stanzas.emplace_back(stanza);
    }

    engine::GameObject* Object(const std::string& name) const { return driver.engine.Find(name); }
    // Looks the object up without a check, so the name has to be one of the scenery graphics. The
    // same holds for the collider query below.
    glm::vec4 Colour(const std::string& name) const {
        return Object(name)->GetComponent<engine::SpriteRenderer>()->finalColor();
    }
    bool Touchable(const std::string& name) const {
        return Object(name)->GetComponent<engine::PolygonCollider2D>()->enabled();
    }
    // Gives an empty string when nothing plays, so a finished animation and one that never started
    // look the same. The sky must have been built with its animator.
    std::string SkyAnimationPlaying() const {
        return skyAnimator->isPlaying() ? skyAnimator->currentAnimation()->name : std::string();
    }
    // Lists the labels in the order of the events and passes over events that have none. A label
    // is expected to hold a string; another type would make std::get throw.
    std::vector<std::string> TouchLabels() const {
        std::vector<std::string> labels;
        for (const auto& event : analytics->recorder->events)
            if (const auto* label = event.Find("LABEL"))
                labels.push_back(std::get<std::string>(label->value));
        return labels;
    }
    // An object that has been destroyed is listed as "(gone)", so a stale entry shows up in the
    // comparison instead of being followed.
    static std::vector<std::string> Names(const std::vector<engine::Ref<engine::GameObject>>& group) {
        std::vector<std::string> names;
        for (const auto& object : group)
            names.push_back(object ? object->name() : "(gone)");
        std::sort(names.begin(), names.end()); // the scan's order is the scene's, which is no matter here
        return names;
    }

    // By night the day scenery is transparent and cannot be touched, and the night scenery is the
    // reverse. The transition scenery stays opaque and is darkened to 0.3. Colours are compared
    // exactly, so call this once the fades are over; the text passed in tells repeated checks
    // apart in a failure message.
    void ExpectNight(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Colour("day_clouds"), glm::vec4(1, 1, 1, 0));
        EXPECT_FALSE(Touchable("day_clouds"));
        EXPECT_EQ(Colour("night_stars"), glm::vec4(1, 1, 1, 1));
        EXPECT_TRUE(Touchable("night_stars"));
        EXPECT_EQ(Colour("tree_transition"), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    }
    void ExpectDay(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Colour("day_clouds"), glm::vec4(1, 1, 1, 1));
        EXPECT_TRUE(Touchable("day_clouds"));
        EXPECT_EQ(Colour("night_stars"), glm::vec4(1, 1, 1, 0));
        EXPECT_FALSE(Touchable("night_stars"));
        EXPECT_EQ(Colour("tree_transition"), glm::vec4(1, 1, 1, 1));
    }

    // Installed while the fixture is constructed, before Build creates the script whose presses it
    // is to record.
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
    // Captures from construction on, so messages logged by the start step inside Build can be
    // checked as well.
    engine::LogCapture log;
    StanzaObject* stanza = nullptr;
    engine::SpriteAnimator* skyAnimator = nullptr;
};

// The margin of 0.1 s puts the checks behind the last frame of the fade.
constexpr float kPastFade = DayNightScript::kFadeSeconds + 0.1f;

TEST_F(DayNightStage, TheDayStartScriptSwitchesOnItsOwnWordsOnly) {
    auto& script = Build<DayAndNightManager>();
    // These objects are made after the scan and so belong to no group; they serve to hand a name
    // to Transition.
    auto word = [&](const char* name) { return &driver.engine.activeScene()->CreateGameObject(name); };
    script.Transition(word("Text_brilha")); // a day word by day changes nothing
    EXPECT_TRUE(script.IsDay());
    script.Transition(word("Text_Alina!")); // its night words, whatever their case and punctuation
    EXPECT_FALSE(script.IsDay());
    driver.RunFor(kPastFade);
    ExpectNight("after alina");
    script.Transition(word("Text_stars.")); // the night-start page's night word is not this page's
    script.Transition(word("Text_brilha"));
    EXPECT_TRUE(script.IsDay());

    // Stored words compare ordinally: no case folding, and a missing array holds nothing.
    EXPECT_TRUE(DayNightScript::IsWordInArray(&script.m_rastrDayWords, "Masoandro"));
    EXPECT_FALSE(DayNightScript::IsWordInArray(&script.m_rastrDayWords, "MASOANDRO"));
    EXPECT_FALSE(DayNightScript::IsWordInArray(nullptr, "andro"));
    EXPECT_EQ(script.getTextObjectNameWithPrefix("sun"), "Text_sun");
}

TEST_F(DayNightStage, TheScanSortsObjectsByNameAndHidesTheOtherScenery) {
    // Names are matched by the text they contain: "Text_today." holds "day" and joins the day
    // group, while "sun" and "moon" hold none of the group words and appear in no list.
    auto& script = Build<DayAndNightManager>({"night", "today."});
    EXPECT_TRUE(script.IsDay());
    EXPECT_EQ(script.sky(), Object("Sky"));
    // Words join by their object names too; "day" is tested before "night".
    EXPECT_EQ(Names(script.dayGroup()), (std::vector<std::string>{"Text_today.", "day_clouds",
                                                                  "day_sun_corona", "hill_day_transition"}));
    EXPECT_EQ(Names(script.nightGroup()),
              (std::vector<std::string>{"Text_night", "night_lines", "night_stars"}));
    EXPECT_EQ(Names(script.transitionGroup()),
              (std::vector<std::string>{"hill_day_transition", "tree_transition"}));
    // A page that starts by day hides its night group at the start, by alpha and by collider,
    // without a switch having happened.
    EXPECT_EQ(Colour("night_lines"), glm::vec4(1, 1, 1, 0));
    EXPECT_FALSE(Touchable("night_lines"));
    EXPECT_EQ(Colour("day_clouds"), glm::vec4(1, 1, 1, 1));
    // By day the transition group is left as it is.
    EXPECT_EQ(Colour("tree_transition"), glm::vec4(1, 1, 1, 1));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DayNightStage, ANightStartPageHidesTheDayGroupAndDarkensTheTransitionGroupAtOnce) {
    auto& script = Build<DayNightManagerNightStart>();
    EXPECT_FALSE(script.IsDay());
    // Named with both "day" and "transition": in both groups, hidden by the scan, then darkened.
    EXPECT_EQ(Names(script.dayGroup()),
              (std::vector<std::string>{"day_clouds", "day_sun_corona", "hill_day_transition"}));
    EXPECT_EQ(Names(script.transitionGroup()),
              (std::vector<std::string>{"hill_day_transition", "tree_transition"}));
    // One more frame is enough here, not the whole fade time, because the starting state is set
    // directly. No sky animation plays for it either.
    driver.RunFrames(1);
    ExpectNight("at start");
    EXPECT_EQ(Colour("hill_day_transition"), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(SkyAnimationPlaying(), "");
}

TEST_F(DayNightStage, MasoandroWithACapitalAndACommaSwitchesToDayOnceAtNight) {
    auto& script = Build<DayAndNightManager>({"Kintana", "kintana", "Masoandro,"});
    // "Kintana" lower-cases to "kintana": the capitalised entry is never what matches.
    script.OnMouseDown(Object("Text_Kintana"));
    EXPECT_FALSE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), DayNightScript::kDayToNightAnimation);
    driver.RunFor(kPastFade);
    ExpectNight("after the night word");

    // The name loses its prefix and comma and is lower-cased, so "Text_Masoandro," is looked up as
    // "masoandro".
    script.OnMouseDown(Object("Text_Masoandro,"));
    EXPECT_TRUE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), DayNightScript::kNightToDayAnimation);
    driver.RunFor(kPastFade);
    ExpectDay("after Masoandro,");
    EXPECT_EQ(SkyAnimationPlaying(), ""); // played once

    // The page is already in its day state, so the word switches nothing and the sky does not play
    // again. The press is still reported, which gives the third label below.
    script.OnMouseDown(Object("Text_Masoandro,"));
    driver.RunFrames(1);
    EXPECT_TRUE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), "");
    ExpectDay("pressed again by day");
    // The presses still reached the words.
    EXPECT_EQ(TouchLabels(),
              (std::vector<std::string>{"Text_Kintana", "Text_Masoandro,", "Text_Masoandro,"}));
}

TEST_F(DayNightStage, NightLinesIsIgnoredByDayAndByNight) {
    auto& script = Build<DayAndNightManager>({"kintana"});
    script.OnMouseDown(Object("night_lines"));
    script.OnMouseDown(Object("Text_kintana"));
    driver.RunFor(kPastFade);
    // Cleared after the night has come, so an event found below could come only from the second
    // press on the lines.
    analytics->recorder->events.clear();
    script.OnMouseDown(Object("night_lines"));
    driver.RunFrames(1);
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_FALSE(script.IsDay());
    ExpectNight("after night_lines at night");
}

TEST_F(DayNightStage, SunDoesNothingOnADayStartPageButGetsTheGraphicPress) {
    auto& script = Build<DayAndNightManager>({"alina"});
    // Brings the night first, since a press on the sun by day could not show whether it switches.
    script.OnMouseDown(Object("Text_alina"));
    driver.RunFor(kPastFade);
    analytics->recorder->events.clear();

    script.OnMouseDown(Object("sun"));
    driver.RunFrames(1);
    EXPECT_FALSE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), "");
    ExpectNight("after sun");
    EXPECT_EQ(TouchLabels(), std::vector<std::string>{"Graphic_sun"});
}

// One row of the table: the page type, the state at the time of the press and whether the press on
// the corona is reported. In all four rows the report agrees with the day state, whichever page it
// is.
struct CoronaCase {
    bool nightStart;
    bool pressByDay;
    bool reported;
};

class DayNightCorona : public DayNightStage, public ::testing::WithParamInterface<CoronaCase> {};

TEST_P(DayNightCorona, PressesOnTheCoronaAndTheLinesFollowTheScenery) {
    const CoronaCase& c = GetParam();
    // The two calls return different script types, so both are brought to a common base for the
    // conditional, and then cast down to the class that holds the day state.
    GSManager* script = c.nightStart ? static_cast<GSManager*>(&Build<DayNightManagerNightStart>())
                                     : static_cast<GSManager*>(&Build<DayAndNightManager>());
    auto* dayNight = static_cast<DayNightScript*>(script);
    // Words that both scripts know.
    if (dayNight->IsDay() != c.pressByDay)
        dayNight->Transition(
            &driver.engine.activeScene()->CreateGameObject(c.pressByDay ? "Text_masoandro" : "Text_kintana"));
    // A page that already starts in the wanted state gets no transition, so just the second and
    // third rows switch. The state changes within the call, which is why no fade is waited for.
    ASSERT_EQ(dayNight->IsDay(), c.pressByDay);
    analytics->recorder->events.clear();
    script->OnMouseDown(Object("day_sun_corona"));
    script->OnMouseDown(Object("night_lines"));
    // Labels are expected in the order of the presses. For a night-start page by night that leaves
    // the lines alone, and by day the corona alone.
    std::vector<std::string> expected;
    if (c.reported) expected.push_back("Graphic_day_sun_corona");
    // Night lines: always ignored on a day-start page, ignored by day on a night-start one.
    if (c.nightStart && !c.pressByDay) expected.push_back("Graphic_night_lines");
    EXPECT_EQ(TouchLabels(), expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DayNightCorona,
                         ::testing::Values(CoronaCase{false, true, true}, CoronaCase{false, false, false},
                                           CoronaCase{true, true, true}, CoronaCase{true, false, false}));

TEST_F(DayNightStage, NarrationReachingTheStarWordStarsSwitchesANightStartPageToNight) {
    auto& script = Build<DayNightManagerNightStart>({"The", "stars."});
    // This page starts by night, so it has to be brought to day before a star word can show a
    // switch to night.
    script.OnMouseDown(Object("sun"));
    driver.RunFor(kPastFade);
    ExpectDay("after sun");

    // Start and end are in milliseconds, and the star word is given as "Yes" or "No".
    auto stamp = [](int start, int end, const char* star) {
        auto timeStamp = std::make_shared<TimeStampClass>();
        timeStamp->start = start;
        timeStamp->end = end;
        timeStamp->starWord = star;
        return timeStamp;
    };
    // The timings pair with the words in order, so "The" starts at 100 and "stars." at 400, 0.3 s
    // later. The checks at 0.2 s and 0.35 s after the request lie on either side of the switch.
    stanzaManager->SetupWordTimings({stamp(100, 300, "No"), stamp(400, 800, "Yes")});
    driver.RunFrames(1);
    stanzaManager->RequestAutoPlay(stanza, stanza->quibTexts.front().get());
    driver.RunFor(0.2f);
    EXPECT_TRUE(script.IsDay()); // "The" is no star word; "stars." comes 0.3 s after it
    driver.RunFor(0.15f);
    EXPECT_FALSE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), DayNightScript::kDayToNightAnimation);
    // Colliders change at once; colours go over four seconds, side by side.
    EXPECT_FALSE(Touchable("day_clouds"));
    EXPECT_TRUE(Touchable("night_stars"));
    // About two of the four seconds have passed. Finding all three groups between their end values
    // shows that the fades run together; one after another, some would still be untouched or
    // already done.
    driver.RunFor(2.0f);
    EXPECT_GT(Colour("day_clouds").a, 0.0f);
    EXPECT_LT(Colour("day_clouds").a, 1.0f);
    EXPECT_GT(Colour("night_stars").a, 0.0f);
    EXPECT_LT(Colour("night_stars").a, 1.0f);
    EXPECT_GT(Colour("tree_transition").r, 0.3f);
    EXPECT_LT(Colour("tree_transition").r, 1.0f);
    driver.RunFor(2.1f);
    ExpectNight("after the fades");
}

TEST_F(DayNightStage, MoonPressedByDaySwitchesANightStartPageToNightThenGetsTheGraphicPress) {
    auto& script = Build<DayNightManagerNightStart>();
    script.OnMouseDown(Object("moon")); // already night: nothing changes
    EXPECT_EQ(SkyAnimationPlaying(), "");
    script.OnMouseDown(Object("sun"));
    driver.RunFor(kPastFade);
    // Removes the labels of the first two presses, so that the list below holds the last one
    // alone.
    analytics->recorder->events.clear();

    script.OnMouseDown(Object("moon"));
    EXPECT_FALSE(script.IsDay());
    EXPECT_EQ(SkyAnimationPlaying(), DayNightScript::kDayToNightAnimation);
    EXPECT_EQ(TouchLabels(), std::vector<std::string>{"Graphic_moon"});
    driver.RunFor(kPastFade);
    ExpectNight("after moon");
}

// A row holds an object name and whether it turns a page that starts by night to day.
struct NameCase {
    const char* name;
    bool switchesToDay;
};

class DayNightNames : public DayNightStage, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DayNightNames, NamesAreNormalisedBeforeTheyAreLookedUp) {
    auto& script = Build<DayNightManagerNightStart>();
    // The name alone decides, so a bare object without a text will do; the last row even has an
    // empty name.
    script.Transition(&driver.engine.activeScene()->CreateGameObject(GetParam().name));
    EXPECT_EQ(script.IsDay(), GetParam().switchesToDay);
}

// Lookup drops the prefix, even when it is doubled, then punctuation at the ends, then white
// space, and compares the whole word. So "sun ," loses its comma, then its space, and matches. In
// "sun, " the final space shields the comma, which remains and prevents a match. "sunny" fails
// because containing "sun" is not enough, and "brilha" is a day word of the other page.
INSTANTIATE_TEST_SUITE_P(Table, DayNightNames,
                         ::testing::Values(NameCase{"Text_Sun!", true}, NameCase{"Text_DAY.", true},
                                           NameCase{"Text_.;sun?:", true}, NameCase{"Text_ clouds ", true},
                                           NameCase{"Text_Text_shines", true}, NameCase{"Text_sunny", false},
                                           // Punctuation goes before white space: this comma stays.
                                           NameCase{"Text_sun, ", false}, NameCase{"Text_sun ,", true},
                                           NameCase{"Text_brilha.", false}, NameCase{"Text_night", false},
                                           NameCase{"", false}));

using Words = std::optional<std::vector<std::string>>;

// A night-start page of an open book: which word lists its book and page give, and whether a name
// then brings the day.
struct BookWordsCase {
    Words bookDay;
    Words pageDay;
    Words pageNight;
    const char* name;
    bool switchesToDay;
};

class DayNightBookWords : public DayNightStage, public ::testing::WithParamInterface<BookWordsCase> {};

TEST_P(DayNightBookWords, TheBooksWordsReplaceTheScriptsOwnListByList) {
    auto book = std::make_shared<StoryBookJson>();
    auto page = std::make_shared<PageClass>();
    book->pages.emplace({page});
    if (GetParam().bookDay) {
        book->scriptWords = std::make_shared<ScriptWords>();
        book->scriptWords->day = GetParam().bookDay;
    }
    if (GetParam().pageDay || GetParam().pageNight) {
        page->scriptWords = std::make_shared<ScriptWords>();
        page->scriptWords->day = GetParam().pageDay;
        page->scriptWords->night = GetParam().pageNight;
    }
    readerState.session().storyBookJson = book;
    readerState.session().pageNumber = 0;

    auto& script = Build<DayNightManagerNightStart>();
    script.Transition(&driver.engine.activeScene()->CreateGameObject(GetParam().name));
    EXPECT_EQ(script.IsDay(), GetParam().switchesToDay);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DayNightBookWords,
    ::testing::Values(
        // A book that gives no words keeps the script's own.
        BookWordsCase{{}, {}, {}, "Text_sun.", true}, BookWordsCase{{}, {}, {}, "Text_jua", false},
        // The book's list takes the place of the script's, its entries normalised as names are.
        BookWordsCase{Words{{"Jua!"}}, {}, {}, "Text_jua,", true},
        BookWordsCase{Words{{"jua"}}, {}, {}, "Text_sun", false},
        // A page's list goes before the book's; a list the page leaves out is the book's.
        BookWordsCase{Words{{"jua"}}, Words{{"mchana"}}, {}, "Text_Mchana!", true},
        BookWordsCase{Words{{"jua"}}, Words{{"mchana"}}, {}, "Text_jua", false},
        BookWordsCase{Words{{"jua"}}, {}, Words{{"usiku"}}, "Text_jua", true},
        // An empty list is a list: nothing brings the day.
        BookWordsCase{Words{std::vector<std::string>{}}, {}, {}, "Text_sun", false}));

TEST_F(DayNightStage, WithoutASkyNoTransitionHappensAndPressesStillGoTheUsualWay) {
    // A missing sky is logged once by the start step and turns switching off, yet the press on the
    // sun still reaches the graphic and is reported.
    auto& script = Build<DayNightManagerNightStart>({}, false);
    EXPECT_EQ(log.lines,
              (std::vector<engine::LogLine>{{engine::LogLevel::Info, "Couldn't find Sky Object"}}));
    script.OnMouseDown(Object("sun"));
    EXPECT_FALSE(script.IsDay());
    EXPECT_EQ(TouchLabels(), std::vector<std::string>{"Graphic_sun"});
    // The last call passes a null object and has nothing to compare; it just has to return.
    script.Transition(nullptr);
}

TEST_F(DayNightStage, ASkyWithoutAnAnimatorSwitchesNothing) {
    // Created before Build, because the scan in its first frame looks for this object. The sky is
    // then found, so nothing is logged, but without an animator the state stays at night.
    auto& sky = driver.engine.activeScene()->CreateGameObject("Sky");
    sky.AddComponent<engine::SpriteRenderer>();
    auto& script = Build<DayNightManagerNightStart>({}, false);
    EXPECT_TRUE(log.lines.empty());
    script.OnMouseDown(Object("sun"));
    EXPECT_FALSE(script.IsDay());
}

} // namespace
