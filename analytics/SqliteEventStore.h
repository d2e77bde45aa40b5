#pragma once

#include "analytics/AnalyticsService.h"
#include "analytics/SqliteHandles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The device's analytics event store: an SQLite database (normally "analytics.db" in the
// persistent data folder) with one row per event: its name, its parameters in order with their
// kinds (a JSON array), the UTC time it was stored and a sent flag for a later uploader.
//
// Every event is committed on its own in write-ahead-log mode, so an event that was logged
// survives the process being killed. A database that cannot be opened or written gives one
// warning for the life of the store; events are then dropped and the app goes on.
class SqliteEventStore : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.db";

    // How far a logged event is safe: SurvivesProcessKill syncs the log at checkpoints only;
    // SurvivesPowerLoss syncs it at every event as well.
    enum class Durability { SurvivesProcessKill, SurvivesPowerLoss };

    struct StoredEvent {
        std::int64_t id = 0;
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        std::string storedAt; // UTC, "2026-12-23T15:46:20.123Z"
        bool sent = false;
    };

    explicit SqliteEventStore(std::filesystem::path file,
                              Durability durability = Durability::SurvivesPowerLoss);
    ~SqliteEventStore() override;
    SqliteEventStore(const SqliteEventStore&) = delete;
    SqliteEventStore& operator=(const SqliteEventStore&) = delete;

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;

    // False when the database could not be opened; events are dropped.
    bool isOpen() const { return m_insert != nullptr; }
    const std::filesystem::path& file() const { return m_file; }

    // Stored events in the order they were logged, oldest first; at most `limit` (0: all).
    std::vector<StoredEvent> ReadEvents(std::size_t limit = 0) const;
    // Events not yet marked sent, oldest first; at most `limit` (0: all).
    std::vector<StoredEvent> ReadUnsentEvents(std::size_t limit = 0) const;
    // Marks events as delivered, in one transaction. False when the store could not be written.
    bool MarkSent(const std::vector<std::int64_t>& ids);

private:
    bool Open(Durability durability);
    std::vector<StoredEvent> Read(bool unsentOnly, std::size_t limit) const;
    // A one-off statement on the open database; none when it cannot be prepared.
    SqlitePtr<sqlite3_stmt> Prepare(const char* sql) const;
    void WarnOnce(std::string_view what, std::string_view detail);

    std::filesystem::path m_file;
    SqlitePtr<sqlite3> m_db;
    SqlitePtr<sqlite3_stmt> m_insert; // finalized before m_db closes
    bool m_warned{false};
};
