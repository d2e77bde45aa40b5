// The picture-book reader: parses the command line and runs the reader.
#include "app/CommandLine.h"
#include "app/ReaderApp.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto commandLine = CommandLine::Parse(arguments);
    if (!commandLine) {
        std::fprintf(stderr, "picturebook: %s\n", commandLine.error().c_str());
        return 2;
    }
    if (commandLine->help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    return StartReader(*commandLine);
}
