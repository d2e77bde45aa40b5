#pragma once

#include "engine/log/Log.h"

#include <string_view>

// While it lives, log lines go nowhere: a benchmark's pages log what they miss on every round.
class QuietLog : public engine::LogSink {
public:
    QuietLog() { engine::Log::PushSink(this); }
    ~QuietLog() override { engine::Log::PopSink(this); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    void Write(engine::LogLevel, std::string_view) override {}
};
