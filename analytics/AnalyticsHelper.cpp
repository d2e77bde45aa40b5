#include "analytics/AnalyticsHelper.h"

#include "analytics/AnalyticsService.h"
#include "engine/log/Log.h"

namespace {

// A text that was not given travels as no value; the conversion leaves it out.
std::any Text(const std::optional<std::string>& text) {
    // An empty std::any matches no type in AnalyticsParameter::FromValue, so logEventToAnalytics
    // logs a warning for it and still sends the rest of the event.
    return text ? std::any(*text) : std::any();
}

} // namespace

void AnalyticsHelper::AddBook(std::int32_t i_bookID) {
    AnalyticsSession::Current().appID = i_bookID;
}

void AnalyticsHelper::AddBookEdition(std::string i_bookName, std::string i_language) {
    AnalyticsSession::Current().bookEdition = {.book = std::move(i_bookName),
                                               .language = std::move(i_language)};
}

void AnalyticsHelper::AddSection(std::int32_t i_pageNumber) {
    AnalyticsSession::Current().sectionID = i_pageNumber;
}

void AnalyticsHelper::SetTabletID(std::int32_t i_tabletID) {
    AnalyticsSession::Current().tabletID = i_tabletID;
}

void AnalyticsHelper::LogInAppSection(const std::optional<std::string>& i_timeEnter, double i_timeSpent) {
    if (!i_timeEnter) {
        engine::Log::Warning("LogInAppSection: timeEnter is null, not sending a requested log.");
        return;
    }
    logEventToAnalytics(EventName::InAppSection,
                        {
                            {EventParam::TabletID, AnalyticsSession::Current().tabletID},
                            {EventParam::AppID, AnalyticsSession::Current().appID},
                            {EventParam::SectionID, AnalyticsSession::Current().sectionID},
                            {EventParam::TimeEnter, *i_timeEnter},
                            {EventParam::TimeSpent, i_timeSpent},
                        },
                        AnalyticsSession::Current().bookEdition);
}

void AnalyticsHelper::LogInShelfSection(const std::optional<std::string>& i_timeEnter, double i_timeSpent) {
    if (!i_timeEnter) {
        engine::Log::Warning("LogInShelfSection: timeEnter is null, not sending a requested log.");
        return;
    }
    logEventToAnalytics(EventName::InAppSection,
                        {
                            {EventParam::TabletID, AnalyticsSession::Current().tabletID},
                            {EventParam::AppID, std::int32_t{0}},
                            {EventParam::TimeEnter, *i_timeEnter},
                            {EventParam::TimeSpent, i_timeSpent},
                        },
                        {});
}

void AnalyticsHelper::LogInAppTouch(const std::optional<std::string>& i_label,
                                    const std::optional<std::string>& i_timestamp) {
    if (!i_label) {
        engine::Log::Warning("LogInAppTouch: label is null, not sending a requested log.");
        return;
    }
    logEventToAnalytics(EventName::InAppTouch,
                        {
                            {EventParam::TabletID, AnalyticsSession::Current().tabletID},
                            {EventParam::AppID, AnalyticsSession::Current().appID},
                            {EventParam::SectionID, AnalyticsSession::Current().sectionID},
                            {EventParam::Label, *i_label},
                            {EventParam::TimeOfTouch, Text(i_timestamp)},
                        },
                        AnalyticsSession::Current().bookEdition);
}

void AnalyticsHelper::LogInShelfTouch(const std::optional<std::string>& label,
                                      const std::optional<std::string>& timestamp) {
    if (!label) {
        engine::Log::Info("LogInShelfTouch: label is null, not sending a requested log.");
        return;
    }
    logEventToAnalytics(EventName::InAppTouch,
                        {
                            {EventParam::TabletID, AnalyticsSession::Current().tabletID},
                            {EventParam::AppID, std::int32_t{0}},
                            {EventParam::Label, *label},
                            {EventParam::TimeOfTouch, Text(timestamp)},
                        },
                        {});
}

void AnalyticsHelper::LogInAppResponse(const std::optional<std::string>& selection,
                                       const std::optional<std::string>& answer,
                                       const std::optional<std::string>& failList,
                                       const std::optional<std::string>& timeElapsed) {
    if (!answer) {
        engine::Log::Warning("LogInAppResponse: answer is null, not sending a requested log.");
        return;
    }
    logEventToAnalytics(EventName::InAppResponse,
                        {
                            {EventParam::TabletID, AnalyticsSession::Current().tabletID},
                            {EventParam::AppID, AnalyticsSession::Current().appID},
                            {EventParam::SectionID, AnalyticsSession::Current().sectionID},
                            {EventParam::Selection, Text(selection)},
                            {EventParam::CorrectAnswer, *answer},
                            {EventParam::Foil, Text(failList)},
                            {EventParam::ResponseTime, Text(timeElapsed)},
                        },
                        AnalyticsSession::Current().bookEdition);
}

void AnalyticsHelper::logEventToAnalytics(EventName i_eventName, const EventParameters& i_eventParameters,
                                          const EventContext& i_context) {
    std::vector<AnalyticsParameter> parameters;
    parameters.reserve(i_eventParameters.size());
    for (const auto& [key, value] : i_eventParameters) {
        const std::string& name = m_parameterNames.at(static_cast<std::size_t>(key));
        auto parameter = AnalyticsParameter::FromValue(name, value);
        if (!parameter) {
            // The service takes only strings, integers and doubles; a missing text has none of them.
            engine::Log::Warning(
                "logEventToAnalytics: {0} has no value the analytics service accepts, leaving it out.", name);
            continue;
        }
        parameters.push_back(std::move(*parameter));
    }
    if (auto service = AnalyticsService::Current())
        service->LogEventWithContext(m_eventNames.at(static_cast<std::size_t>(i_eventName)), parameters,
                                     i_context);
}
