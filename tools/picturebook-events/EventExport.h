#pragma once

#include "analytics/SqliteEventStore.h"

#include <ostream>
#include <string_view>
#include <vector>

// Stored events as a table for people and spreadsheets: one row per event, the columns event,
// tablet_id, message_id, stored_at, sent, sent_at, then one per parameter name, in the order the
// names first appear. A parameter an event does not have is an empty cell (CSV) or left out (JSON
// lines). Values keep their kinds in JSON lines; in CSV every field is quoted.
class EventExport {
public:
    enum class Format { Csv, JsonLines };

    EventExport() = delete;

    static void Write(const std::vector<SqliteEventStore::StoredEvent>& events, Format format,
                      std::ostream& out);
};
