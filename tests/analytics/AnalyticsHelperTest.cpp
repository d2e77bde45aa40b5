#include "analytics/AnalyticsHelper.h"

#include "analytics/DateTimeTimer.h"
#include "analytics/SqliteEventStore.h"
#include "engine/log/Log.h"
#include "support/ReaderState.h"
#include "support/RecordingAnalyticsService.h"
#include "support/TestBundle.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Event = RecordingAnalyticsService::Event;
using P = AnalyticsParameter;
using engine::LogLevel;
using testsupport::TempFolder;

class AnalyticsHelperTest : public testing::Test {
protected:
    // The context is the reading session's: every test starts from a new one, book and page 0.
    testsupport::ScopedReaderState session;
    std::unique_ptr<RecordingAnalyticsService::Installed> analytics = RecordingAnalyticsService::Install();
    engine::LogCapture log;
};

struct SendCase {
    const char* name;
    std::function<void()> send;
    Event expected;
};

class SendingOperations : public AnalyticsHelperTest, public testing::WithParamInterface<SendCase> {};

TEST_P(SendingOperations, SendTheirParametersInOrder) {
    AnalyticsHelper::AddBook(12);
    AnalyticsHelper::AddSection(3);
    GetParam().send();
    ASSERT_EQ(analytics->recorder->events.size(), 1u);
    EXPECT_EQ(analytics->recorder->events[0], GetParam().expected);
    EXPECT_TRUE(log.lines.empty());
}

const SendCase kSendCases[] = {
    {"InAppSection",
     [] { AnalyticsHelper::LogInAppSection("12/23/2026 3:46:20 PM", 4.25); },
     {"IN_APP_SECTION",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{12}), P("SECTION_ID", std::int64_t{3}),
       P("TIME_ENTER", "12/23/2026 3:46:20 PM"), P("TIME_SPENT", 4.25)}}},
    {"ShelfSection",
     [] { AnalyticsHelper::LogInShelfSection("t", 12.5); },
     {"IN_APP_SECTION",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{0}), P("TIME_ENTER", "t"),
       P("TIME_SPENT", 12.5)}}},
    {"InAppTouch",
     [] { AnalyticsHelper::LogInAppTouch("Text_cat", "12/23/2026 3:46:21 PM"); },
     {"IN_APP_TOUCH",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{12}), P("SECTION_ID", std::int64_t{3}),
       P("LABEL", "Text_cat"), P("TIME_OF_TOUCH", "12/23/2026 3:46:21 PM")}}},
    {"EmptyLabelIsSent",
     [] { AnalyticsHelper::LogInAppTouch("", "t"); },
     {"IN_APP_TOUCH",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{12}), P("SECTION_ID", std::int64_t{3}),
       P("LABEL", ""), P("TIME_OF_TOUCH", "t")}}},
    {"ShelfTouch",
     [] { AnalyticsHelper::LogInShelfTouch("Button_Load", "t"); },
     {"IN_APP_TOUCH",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{0}), P("LABEL", "Button_Load"),
       P("TIME_OF_TOUCH", "t")}}},
    {"InAppResponse",
     [] { AnalyticsHelper::LogInAppResponse("cat", "cat", "cot,cut", "2.5"); },
     {"IN_APP_RESPONSE",
      {P("TABLET_ID", std::int64_t{5001}), P("APP_ID", std::int64_t{12}), P("SECTION_ID", std::int64_t{3}),
       P("SELECTION", "cat"), P("CORRECT_ANSWER", "cat"), P("FOIL", "cot,cut"),
       P("TIME_OF_RESPONSE", "2.5")}}},
};

