#pragma once

#include <string_view>

// The texts a reading report carries inside it, so that it needs no network to be read: Chart.js
// as Debian ships it (libjs-chart.js), and the report's own drawing script and style
// (report/report.js, report/report.css). The build compiles them in from their files.
class ReportAssets {
public:
    ReportAssets() = delete;

    static std::string_view ChartLibrary();
    static std::string_view Drawing();
    static std::string_view Style();
};
