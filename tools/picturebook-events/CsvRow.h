#pragma once

#include <ostream>
#include <string>
#include <vector>

// One row of an RFC 4180 table: every field quoted, the row ended with CR LF.
class CsvRow {
public:
    CsvRow() = delete;

    static void Write(const std::vector<std::string>& fields, std::ostream& out);
};
