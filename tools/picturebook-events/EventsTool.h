#pragma once

#include <ostream>
#include <string>
#include <vector>

// The picturebook-events command line:
//   picturebook-events export --data DIR --format csv|jsonl [--since DATE] [--unsent] [--no-header]
//   picturebook-events status --data DIR
//   picturebook-events report [--data DIR ...] [--batches FILE ...] [--format html|csv] --out PATH
// Exit status 0, 1 when a store or a file cannot be read or written, 2 on bad arguments.
class EventsTool {
public:
    EventsTool() = delete;

    // `arguments` come after the program name.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};
