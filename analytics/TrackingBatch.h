#pragma once

#include "analytics/SqliteEventStore.h"

#include <string>
#include <vector>

// The body of one upload in the batch HTTP tracking format that event pipelines ingest:
//   {"batch":[{"type":"track","event":"IN_APP_TOUCH","messageId":"…","anonymousId":"5001",
//              "timestamp":"2026-12-23T15:46:20.123Z","properties":{"TABLET_ID":5001,…}}, …],
//    "sentAt":"2026-12-23T15:46:21.004Z"}
// Each parameter is a property with its value's own JSON kind; the tablet id is the anonymous id.
class TrackingBatch {
public:
    TrackingBatch() = delete;

    static std::string Body(const std::vector<SqliteEventStore::StoredEvent>& events,
                            const std::string& sentAt);
};
