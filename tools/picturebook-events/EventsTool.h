#pragma once

#include <ostream>
#include <string>
#include <vector>

// The picturebook-events command line:
//   picturebook-events export --data DIR --format csv|jsonl [--since DATE] [--unsent]
//   picturebook-events status --data DIR
// Exit status 0, 1 when the store cannot be read, 2 on bad arguments.
class EventsTool {
public:
    EventsTool() = delete;

    // `arguments` come after the program name.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};
