#include "analytics/SqliteEventStore.h"

#include "analytics/MessageId.h"
#include "analytics/UtcTimestamp.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PersistentFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>

namespace {

using nlohmann::ordered_json;

// The first schema; later versions change it step by step in Migrate, so that a new store and an
// old one end up the same.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE IF NOT EXISTS events (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      TEXT    NOT NULL,
    params    TEXT    NOT NULL,
    stored_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    sent      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS events_unsent ON events (sent, id);
)sql";

// Version 2: message ids and tablet ids for delivery, the delivery time for retention, and the
// outcome of the last delivery attempt.
constexpr const char* kSecondSchema = R"sql(
ALTER TABLE events ADD COLUMN message_id TEXT;
ALTER TABLE events ADD COLUMN tablet_id INTEGER;
ALTER TABLE events ADD COLUMN sent_at TEXT;
CREATE TABLE IF NOT EXISTS delivery (
    id                INTEGER PRIMARY KEY CHECK (id = 1),
    attempted_at      TEXT    NOT NULL,
    outcome           TEXT    NOT NULL,
    delivered         INTEGER NOT NULL,
    last_delivered_at TEXT
);
)sql";

// Version 3: the book edition and the reader language beside the parameters; none (NULL) in the
// rows kept from before.
constexpr const char* kThirdSchema = R"sql(
ALTER TABLE events ADD COLUMN book TEXT;
ALTER TABLE events ADD COLUMN language TEXT;
)sql";

// The parameters as stored: [{"name":"TABLET_ID","type":"int","value":5001}, ...].
std::string ParametersText(const std::vector<AnalyticsParameter>& parameters) {
    // The kind is written beside each value because JSON alone does not keep it reliably;
    // ParametersFromText needs both to rebuild the parameter.
    ordered_json list = ordered_json::array();
    for (const auto& parameter : parameters) {
        ordered_json entry;
        entry["name"] = parameter.name;
        entry["type"] = AnalyticsParameter::KindName(parameter.kind());
        std::visit([&](const auto& value) { entry["value"] = value; }, parameter.value);
        list.push_back(std::move(entry));
    }
    // Texts from a book may hold broken UTF-8; store them replaced rather than lose the event.
    return list.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsParameter> ParametersFromText(const char* text) {
    std::vector<AnalyticsParameter> parameters;
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // array, so a damaged row yields no parameters. A null column counts as an empty list.
    ordered_json list = ordered_json::parse(text ? text : "[]", nullptr, false);
    if (!list.is_array()) return parameters;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry.contains("value")) continue;
        auto kind = AnalyticsParameter::KindFromName(entry.value("type", ""));
        const auto& value = entry["value"];
        AnalyticsParameter parameter;
        parameter.name = entry["name"].is_string() ? entry["name"].get<std::string>() : "";
        // The stored kind and the JSON value must agree, or the entry is left out: "int" with the
        // value "5" in quotes is skipped. A double also accepts a whole number such as 5.
        if (kind == AnalyticsParameter::Kind::Integer && value.is_number_integer())
            parameter.value = value.get<std::int64_t>();
        else if (kind == AnalyticsParameter::Kind::Double && value.is_number())
            parameter.value = value.get<double>();
        else if (kind == AnalyticsParameter::Kind::String && value.is_string())
            parameter.value = value.get<std::string>();
        else
            continue;
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // SQLite gives a null pointer for a NULL column, such as sent_at of an unsent row; it becomes
    // an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so callers may pass
    // temporaries. The length is passed because a string_view need not end in a zero byte.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// An empty text is stored as none.
void BindTextOrNull(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.empty())
        sqlite3_bind_null(statement, index);
    else
        BindText(statement, index, text);
}

constexpr const char* kReplacedLine = "Analytics event store \"{0}\" is damaged ({1}); a new store is "
                                      "started and the old file is kept as \"{2}\".";

// Errors that say the file itself is at fault, not the folder, the disk or another process.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

} // namespace

