#pragma once

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

// Every scene the program knows, by name or path.
void RegisterReaderScenes(engine::Engine& engine);

// Runs the reader as the command line asks: 0 on a normal end, 1 when a run failed.
int RunReader(const CommandLine& commandLine);
