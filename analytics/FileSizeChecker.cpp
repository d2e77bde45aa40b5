/*
 * Publishes a named action that compares the usage log's size with a limit and logs a warning when
 * it is larger; a size exactly at the limit passes.
 */
#include "analytics/FileSizeChecker.h"

#include "analytics/DataCollection.h"
#include "engine/log/Log.h"

FileSizeChecker::FileSizeChecker() {
    Publish("CheckAndReduceFileSize", [this] { CheckAndReduceFileSize(); });
}

void FileSizeChecker::CheckAndReduceFileSize() {
    const std::int64_t size = DataCollection::CheckSize();
    if (size > size10MB)
        engine::Log::Warning("The usage log is {0} bytes, over its limit of {1} bytes",
                             static_cast<long long>(size), static_cast<long long>(size10MB));
}
