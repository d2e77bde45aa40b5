// The command line: the input's NUL-separated parts are the arguments after the program name.
#include "app/CommandLine.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>
#include <vector>

PICTUREBOOK_FUZZ_TARGET(CommandLine) {
    fuzz::Quiet();
    std::vector<std::string> arguments(1);
    for (char c : fuzz::TextOf(data, size)) {
        if (c == '\0')
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    if (size == 0) arguments.clear();
    auto line = CommandLine::Parse(arguments);
    if (!line && line.error().empty()) __builtin_trap(); // bad arguments always get a reason
    return 0;
}
