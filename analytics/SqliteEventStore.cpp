#include "analytics/SqliteEventStore.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <system_error>

namespace {

using nlohmann::ordered_json;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS events (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      TEXT    NOT NULL,
    params    TEXT    NOT NULL,
    stored_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    sent      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS events_unsent ON events (sent, id);
PRAGMA user_version = 1;
)sql";

// The parameters as stored: [{"name":"TABLET_ID","type":"int","value":5001}, ...].
std::string ParametersText(const std::vector<AnalyticsParameter>& parameters) {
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
    ordered_json list = ordered_json::parse(text ? text : "[]", nullptr, false);
    if (!list.is_array()) return parameters;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry.contains("value")) continue;
        auto kind = AnalyticsParameter::KindFromName(entry.value("type", ""));
        const auto& value = entry["value"];
        AnalyticsParameter parameter;
        parameter.name = entry["name"].is_string() ? entry["name"].get<std::string>() : "";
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
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

SqliteEventStore::SqliteEventStore(std::filesystem::path file, Durability durability)
    : m_file(std::move(file)) {
    if (!Open(durability)) {
        m_insert.reset();
        m_db.reset();
    }
}

SqliteEventStore::~SqliteEventStore() = default;

bool SqliteEventStore::Open(Durability durability) {
    std::error_code ignored;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ignored);

    sqlite3* opened = nullptr;
    int result =
        sqlite3_open_v2(m_file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_db.reset(opened); // a connection that failed to open still has to be closed
    if (result != SQLITE_OK) {
        WarnOnce("opened", m_db ? sqlite3_errmsg(m_db.get()) : sqlite3_errstr(result));
        return false;
    }
    // Another process (a QA script, the uploader) may hold the database for a moment.
    sqlite3_busy_timeout(m_db.get(), 2000);
    const std::string pragmas = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") +
                                (durability == Durability::SurvivesPowerLoss ? "FULL;" : "NORMAL;");
    for (const std::string& sql : {pragmas, std::string(kSchema)}) {
        char* message = nullptr;
        if (sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string detail = message ? message : sqlite3_errmsg(m_db.get());
            sqlite3_free(message);
            WarnOnce("opened", detail);
            return false;
        }
    }
    sqlite3_stmt* insert = nullptr;
    const int prepared = sqlite3_prepare_v3(m_db.get(), "INSERT INTO events (name, params) VALUES (?1, ?2)",
                                            -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    m_insert.reset(insert);
    if (prepared != SQLITE_OK) {
        WarnOnce("opened", sqlite3_errmsg(m_db.get()));
        return false;
    }
    return true;
}

void SqliteEventStore::LogEvent(std::string_view eventName,
                                const std::vector<AnalyticsParameter>& parameters) {
    if (!m_insert) return;
    const std::string params = ParametersText(parameters);
    sqlite3_stmt* insert = m_insert.get();
    sqlite3_bind_text(insert, 1, eventName.data(), static_cast<int>(eventName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, params.data(), static_cast<int>(params.size()), SQLITE_TRANSIENT);
    int result = sqlite3_step(insert);
    if (result != SQLITE_DONE) WarnOnce("written", sqlite3_errmsg(m_db.get()));
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::ReadEvents(std::size_t limit) const {
    return Read(false, limit);
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::ReadUnsentEvents(std::size_t limit) const {
    return Read(true, limit);
}

std::vector<SqliteEventStore::StoredEvent> SqliteEventStore::Read(bool unsentOnly, std::size_t limit) const {
    std::vector<StoredEvent> events;
    if (!m_db) return events;
    const char* sql =
        unsentOnly
            ? "SELECT id, name, params, stored_at, sent FROM events WHERE sent = 0 ORDER BY id LIMIT ?1"
            : "SELECT id, name, params, stored_at, sent FROM events ORDER BY id LIMIT ?1";
    SqlitePtr<sqlite3_stmt> statement = Prepare(sql);
    if (!statement) return events;
    sqlite3_stmt* select = statement.get();
    sqlite3_bind_int64(select, 1, limit == 0 ? -1 : static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(select) == SQLITE_ROW) {
        StoredEvent event;
        event.id = sqlite3_column_int64(select, 0);
        event.name = ColumnText(select, 1);
        event.parameters = ParametersFromText(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
        event.storedAt = ColumnText(select, 3);
        event.sent = sqlite3_column_int(select, 4) != 0;
        events.push_back(std::move(event));
    }
    return events;
}

bool SqliteEventStore::MarkSent(const std::vector<std::int64_t>& ids) {
    if (!m_db) return false;
    SqlitePtr<sqlite3_stmt> update = Prepare("UPDATE events SET sent = 1 WHERE id = ?1");
    if (!update) return false;
    bool ok = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < ids.size(); ++i) {
        sqlite3_bind_int64(update.get(), 1, ids[i]);
        ok = sqlite3_step(update.get()) == SQLITE_DONE;
        sqlite3_reset(update.get());
    }
    update.reset(); // finalized before the transaction ends, as it always was
    if (ok) ok = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

SqlitePtr<sqlite3_stmt> SqliteEventStore::Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(m_db.get(), sql, -1, &statement, nullptr);
    SqlitePtr<sqlite3_stmt> owned(statement); // set only on success, but freed either way
    if (result != SQLITE_OK) return nullptr;
    return owned;
}

void SqliteEventStore::WarnOnce(std::string_view what, std::string_view detail) {
    if (m_warned) return;
    m_warned = true;
    engine::Log::Warning("Analytics event store \"{0}\" cannot be {1}, analytics events are not kept: {2}",
                         m_file.string(), what, detail);
}
