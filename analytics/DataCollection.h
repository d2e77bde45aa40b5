#pragma once

#include "analytics/AnalyticsSession.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The usage log kept on the device: "JSONData.json" in the persistent data folder, one JSON
// document grouping section stays, touches and responses by book and section:
//     {"tabletID":{"<book>":{"<section>":{"IN_APP_SECTION":[...],"IN_APP_TOUCH":[...],
//                                         "IN_APP_RESPONSE":[...]}}}}
// The whole document lives in memory, shared by every instance; members keep their insertion
// order and the file is always written whole, as compact JSON, by replacing it atomically.
//
// Creating the component loads the log. Before the first load the recording operations log an
// error and do nothing; they also need a book (AddNewBook) and a section (AddNewSection).
class DataCollection : public engine::Component {
public:
    // Registers "DataCollection" and "FileSizeChecker" so that scene data can name them.
    static void RegisterTypes();

    // Loads the log as the component is created.
    void Awake() override;

    // Creates the file when missing, then reads it as the master copy; in-memory changes not yet
    // written are dropped. A file that cannot be read or parsed is renamed aside, with one
    // warning, and a fresh log starts in its place.
    void LoadLocalJSON();
    // Replaces the file with an empty log.
    void AddFile();
    // Makes `name` the current book, adding it when missing. Writes nothing.
    void AddNewBook(const std::string& name);
    // Makes `sectionID` the current section, adding it (and the book `appID`) when missing.
    // The current book stays as it is. Writes nothing.
    void AddNewSection(const std::string& appID, const std::string& sectionID);

    // Length of the log file in bytes, or -1 (with a warning) when it cannot be measured.
    static std::int64_t CheckSize();
    // Appends a section record to the current section and writes the log.
    static void AddInSectionData(const std::string& inTime, const std::string& timeSpent);
    // Appends a touch record to the current section and writes the log.
    static void AddInTouchData(const std::string& label, const std::string& time);
    // Appends a response record to the current section; it reaches the file with the next write.
    static void AddInResponseData(const std::string& selection, const std::string& answer,
                                  const std::vector<std::string>& foilList, const std::string& timeElapsed);
    // Writes `node` as the whole log file. False (with an error) when the file keeps its old
    // content because the write failed.
    static bool SaveLocalJSON(const nlohmann::ordered_json& node);
    // The log file's path; none before the first load.
    static std::optional<std::string> GetPath();
    // The document in memory; null before the first load.
    static const nlohmann::ordered_json* GetDataNode();

    // Current book and section; none until set. Kept by the reading session (AnalyticsSession).
    static std::optional<std::string>& appID() { return AnalyticsSession::Current().usageLogAppID; }
    static std::optional<std::string>& secID() { return AnalyticsSession::Current().usageLogSecID; }

private:
    static std::string LogFileIn(const std::string& folder);
    // The array of `kind` records of the current section, created as needed; null (logged) when
    // the log is not ready for records.
    static nlohmann::ordered_json* CurrentSectionArray(const char* kind);

    static std::optional<std::string>& path() { return AnalyticsSession::Current().usageLogPath; }
    static std::optional<nlohmann::ordered_json>& dataNode() {
        return AnalyticsSession::Current().usageLogDataNode;
    }
};
