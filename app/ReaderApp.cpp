#include "app/ReaderApp.h"

#include "app/ReaderRun.h"

int RunReader(const CommandLine& commandLine) {
    auto started = ReaderRun::Start(commandLine);
    if (const int* status = std::get_if<int>(&started)) return *status;
    const auto& run = std::get<std::unique_ptr<ReaderRun>>(started);
    while (run->running())
        run->Step();
    return run->exitStatus();
}
