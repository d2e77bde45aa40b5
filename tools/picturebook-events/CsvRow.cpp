#include "tools/picturebook-events/CsvRow.h"

#include <csv.h>

void CsvRow::Write(const std::vector<std::string>& fields, std::ostream& out) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string quoted(fields[i].size() * 2 + 2, '\0');
        quoted.resize(csv_write(quoted.data(), quoted.size(), fields[i].data(), fields[i].size()));
        if (i) line += ',';
        line += quoted;
    }
    out << line << "\r\n";
}
