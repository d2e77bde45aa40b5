#pragma once

#include "analytics/AnalyticsEvent.h"
#include "analytics/AnalyticsService.h"
#include "analytics/SqliteHandles.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The device's analytics event store: an SQLite database (normally "analytics.db" in the
// persistent data folder) with one row per event: its message id, name, parameters in order with
// their kinds (a JSON array), tablet id, book edition and language, the UTC time it was reported,
// and whether (and when) it was delivered. docs/analytics.md describes the schema.
//
// Writes go in transactions in write-ahead-log mode, so an event that was committed survives the
// process being killed. A file that is damaged (not a database, or one SQLite finds malformed) or
// is no file at all (a folder, a pipe) is kept aside beside a new store, with one warning, so that
// events are kept again and nothing of the old file is lost. A database that cannot be opened or
// written otherwise gives one warning for the life of the store; events are then dropped and the
// app goes on. Every operation may be called from any thread: one connection, used under the
// store's own lock.
class SqliteEventStore : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.db";
    // PRAGMA user_version of the schema this store writes; older stores are brought up to it.
    static constexpr int kSchemaVersion = 3;

    // How far a committed event is safe: SurvivesProcessKill syncs the log at checkpoints only;
    // SurvivesPowerLoss syncs it at every commit as well.
    enum class Durability { SurvivesProcessKill, SurvivesPowerLoss };
    // What opening does with a damaged file: keeps it aside and starts a new store (the reader), or
    // leaves it as it is and says so through damage() (a tool that only reads).
    enum class IfDamaged { KeepAside, Report };

    struct StoredEvent {
        std::int64_t id = 0;
        std::string messageId;
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        std::int64_t tabletId = 0;
        std::string storedAt; // UTC, "2026-12-23T15:46:20.123Z"
        bool sent = false;
        std::string sentAt; // UTC; empty while unsent
        EventContext context;

        bool operator==(const StoredEvent&) const = default;
    };

    // Which events to read, oldest first.
    struct Filter {
        bool unsentOnly = false;
        std::optional<std::string> storedSince; // a UtcTimestamp text: stored at or after it
        std::size_t limit = 0;                  // 0: all
    };

    // The uploader's last attempt to deliver.
    struct Delivery {
        std::string attemptedAt; // UTC
        std::string outcome;     // "delivered 100 events (HTTP 200)", "HTTP 503, retrying", ...
        bool delivered = false;
        std::string lastDeliveredAt; // UTC of the last success; empty when there was none
    };

    struct Status {
        std::int64_t stored = 0;
        std::int64_t unsent = 0;
        std::optional<std::string> oldestUnsent; // its stored time
        std::optional<Delivery> lastDelivery;
        std::int64_t sizeBytes = 0;
    };

    // What is kept: sent events for `retention` after they were delivered; and the store within
    // `budgetBytes`, sent events going first. Unsent events are never deleted.
    struct Limits {
        std::chrono::hours retention{24 * 30};
        std::int64_t budgetBytes = std::int64_t{64} << 20;
    };
    struct Trimmed {
        std::int64_t expired = 0;      // sent events past their retention
        std::int64_t overBudget = 0;   // sent events deleted to stay within the budget
        bool unsentOverBudget = false; // unsent events alone take more than the budget
    };

    explicit SqliteEventStore(std::filesystem::path file,
                              Durability durability = Durability::SurvivesPowerLoss,
                              IfDamaged ifDamaged = IfDamaged::KeepAside);
    ~SqliteEventStore() override;
    SqliteEventStore(const SqliteEventStore&) = delete;
    SqliteEventStore& operator=(const SqliteEventStore&) = delete;

    // Stores one event now, with a new message id, in its own transaction.
    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;
    void LogEventWithContext(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters,
                             const EventContext& context) override;
    // Stores events in one transaction: one sync for all of them. False when they were not stored.
    bool Append(const std::vector<AnalyticsEvent>& events);

    // False when the database could not be opened; events are dropped.
    bool isOpen() const { return m_insert != nullptr; }
    const std::filesystem::path& file() const { return m_file; }
    // Why the file was found damaged when the store opened; none when it was not.
    const std::optional<std::string>& damage() const { return m_damage; }
    // Where the damaged file went; none when nothing was kept aside.
    const std::optional<std::filesystem::path>& keptAside() const { return m_keptAside; }
    // The damaged stores kept aside in `folder` so far, by name.
    static std::vector<std::filesystem::path> KeptAsideIn(const std::filesystem::path& folder);

    // Stored events in the order they were logged, oldest first; at most `limit` (0: all).
    std::vector<StoredEvent> ReadEvents(std::size_t limit = 0) const;
    // Events not yet marked sent, oldest first; at most `limit` (0: all).
    std::vector<StoredEvent> ReadUnsentEvents(std::size_t limit = 0) const;
    std::vector<StoredEvent> Read(const Filter& filter) const;
    // Marks events as delivered, in one transaction (with the outcome of their delivery, when
    // given: one sync for both). False when the store could not be written.
    bool MarkSent(const std::vector<std::int64_t>& ids,
                  std::optional<std::string_view> outcome = std::nullopt);
    // Keeps the outcome of a delivery attempt for `picturebook-events status`.
    bool RecordDelivery(std::string_view outcome, bool delivered);
    Status ReadStatus() const;
    // Deletes what `limits` no longer keep; `now` is the moment retention is measured from.
    Trimmed Trim(const Limits& limits, std::chrono::system_clock::time_point now);

private:
    // Opens the file as a store; false with the reason in m_openFailure.
    bool Open(Durability durability);
    bool Migrate();
    // Notes why opening failed: `detail`, else the connection's last error. Always false.
    bool OpenFailed(int code, std::string_view detail = {});
    bool Execute(const char* sql);
    // Renames the damaged file (and its write-ahead log) aside; none when that failed.
    std::optional<std::filesystem::path> KeepDamagedAside();
    bool AppendLocked(const std::vector<AnalyticsEvent>& events);
    // A store found damaged: kept aside and a new one opened. False when the store is left closed.
    bool ReplaceDamaged(std::string_view detail);
    bool RecordDeliveryLocked(std::string_view outcome, bool delivered);
    std::int64_t UsedBytes() const;
    std::int64_t Count(const char* sql) const;
    // A one-off statement on the open database; none when it cannot be prepared.
    SqlitePtr<sqlite3_stmt> Prepare(const char* sql) const;
    void WarnOnce(std::string_view what, std::string_view detail);

    std::filesystem::path m_file;
    Durability m_durability;
    IfDamaged m_ifDamaged;
    mutable std::mutex m_mutex;
    SqlitePtr<sqlite3> m_db;
    SqlitePtr<sqlite3_stmt> m_insert; // finalized before m_db closes
    struct OpenFailure {
        std::string detail;
        bool damaged = false; // the file, not the folder or the moment, is at fault
    };
    std::optional<OpenFailure> m_openFailure;
    std::optional<std::string> m_damage;
    std::optional<std::filesystem::path> m_keptAside;
    mutable std::int64_t m_highestId = 0; // of the events stored or read so far
    // The file as it was opened (device, inode), to tell it from one another process put there.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_identity;
    bool m_warned{false};
    bool m_warnedOverBudget{false};
};
