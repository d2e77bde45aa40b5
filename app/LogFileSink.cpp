#include "app/LogFileSink.h"

LogFileSink::LogFileSink(const std::filesystem::path& file) : m_file(std::fopen(file.c_str(), "w")) {}

LogFileSink::~LogFileSink() {
    if (m_file) std::fclose(m_file);
}

void LogFileSink::Write(engine::LogLevel level, std::string_view text) {
    std::string_view name = engine::LogLevelName(level);
    // Debug lines are for the file only: a library's own noise stays off the terminal.
    std::FILE* terminal = level == engine::LogLevel::Debug ? nullptr : stderr;
    for (std::FILE* out : {m_file, terminal}) {
        if (!out) continue;
        std::fprintf(out, "%.*s\t%.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
        // Lines must reach the file even if the program is killed.
        std::fflush(out);
    }
}
