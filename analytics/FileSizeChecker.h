#pragma once

#include "engine/core/Component.h"

#include <cstdint>

// Watches the size of the usage log against a limit.
class FileSizeChecker : public engine::Component {
public:
    FileSizeChecker();

    // Reads the log's size; over the limit it warns. Nothing is trimmed: no rule says which
    // records could go, and dropping a child's records on a guess would lose data.
    void CheckAndReduceFileSize();

    std::int64_t size10MB = 10485760;
};
