#pragma once

#include "analytics/SqliteEventStore.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Stored events as a table for people and spreadsheets: one row per event, in one fixed column
// order, so that the tables of several tablets concatenate: the record columns, then every
// parameter of the event catalogue in its order, then any other parameter names sorted. A
// parameter an event does not have is an empty cell (CSV) or left out (JSON lines). Values keep
// their kinds in JSON lines; in CSV every field is quoted.
class EventExport {
public:
    enum class Format { Csv, JsonLines };
    // Whether a CSV table starts with its column names; without them it goes on another's.
    enum class Header { Written, Left };

    EventExport() = delete;

    // event, tablet_id, message_id, stored_at, sent, sent_at, book, language.
    static const std::vector<std::string>& RecordColumns();
    // The parameters of the event catalogue in docs/analytics.md, in its order.
    static const std::vector<std::string>& CatalogueParameters();

    static void Write(const std::vector<SqliteEventStore::StoredEvent>& events, Format format,
                      std::ostream& out, Header header = Header::Written);
};
