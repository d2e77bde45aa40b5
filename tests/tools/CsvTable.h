#pragma once

// An RFC 4180 table read back with libcsv, strictly, as a spreadsheet would: for the tests of
// picturebook-events' CSV.

#include <csv.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

using CsvRows = std::vector<std::vector<std::string>>;

inline CsvRows ReadCsv(const std::string& text) {
    struct Reading {
        CsvRows rows;
        std::vector<std::string> row;
    } reading;
    csv_parser parser;
    csv_init(&parser, CSV_STRICT);
    auto field = [](void* data, std::size_t size, void* into) {
        static_cast<Reading*>(into)->row.emplace_back(static_cast<const char*>(data), size);
    };
    auto end = [](int, void* into) {
        auto* r = static_cast<Reading*>(into);
        r->rows.push_back(std::move(r->row));
        r->row.clear();
    };
    EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, end, &reading), text.size())
        << csv_strerror(csv_error(&parser));
    csv_fini(&parser, field, end, &reading);
    csv_free(&parser);
    return reading.rows;
}

} // namespace testsupport
