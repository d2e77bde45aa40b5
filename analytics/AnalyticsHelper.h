#pragma once

#include "analytics/AnalyticsSession.h"
#include "analytics/EventContext.h"

#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reports the child's use of the app to the analytics event service (AnalyticsService::Current).
// Events from inside a book carry the book (application id) and page (section id) that the page
// loader last set, and beside their parameters the book's edition; shelf events carry application
// id 0, no section id and no edition. A null text in the argument each operation tests logs one
// line and sends nothing.
class AnalyticsHelper {
public:
    AnalyticsHelper() = delete;

    enum class EventName : std::int32_t {
        InAppSection = 0,
        InAppTouch = 1,
        InAppResponse = 2,
    };

    enum class EventParam : std::int32_t {
        AppID = 0,
        TabletID = 1,
        SectionID = 2,
        TimeEnter = 3,
        TimeSpent = 4,
        Label = 5,
        TimeOfTouch = 6,
        Selection = 7,
        CorrectAnswer = 8,
        Foil = 9,
        ResponseTime = 10,
    };

    // The book whose events follow; kept until the next book.
    static void AddBook(std::int32_t i_bookID);
    // The edition of that book, which its events carry beside their parameters (an id may be
    // shared by the editions of one book): its asset name and language. Kept until the next book.
    static void AddBookEdition(std::string i_bookName, std::string i_language);
    static const EventContext& bookEdition() { return AnalyticsSession::Current().bookEdition; }
    // The page, from 0, whose events follow.
    static void AddSection(std::int32_t i_pageNumber);

    // Every tablet reports this id unless its settings give another (AnalyticsSettings).
    static constexpr std::int32_t kDefaultTabletID = AnalyticsSession::kDefaultTabletID;
    // The device's tablet id, set once at start-up from its settings.
    static void SetTabletID(std::int32_t i_tabletID);
    static std::int32_t tabletID() { return AnalyticsSession::Current().tabletID; }

    static void LogInAppSection(const std::optional<std::string>& i_timeEnter, double i_timeSpent);
    static void LogInShelfSection(const std::optional<std::string>& i_timeEnter, double i_timeSpent);
    static void LogInAppTouch(const std::optional<std::string>& i_label,
                              const std::optional<std::string>& i_timestamp);
    static void LogInShelfTouch(const std::optional<std::string>& label,
                                const std::optional<std::string>& timestamp);
    static void LogInAppResponse(const std::optional<std::string>& selection,
                                 const std::optional<std::string>& answer,
                                 const std::optional<std::string>& failList,
                                 const std::optional<std::string>& timeElapsed);

private:
    // Parameters in insertion order, each value of any type; converted by its run-time type.
    using EventParameters = std::vector<std::pair<EventParam, std::any>>;
    static void logEventToAnalytics(EventName i_eventName, const EventParameters& i_eventParameters,
                                    const EventContext& i_context);

    // The context (book, page, tablet, edition) is the reading session's (AnalyticsSession).
    static inline const std::array<std::string, 3> m_eventNames = {"IN_APP_SECTION", "IN_APP_TOUCH",
                                                                   "IN_APP_RESPONSE"};
    // ResponseTime is sent as "TIME_OF_RESPONSE".
    static inline const std::array<std::string, 11> m_parameterNames = {
        "APP_ID",        "TABLET_ID", "SECTION_ID",     "TIME_ENTER", "TIME_SPENT",      "LABEL",
        "TIME_OF_TOUCH", "SELECTION", "CORRECT_ANSWER", "FOIL",       "TIME_OF_RESPONSE"};
};
