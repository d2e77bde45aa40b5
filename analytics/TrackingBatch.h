#pragma once

#include "analytics/SqliteEventStore.h"

#include <string>
#include <vector>

// The body of one upload in the batch HTTP tracking format that event pipelines ingest:
//   {"batch":[{"type":"track","event":"IN_APP_TOUCH","messageId":"…","anonymousId":"5001",
//              "timestamp":"2026-12-23T15:46:20.123Z",
//              "context":{"library":{"name":"picturebook","version":"0.1.0"},"book":"kiki_en",
//                         "language":"English"},
//              "properties":{"TABLET_ID":5001,…}}, …],
//    "sentAt":"2026-12-23T15:46:21.004Z"}
// Each parameter is a property with its value's own JSON kind; the tablet id is the anonymous id.
// The book edition travels in the context, never among the properties, which are the event's
// parameters as they were sent; an event without one (the shelf's) has no book or language there.
class TrackingBatch {
public:
    TrackingBatch() = delete;

    // The library that sends, as the format's context names it.
    static constexpr const char* kLibraryName = "picturebook";
    static const char* LibraryVersion();

    static std::string Body(const std::vector<SqliteEventStore::StoredEvent>& events,
                            const std::string& sentAt);
};
