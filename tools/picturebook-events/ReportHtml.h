#pragma once

#include "tools/picturebook-events/ReadingReport.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// A reading report as one HTML file that needs nothing else to be read, without a network: the
// summary across tablets, then for every tablet and book edition a part per table, each with its
// chart and its table. Chart.js and the drawing script are inside the file; every chart's numbers
// are those of the table beside it, which are the CSV tables' (report-data names, for each
// chart, the table and columns it shows).
class ReportHtml {
public:
    struct About {
        std::size_t events = 0;
        std::size_t repeats = 0;
        std::string firstStored, lastStored; // UTC
    };

    ReportHtml() = delete;

    static void Write(const std::vector<ReadingReport::Table>& tables, const About& about, std::ostream& out);
};
