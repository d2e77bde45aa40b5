#pragma once

#include "analytics/EventContext.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// What analytics keep between one report and the next while a child reads: the context every event
// carries (book, page, tablet, edition) and the usage log in memory. The reading session owns one
// and installs it; AnalyticsHelper and DataCollection reach the one installed through Current().
struct AnalyticsSession {
    // Every tablet reports this id unless its settings give another (AnalyticsSettings).
    static constexpr std::int32_t kDefaultTabletID = 5001;

    // AnalyticsHelper's context: the book and page the page loader last set, the device's id.
    std::int32_t appID = 0;
    std::int32_t sectionID = 0;
    std::int32_t tabletID = kDefaultTabletID;
    EventContext bookEdition;

    // DataCollection's usage log: the current book and section, the file and its document.
    std::optional<std::string> usageLogAppID;
    std::optional<std::string> usageLogSecID;
    std::optional<std::string> usageLogPath;
    std::optional<nlohmann::ordered_json> usageLogDataNode;

    // The one installed last; one of the process's own while none is (a tool that reads no book).
    static AnalyticsSession& Current();
    // Makes `session` (null: none) the one in use and answers the one in use before.
    static AnalyticsSession* Install(AnalyticsSession* session);
};