SqliteEventStore::SqliteEventStore(std::filesystem::path file, Durability durability, IfDamaged ifDamaged)
    : m_file(std::move(file)), m_durability(durability), m_ifDamaged(ifDamaged) {
    std::lock_guard lock(m_mutex);
    const auto close = [this] {
        m_insert.reset();
        m_db.reset();
    };
    if (Open(durability)) {
        // A new store, or one brought up to the schema.
        engine::PersistentFilesChanged();
        return;
    }
    close();
    std::string failure = m_openFailure->detail;
    if (m_openFailure->damaged) {
        m_damage = failure;
        if (ifDamaged == IfDamaged::KeepAside) {
            if (ReplaceDamaged(failure)) {
                engine::PersistentFilesChanged();
                return;
            }
            const std::string why = m_openFailure ? m_openFailure->detail : "it cannot be written";
            failure += m_keptAside ? " (it is kept as \"" + m_keptAside->string() +
                                         "\", but no new store can be started: " + why + ")"
                                   : " (and it cannot be moved aside)";
        }
    }
    WarnOnce("opened", failure);
}

bool SqliteEventStore::ReplaceDamaged(std::string_view detail) {
    m_insert.reset();
    m_db.reset();
    m_damage = std::string(detail);
    // Another reader on this folder may have met the damage first and put a new store there.
    struct stat info {};
    const bool replacedMeanwhile = !m_identity || ::stat(m_file.c_str(), &info) != 0 ||
                                   info.st_dev != m_identity->first || info.st_ino != m_identity->second;
    if (!replacedMeanwhile) {
        m_keptAside = KeepDamagedAside();
        if (!m_keptAside) return false;
    }
    if (!Open(m_durability)) {
        m_insert.reset();
        m_db.reset();
        return false;
    }
    // Ids go on from the damaged store's, so that a batch read from it and delivered now marks no
    // row of this one.
    bool seeded = true;
    for (const char* sql : {"UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = 'events'",
                            "INSERT INTO sqlite_sequence (name, seq) SELECT 'events', ?1 "
                            "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'events')"}) {
        SqlitePtr<sqlite3_stmt> seed = Prepare(sql);
        if (seed) sqlite3_bind_int64(seed.get(), 1, m_highestId);
        seeded = seeded && seed && sqlite3_step(seed.get()) == SQLITE_DONE;
    }
    if (!seeded) {
        m_insert.reset();
        m_db.reset();
        return false;
    }
    if (!replacedMeanwhile)
        engine::Log::Warning(kReplacedLine, m_file.string(), *m_damage, m_keptAside->string());
    return true;
}

std::vector<std::filesystem::path> SqliteEventStore::KeptAsideIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> kept;
    const std::string prefix = std::string(kFileName) + ".damaged-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
            kept.push_back(it->path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::optional<std::filesystem::path> SqliteEventStore::KeepDamagedAside() {
    auto aside = engine::KeepAside(m_file);
    if (!aside) return std::nullopt;
    // The log belongs to the damaged file and goes with it: a new store must not take its pages.
    std::error_code ec;
    const auto log = WithSuffix(m_file, "-wal");
    if (std::filesystem::exists(log, ec)) {
        std::filesystem::rename(log, WithSuffix(*aside, "-wal"), ec);
        if (ec) {
            std::filesystem::rename(*aside, m_file, ec);
            return std::nullopt;
        }
    }
    // Only an index of the log, made again for the new one.
    std::filesystem::remove(WithSuffix(m_file, "-shm"), ec);
    return aside;
}

bool SqliteEventStore::OpenFailed(int code, std::string_view detail) {
    if (!m_openFailure)
        m_openFailure = OpenFailure{.detail = !detail.empty() ? std::string(detail)
                                              : m_db          ? std::string(sqlite3_errmsg(m_db.get()))
                                                              : std::string(sqlite3_errstr(code)),
                                    .damaged = IsDamage(code)};
    return false;
}

SqliteEventStore::~SqliteEventStore() = default;

bool SqliteEventStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::string detail = message ? message : sqlite3_errmsg(m_db.get());
    sqlite3_free(message);
    return OpenFailed(sqlite3_extended_errcode(m_db.get()), detail);
}

