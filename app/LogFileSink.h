#pragma once

#include "engine/log/Log.h"

#include <cstdio>
#include <filesystem>

// Writes every log line to a file as "level<TAB>text" and passes it on to standard error, except
// debug lines, which only the file keeps.
class LogFileSink final : public engine::LogSink {
public:
    explicit LogFileSink(const std::filesystem::path& file);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    bool opened() const { return m_file != nullptr; }
    void Write(engine::LogLevel level, std::string_view text) override;

private:
    std::FILE* m_file = nullptr;
};