INSTANTIATE_TEST_SUITE_P(Analytics, SendingOperations, testing::ValuesIn(kSendCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct NullCase {
    const char* name;
    std::function<void()> send;
    LogLevel level;
    const char* line;
};

class NullArguments : public AnalyticsHelperTest, public testing::WithParamInterface<NullCase> {};

TEST_P(NullArguments, SendNothingAndLogTheirLine) {
    GetParam().send();
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_EQ(log.lines, (std::vector<engine::LogLine>{{GetParam().level, GetParam().line}}));
}

const NullCase kNullCases[] = {
    {"InAppSection", [] { AnalyticsHelper::LogInAppSection(std::nullopt, 1.0); }, LogLevel::Warning,
     "LogInAppSection: timeEnter is null, not sending a requested log."},
    {"ShelfSection", [] { AnalyticsHelper::LogInShelfSection(std::nullopt, 1.0); }, LogLevel::Warning,
     "LogInShelfSection: timeEnter is null, not sending a requested log."},
    {"InAppTouch", [] { AnalyticsHelper::LogInAppTouch(std::nullopt, "t"); }, LogLevel::Warning,
     "LogInAppTouch: label is null, not sending a requested log."},
    {"ShelfTouch", [] { AnalyticsHelper::LogInShelfTouch(std::nullopt, "t"); }, LogLevel::Info,
     "LogInShelfTouch: label is null, not sending a requested log."},
    {"InAppResponse", [] { AnalyticsHelper::LogInAppResponse("a", std::nullopt, "b", "c"); },
     LogLevel::Warning, "LogInAppResponse: answer is null, not sending a requested log."},
};

INSTANTIATE_TEST_SUITE_P(Analytics, NullArguments, testing::ValuesIn(kNullCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AnalyticsHelperTest, PageChangeSendsTouchThenSectionOfThePageLeft) {
    AnalyticsHelper::AddSection(3);
    // What the page loader does when it turns from page 3 to page 4.
    AnalyticsHelper::LogInAppTouch("Button_Page_Right_Arrow", "t");
    AnalyticsHelper::LogInAppSection("t0", 2.0);
    AnalyticsHelper::AddSection(4);
    AnalyticsHelper::LogInAppTouch("Text_cat", "t");

    const auto& events = analytics->recorder->events;
    ASSERT_EQ(analytics->recorder->Names(),
              (std::vector<std::string>{"IN_APP_TOUCH", "IN_APP_SECTION", "IN_APP_TOUCH"}));
    EXPECT_EQ(*events[0].Find("SECTION_ID"), P("SECTION_ID", std::int64_t{3}));
    EXPECT_EQ(*events[1].Find("SECTION_ID"), P("SECTION_ID", std::int64_t{3}));
    EXPECT_EQ(*events[2].Find("SECTION_ID"), P("SECTION_ID", std::int64_t{4}));
}

TEST_F(AnalyticsHelperTest, ShelfEventsKeepTheBookContext) {
    AnalyticsHelper::AddBook(7);
    AnalyticsHelper::AddSection(2);
    AnalyticsHelper::LogInShelfTouch("Button_Level", "t");
    AnalyticsHelper::LogInAppTouch("Text_a", "t");
    const auto& events = analytics->recorder->events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(*events[0].Find("APP_ID"), P("APP_ID", std::int64_t{0}));
    EXPECT_EQ(events[0].Find("SECTION_ID"), nullptr);
    EXPECT_EQ(*events[1].Find("APP_ID"), P("APP_ID", std::int64_t{7}));
    EXPECT_EQ(*events[1].Find("SECTION_ID"), P("SECTION_ID", std::int64_t{2}));
}

TEST_F(AnalyticsHelperTest, EventsFromABookCarryItsEditionBesideTheParametersShelfEventsNone) {
    TempFolder folder;
    auto store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    auto previous = AnalyticsService::SetCurrent(store);
    AnalyticsHelper::AddBook(101);
    AnalyticsHelper::AddBookEdition("kiki_sw", "Swahili");
    AnalyticsHelper::LogInAppTouch("Text_Kiki", "t");
    AnalyticsHelper::LogInAppSection("t0", 2.0);
    AnalyticsHelper::LogInShelfSection("t1", 3.0);
    AnalyticsHelper::LogInShelfTouch("Button_Level", "t");
    AnalyticsHelper::LogInAppResponse("a", "b", "c", "d");
    AnalyticsService::SetCurrent(previous);

    const EventContext kiki{.book = "kiki_sw", .language = "Swahili"};
    std::vector<EventContext> contexts;
    for (const auto& event : store->ReadEvents())
        contexts.push_back(event.context);
    EXPECT_EQ(contexts, (std::vector<EventContext>{kiki, kiki, {}, {}, kiki}));
    EXPECT_EQ(store->ReadEvents().at(0).parameters.size(), 5u) << "no parameter is added";
}

TEST_F(AnalyticsHelperTest, NoServiceMeansEventsGoNowhere) {
    auto previous = AnalyticsService::SetCurrent(nullptr);
    AnalyticsHelper::LogInAppTouch("Text_a", "t");
    AnalyticsService::SetCurrent(previous);
    EXPECT_TRUE(analytics->recorder->events.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnalyticsHelperTest, AnUntestedNullTextIsLeftOutWithAWarning) {
    AnalyticsHelper::LogInAppTouch("Text_a", std::nullopt);
    ASSERT_EQ(analytics->recorder->events.size(), 1u);
    EXPECT_EQ(analytics->recorder->events[0].parameters.size(), 4u);
    EXPECT_EQ(analytics->recorder->events[0].Find("TIME_OF_TOUCH"), nullptr);
    EXPECT_TRUE(log.Contains(
        "logEventToAnalytics: TIME_OF_TOUCH has no value the analytics service accepts, leaving it out."));
}

struct ValueCase {
    const char* name;
    std::any value;
    std::optional<AnalyticsParameter::Value> expected;
};

class ValueConversion : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueConversion, FollowsTheRunTimeType) {
    auto parameter = AnalyticsParameter::FromValue("X", GetParam().value);
    ASSERT_EQ(parameter.has_value(), GetParam().expected.has_value());
    if (parameter) {
        EXPECT_EQ(parameter->value, *GetParam().expected);
    }
}

const ValueCase kValueCases[] = {
    {"Int16", std::int16_t{-7}, std::int64_t{-7}},
    {"Int32", std::int32_t{5001}, std::int64_t{5001}},
    {"Int64", std::int64_t{1} << 40, std::int64_t{1} << 40},
    {"Float", 0.5f, 0.5},
    {"Double", 12.5, 12.5},
    {"String", std::string("Text_cat"), std::string("Text_cat")},
    {"CString", "Graphic_dog", std::string("Graphic_dog")},
    {"NoValue", std::any(), std::nullopt},
    {"Bool", true, std::nullopt},
    {"Unsigned", 3u, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Analytics, ValueConversion, testing::ValuesIn(kValueCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DateTimeTimer, MeasuresFromItsStart) {
    DateTimeTimer timer;
    EXPECT_EQ(timer.GetStartTime(), engine::DateTime());
    // Never started: measured from the zero date-time, some two thousand years.
    EXPECT_GT(timer.GetElapsedTime().TotalSeconds(), 2000.0 * 365 * 86400);

    engine::DateTime before = engine::DateTime::Now();
    DateTimeTimer& started = timer.Start();
    EXPECT_EQ(&started, &timer);
    EXPECT_GE(timer.GetStartTime(), before);
    double elapsed = timer.GetElapsedTime().TotalSeconds();
    EXPECT_GE(elapsed, 0.0);
    EXPECT_LT(elapsed, 1.0);
}

} // namespace
