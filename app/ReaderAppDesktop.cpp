// The desktop's loop runs until the run ends (ReaderAppBrowser.cpp is a browser's).
#include "app/ReaderApp.h"

int StartReader(const CommandLine& commandLine) {
    return RunReader(commandLine);
}