bool SqliteEventStore::Open(Durability durability) {
    m_openFailure.reset();
    m_identity.reset();
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    if (struct stat info{}; ::stat(m_file.c_str(), &info) == 0) m_identity = {info.st_dev, info.st_ino};
    // A folder or a pipe where the store belongs is never going to be one.
    const auto type = std::filesystem::status(m_file, ec).type();
    if (!ec && type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        return OpenFailed(SQLITE_NOTADB, type == std::filesystem::file_type::directory
                                             ? "it is a folder, not a file"
                                             : "it is not a regular file");

    sqlite3* opened = nullptr;
    int result =
        sqlite3_open_v2(m_file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_db.reset(opened); // a connection that failed to open still has to be closed
    if (result != SQLITE_OK) return OpenFailed(m_db ? sqlite3_extended_errcode(m_db.get()) : result);
    // Another process (a QA script, picturebook-events) may hold the database for a moment.
    sqlite3_busy_timeout(m_db.get(), 2000);
    // Until the file has proved to be a store, closing leaves it and its log as they are: a
    // checkpoint on close would write the log into a damaged file, then delete the log.
    sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Incremental vacuum gives the pages of deleted events back; it can be chosen only before the
    // first table exists (Migrate converts an older store). Setting it again on a store that has it
    // is a write with its disk syncs on the start path, so it is set only where it is not yet.
    constexpr std::int64_t kIncrementalVacuum = 2;
    const bool vacuumSet = Count("PRAGMA auto_vacuum") == kIncrementalVacuum;
    const std::string pragmas = std::string(vacuumSet ? "" : "PRAGMA auto_vacuum = INCREMENTAL; ") +
                                "PRAGMA journal_mode = WAL; PRAGMA synchronous = " +
                                (durability == Durability::SurvivesPowerLoss ? "FULL;" : "NORMAL;");
    if (!Execute(pragmas.c_str()) || !Migrate()) return false;
    sqlite3_stmt* insert = nullptr;
    const int prepared = sqlite3_prepare_v3(
        m_db.get(),
        "INSERT INTO events (name, params, stored_at, message_id, tablet_id, book, language) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    m_insert.reset(insert);
    if (prepared != SQLITE_OK) return OpenFailed(sqlite3_extended_errcode(m_db.get()));
    sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

bool SqliteEventStore::Migrate() {
    // Another process may be migrating the same file: the version is read inside the write lock.
    if (!Execute("BEGIN IMMEDIATE")) return false;
    const std::int64_t version = Count("PRAGMA user_version");
    bool ok = true;
    if (version < 1) ok = Execute(kFirstSchema);
    bool converted = false;
    if (ok && version < 2) {
        ok = Execute(kSecondSchema);
        // Rows kept from before get their ids now; their tablet is the one they reported.
        SqlitePtr<sqlite3_stmt> select = Prepare("SELECT id, params FROM events WHERE message_id IS NULL");
        SqlitePtr<sqlite3_stmt> update =
            Prepare("UPDATE events SET message_id = ?1, tablet_id = ?2 WHERE id = ?3");
        ok = ok && select && update;
        while (ok && sqlite3_step(select.get()) == SQLITE_ROW) {
            BindText(update.get(), 1, MessageId::New());
            sqlite3_bind_int64(update.get(), 2,
                               AnalyticsEvent::TabletOf(ParametersFromText(
                                   reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1)))));
            sqlite3_bind_int64(update.get(), 3, sqlite3_column_int64(select.get(), 0));
            ok = sqlite3_step(update.get()) == SQLITE_DONE;
            sqlite3_reset(update.get());
        }
        select.reset();
        update.reset();
        ok = ok && Execute("CREATE UNIQUE INDEX IF NOT EXISTS events_message_id ON events (message_id);"
                           "PRAGMA user_version = 2;");
        converted = ok && Count("PRAGMA auto_vacuum") == 0 && Count("SELECT count(*) FROM events") > 0;
    }
    if (ok && version < 3) ok = Execute(kThirdSchema) && Execute("PRAGMA user_version = 3;");
    if (!ok || !Execute("COMMIT")) {
        OpenFailed(sqlite3_extended_errcode(m_db.get()));
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // A store from before incremental vacuum is rebuilt once; if that fails it only stays larger.
    if (converted)
        sqlite3_exec(m_db.get(), "PRAGMA auto_vacuum = INCREMENTAL; VACUUM;", nullptr, nullptr, nullptr);
    return true;
}

void SqliteEventStore::LogEvent(std::string_view eventName,
                                const std::vector<AnalyticsParameter>& parameters) {
    // Each call is a transaction of its own on the calling thread, so the caller waits for the
    // write. Append with several events shares one commit among them.
    Append({AnalyticsEvent::Reported(eventName, parameters)});
}

void SqliteEventStore::LogEventWithContext(std::string_view eventName,
                                           const std::vector<AnalyticsParameter>& parameters,
                                           const EventContext& context) {
    Append({AnalyticsEvent::Reported(eventName, parameters, context)});
}

bool SqliteEventStore::Append(const std::vector<AnalyticsEvent>& events) {
    std::lock_guard lock(m_mutex);
    if (!m_insert || events.empty()) return m_insert != nullptr;
    if (AppendLocked(events)) {
        engine::PersistentFilesChanged();
        return true;
    }
    const int code = sqlite3_extended_errcode(m_db.get());
    std::string detail = sqlite3_errmsg(m_db.get());
    sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamage(code) && m_ifDamaged == IfDamaged::KeepAside) {
        // Damage that only writing meets (in pages the start did not read) is dealt with as at the
        // start, and the events go into the new store.
        if (!ReplaceDamaged(detail)) {
            WarnOnce("opened", detail + " (and no new store can be started in its place)");
            return false;
        }
        if (AppendLocked(events)) {
            engine::PersistentFilesChanged();
            return true;
        }
        detail = sqlite3_errmsg(m_db.get());
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WarnOnce("written", detail);
    return false;
}

bool SqliteEventStore::AppendLocked(const std::vector<AnalyticsEvent>& events) {
    if (sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* insert = m_insert.get();
    for (const auto& event : events) {
        BindText(insert, 1, event.name);
        BindText(insert, 2, ParametersText(event.parameters));
        BindText(insert, 3, UtcTimestamp::Text(event.reportedAt));
        BindText(insert, 4, event.messageId);
        sqlite3_bind_int64(insert, 5, event.tabletId);
        BindTextOrNull(insert, 6, event.context.book);
        BindTextOrNull(insert, 7, event.context.language);
        const int result = sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (result != SQLITE_DONE) return false;
        m_highestId = std::max<std::int64_t>(m_highestId, sqlite3_last_insert_rowid(m_db.get()));
    }
    return sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::ReadEvents(std::size_t limit) const {
    return Read({.unsentOnly = false, .limit = limit});
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::ReadUnsentEvents(std::size_t limit) const {
    // Rows come back in id order, oldest insertion first, and stay unsent until MarkSent is given
    // their ids; calling this twice without marking returns the same events.
    return Read({.unsentOnly = true, .limit = limit});
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::Read(const Filter& filter) const {
    std::lock_guard lock(m_mutex);
    std::vector<StoredEvent> events;
    if (!m_db) return events;
    // The uploader's query, unsent only, walks the unsent index instead of every row.
    SqlitePtr<sqlite3_stmt> statement = Prepare(
        filter.unsentOnly
            ? "SELECT id, message_id, name, params, tablet_id, stored_at, sent, sent_at, book, language "
              "FROM events WHERE sent = 0 AND (?2 IS NULL OR stored_at >= ?2) ORDER BY id LIMIT ?3"
            : "SELECT id, message_id, name, params, tablet_id, stored_at, sent, sent_at, book, language "
              "FROM events WHERE (?2 IS NULL OR stored_at >= ?2) ORDER BY id LIMIT ?3");
    if (!statement) return events;
    sqlite3_stmt* select = statement.get();
    if (filter.storedSince) BindText(select, 2, *filter.storedSince);
    sqlite3_bind_int64(select, 3, filter.limit == 0 ? -1 : static_cast<sqlite3_int64>(filter.limit));
    while (sqlite3_step(select) == SQLITE_ROW) {
        StoredEvent event;
        event.id = sqlite3_column_int64(select, 0);
        m_highestId = std::max(m_highestId, event.id);
        event.messageId = ColumnText(select, 1);
        event.name = ColumnText(select, 2);
        event.parameters = ParametersFromText(reinterpret_cast<const char*>(sqlite3_column_text(select, 3)));
        event.tabletId = sqlite3_column_int64(select, 4);
        event.storedAt = ColumnText(select, 5);
        event.sent = sqlite3_column_int(select, 6) != 0;
        event.sentAt = ColumnText(select, 7);
        event.context = {.book = ColumnText(select, 8), .language = ColumnText(select, 9)};
        events.push_back(std::move(event));
    }
    return events;
}

// Flags all the given rows or none. An id that is no longer in the table updates no row and is not
// an error.
bool SqliteEventStore::MarkSent(const std::vector<std::int64_t>& ids,
                                std::optional<std::string_view> outcome) {
    std::lock_guard lock(m_mutex);
    if (!m_db) return false;
    SqlitePtr<sqlite3_stmt> update = Prepare("UPDATE events SET sent = 1, sent_at = ?2 WHERE id = ?1");
    if (!update) return false;
    // One time is taken for the whole batch, so its rows reach the end of their retention
    // together.
    const std::string now = UtcTimestamp::Now();
    bool ok = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The first failure ends the loop, and the rollback below undoes the rows already updated.
    for (std::size_t i = 0; ok && i < ids.size(); ++i) {
        sqlite3_bind_int64(update.get(), 1, ids[i]);
        BindText(update.get(), 2, now);
        ok = sqlite3_step(update.get()) == SQLITE_DONE;
        sqlite3_reset(update.get());
    }
    update.reset(); // finalized before the transaction ends, as it always was
    // The outcome is written in the same transaction as the flags, so the delivery record cannot
    // report a success whose rows are still unsent.
    if (ok && outcome) ok = RecordDeliveryLocked(*outcome, true);
    if (ok) ok = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (ok) engine::PersistentFilesChanged();
    return ok;
}

// Records an attempt without touching any event, in a single statement that SQLite commits by
// itself. It returns false when the store is not open.
bool SqliteEventStore::RecordDelivery(std::string_view outcome, bool delivered) {
    std::lock_guard lock(m_mutex);
    const bool recorded = m_db && RecordDeliveryLocked(outcome, delivered);
    if (recorded) engine::PersistentFilesChanged();
    return recorded;
}

// The table holds one row, with id 1, that each attempt overwrites; the caller holds m_mutex. A
// failed attempt keeps the earlier last_delivered_at, and it stays NULL until the first success.
// For a success at 10:00 and a failure at 10:05, attempted_at becomes 10:05 and last_delivered_at
// remains 10:00.
bool SqliteEventStore::RecordDeliveryLocked(std::string_view outcome, bool delivered) {
    SqlitePtr<sqlite3_stmt> upsert =
        Prepare("INSERT INTO delivery (id, attempted_at, outcome, delivered, last_delivered_at) "
                "VALUES (1, ?1, ?2, ?3, CASE WHEN ?3 THEN ?1 END) ON CONFLICT (id) DO UPDATE SET "
                "attempted_at = ?1, outcome = ?2, delivered = ?3, "
                "last_delivered_at = CASE WHEN ?3 THEN ?1 ELSE last_delivered_at END");
    if (!upsert) return false;
    BindText(upsert.get(), 1, UtcTimestamp::Now());
    BindText(upsert.get(), 2, outcome);
    sqlite3_bind_int(upsert.get(), 3, delivered ? 1 : 0);
    return sqlite3_step(upsert.get()) == SQLITE_DONE;
}

// Collects the counts under one lock, so no other thread using this store changes them in between.
// A store that is not open gives a default Status.
SqliteEventStore::Status SqliteEventStore::ReadStatus() const {
    std::lock_guard lock(m_mutex);
    Status status;
    if (!m_db) return status;
    status.stored = Count("SELECT count(*) FROM events");
    status.unsent = Count("SELECT count(*) FROM events WHERE sent = 0");
    status.sizeBytes = UsedBytes();
    // Oldest means lowest id, the order of insertion. With nothing unsent no row comes back, and
    // the field keeps its default.
    if (SqlitePtr<sqlite3_stmt> oldest =
            Prepare("SELECT stored_at FROM events WHERE sent = 0 ORDER BY id LIMIT 1");
        oldest && sqlite3_step(oldest.get()) == SQLITE_ROW)
        status.oldestUnsent = ColumnText(oldest.get(), 0);
    // Before the first recorded attempt the table is empty and lastDelivery is left as it was
    // constructed.
    if (SqlitePtr<sqlite3_stmt> last =
            Prepare("SELECT attempted_at, outcome, delivered, last_delivered_at FROM delivery WHERE id = 1");
        last && sqlite3_step(last.get()) == SQLITE_ROW)
        status.lastDelivery = Delivery{.attemptedAt = ColumnText(last.get(), 0),
                                       .outcome = ColumnText(last.get(), 1),
                                       .delivered = sqlite3_column_int(last.get(), 2) != 0,
                                       .lastDeliveredAt = ColumnText(last.get(), 3)};
    return status;
}

// Deletes sent events past their retention, then more sent events while the store is over its
// budget. Both deletions require sent = 1, so unsent events survive even if the budget cannot be
// met.
SqliteEventStore::Trimmed SqliteEventStore::Trim(const Limits& limits,
                                                 std::chrono::system_clock::time_point now) {
    std::lock_guard lock(m_mutex);
    Trimmed trimmed;
    if (!m_db) return trimmed;
    // Runs one DELETE and returns the number of rows it removed. A statement that fails counts as
    // 0, which also lets the budget loop end. An empty argument means that the SQL has no
    // parameter to bind.
    const auto changes = [this](const char* sql, std::string_view argument) -> std::int64_t {
        SqlitePtr<sqlite3_stmt> statement = Prepare(sql);
        if (!statement) return 0;
        if (!argument.empty()) BindText(statement.get(), 1, argument);
        return sqlite3_step(statement.get()) == SQLITE_DONE ? sqlite3_changes(m_db.get()) : 0;
    };
    // Events delivered before the tablet kept its sent times count from when they were stored.
    trimmed.expired = changes("DELETE FROM events WHERE sent = 1 AND COALESCE(sent_at, stored_at) < ?1",
                              UtcTimestamp::Text(now - limits.retention));
    // Oldest sent events first, a few pages' worth at a time, until the store fits.
    while (UsedBytes() > limits.budgetBytes) {
        const std::int64_t deleted = changes(
            "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE sent = 1 ORDER BY id LIMIT 256)",
            {});
        // Nothing sent is left, or the deletion failed; going on would loop forever. With 600 sent
        // rows and a budget still exceeded, the rounds delete 256, 256 and 88, and the fourth
        // stops here.
        if (deleted == 0) break;
        trimmed.overBudget += deleted;
    }
    // The freed pages go back to the file system once the log is checkpointed into the file.
    if (trimmed.expired + trimmed.overBudget > 0)
        sqlite3_exec(m_db.get(), "PRAGMA incremental_vacuum; PRAGMA wal_checkpoint(PASSIVE);", nullptr,
                     nullptr, nullptr);
    // Measured again because the deletions and the vacuum may have changed it; what is still over
    // the budget now is not for this method to delete.
    const std::int64_t used = UsedBytes();
    trimmed.unsentOverBudget = used > limits.budgetBytes;
    if (trimmed.unsentOverBudget && !m_warnedOverBudget)
        engine::Log::Warning(
            "Analytics event store \"{0}\" holds {1} unsent events in {2} bytes, more than its "
            "budget of {3} bytes; they are kept until they are delivered.",
            m_file.string(), Count("SELECT count(*) FROM events WHERE sent = 0"), used, limits.budgetBytes);
    // The flag follows the current state, so the warning comes once each time the store goes over
    // its budget and not at every trim.
    m_warnedOverBudget = trimmed.unsentOverBudget;
    if (trimmed.expired + trimmed.overBudget > 0) engine::PersistentFilesChanged();
    return trimmed;
}

std::int64_t SqliteEventStore::UsedBytes() const {
    // Free pages are subtracted because deleted rows leave them in the file until it is vacuumed;
    // otherwise the budget loop in Trim would see no progress. With 1000 pages, 200 of them free,
    // and 4096 bytes a page, the result is 3276800.
    return (Count("PRAGMA page_count") - Count("PRAGMA freelist_count")) * Count("PRAGMA page_size");
}

std::int64_t SqliteEventStore::Count(const char* sql) const {
    SqlitePtr<sqlite3_stmt> statement = Prepare(sql);
    // A query that fails gives 0, just like a true count of zero, so callers cannot tell the two
    // apart.
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(statement.get(), 0);
}

// Needs an open connection. It returns null without a warning when the SQL cannot be prepared, so
// each caller tests the result or passes it on.
SqlitePtr<sqlite3_stmt> SqliteEventStore::Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(m_db.get(), sql, -1, &statement, nullptr);
    SqlitePtr<sqlite3_stmt> owned(statement); // set only on success, but freed either way
    if (result != SQLITE_OK) return nullptr;
    return owned;
}

void SqliteEventStore::WarnOnce(std::string_view what, std::string_view detail) {
    // One flag covers both opening and writing, so after the first warning of either kind later
    // failures stay silent for the life of the store.
    if (m_warned) return;
    m_warned = true;
    engine::Log::Warning("Analytics event store \"{0}\" cannot be {1}, analytics events are not kept: {2}",
                         m_file.string(), what, detail);
}
