#pragma once

#include "app/CommandLine.h"

// Runs the reader as the command line asks, until it ends: 0 on a normal end, 1 when a run failed.
int RunReader(const CommandLine& commandLine);

// The program's entry: RunReader, except in a browser's window, where the page drives the loop one
// frame per display frame: the run is started and this returns at once (0, or the status of a run
// that cannot start); the run ends itself when it is over.
int StartReader(const CommandLine& commandLine);
