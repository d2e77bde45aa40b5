#include "tools/picturebook-events/ReportHtml.h"

#include "tools/picturebook-events/ReportAssets.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

namespace {

using Table = ReadingReport::Table;
using nlohmann::ordered_json;

// How a table is drawn: the column along the bars, the one they measure, and the one that splits
// them into stacked series, if any.
struct ChartKind {
    const char* category;
    const char* value;
    const char* series = nullptr;
    const char* categoryTitle = "";
    const char* valueTitle = "";
    bool horizontal = false;
    std::size_t limit = 0; // the first rows only; 0: all
};

const std::map<std::string, ChartKind, std::less<>> kCharts = {
    {"summary", {"tablet_id", "seconds_read", nullptr, "tablet", "seconds read"}},
    {"sessions_by_day", {"day", "readings", nullptr, "day", "readings"}},
    {"page_time", {"page", "seconds", nullptr, "page (from 0)", "seconds read"}},
    {"readings", {"started", "pages_reached", nullptr, "reading started", "pages reached"}},
    {"words", {"word", "taps", nullptr, "word", "taps", true, 15}},
    {"pictures", {"page", "touches", "picture", "page (from 0)", "touches"}},
};

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A count or seconds, as the tables write them: right-aligned.
bool IsNumber(const std::string& text) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0 || text.empty()) return false;
    return digits == std::string::npos ||
           (text[digits] == '.' && text.find_first_not_of("0123456789", digits + 1) == std::string::npos);
}

ordered_json Number(const std::string& text) {
    if (text.find('.') != std::string::npos) return std::stod(text);
    return std::stoll(text);
}

std::size_t Column(const Table& table, std::string_view name) {
    return static_cast<std::size_t>(std::find(table.columns.begin(), table.columns.end(), name) -
                                    table.columns.begin());
}

// The chart of some rows of a table, as report.js draws it.
ordered_json Chart(const Table& table, const std::vector<const std::vector<std::string>*>& rows,
                   const ChartKind& kind) {
    const std::size_t category = Column(table, kind.category), value = Column(table, kind.value);
    const std::size_t count = kind.limit ? std::min(kind.limit, rows.size()) : rows.size();
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& row = *rows[i];
        if (std::find(labels.begin(), labels.end(), row[category]) == labels.end())
            labels.push_back(row[category]);
        const std::string name = kind.series ? row[Column(table, kind.series)] : kind.valueTitle;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (kind.series) std::sort(names.begin(), names.end());
    bool whole = true;
    for (std::size_t i = 0; i < count; ++i)
        whole = whole && (*rows[i])[value].find('.') == std::string::npos;
    ordered_json series = ordered_json::array();
    for (const std::string& name : names) {
        ordered_json values = ordered_json::array();
        for (const std::string& label : labels) {
            ordered_json total = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const auto& row = *rows[i];
                if (row[category] == label && (!kind.series || row[Column(table, kind.series)] == name))
                    total = Number(row[value]);
            }
            values.push_back(total);
        }
        series.push_back({{"label", name}, {"values", std::move(values)}});
    }
    ordered_json chart = {{"table", table.name},
                          {"category", kind.category},
                          {"value", kind.value},
                          {"series", std::move(series)},
                          {"labels", labels},
                          {"categoryTitle", kind.categoryTitle},
                          {"valueTitle", kind.valueTitle},
                          {"stacked", kind.series != nullptr},
                          {"whole", whole},
                          {"horizontal", kind.horizontal}};
    if (kind.series) chart["seriesColumn"] = kind.series;
    if (kind.limit) chart["limit"] = kind.limit;
    return chart;
}

class Writer {
public:
    Writer(std::ostream& out) : m_out(out) {}

    // A part: its title, its chart and its table, of the columns after `from`.
    void Part(const Table& table, const std::vector<const std::vector<std::string>*>& rows,
              std::size_t from) {
        m_out << "<div class=\"part\"><h4>" << Escaped(table.title) << "</h4>\n";
        if (rows.empty()) {
            m_out << "<p>none</p></div>\n";
            return;
        }
        const std::string id = "chart" + std::to_string(m_charts.size());
        m_charts[id] = Chart(table, rows, kCharts.at(table.name));
        m_out << "<div class=\"chart\"><canvas data-chart=\"" << id << "\" role=\"img\" aria-label=\""
              << Escaped(table.title) << "\"></canvas></div>\n";
        m_out << "<details open><summary>" << rows.size() << (rows.size() == 1 ? " row" : " rows")
              << "</summary><table data-table=\"" << Escaped(table.name) << "\"><thead><tr>";
        for (std::size_t c = from; c < table.columns.size(); ++c)
            m_out << "<th>" << Escaped(table.columns[c]) << "</th>";
        m_out << "</tr></thead><tbody>\n";
        for (const auto* row : rows) {
            m_out << "<tr>";
            for (std::size_t c = from; c < row->size(); ++c)
                m_out << (IsNumber((*row)[c]) ? "<td class=\"number\">" : "<td>") << Escaped((*row)[c])
                      << "</td>";
            m_out << "</tr>\n";
        }
        m_out << "</tbody></table></details></div>\n";
    }

    const ordered_json& charts() const { return m_charts; }

private:
    std::ostream& m_out;
    ordered_json m_charts = ordered_json::object();
};

} // namespace

void ReportHtml::Write(const std::vector<Table>& tables, const About& about, std::ostream& out) {
    const Table* summary = nullptr;
    for (const Table& table : tables)
        if (table.keyColumns == 1) summary = &table;
    std::set<std::string> tablets;
    std::map<std::string, std::set<std::pair<std::string, std::string>>> editions;
    for (const Table& table : tables)
        for (const auto& row : table.rows) {
            tablets.insert(row[0]);
            if (table.keyColumns == 3) editions[row[0]].insert({row[1], row[2]});
        }
    // Tablets by number, as the summary has them.
    std::vector<std::string> order;
    if (summary)
        for (const auto& row : summary->rows)
            order.push_back(row[0]);
    for (const std::string& tablet : tablets)
        if (std::find(order.begin(), order.end(), tablet) == order.end()) order.push_back(tablet);

    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Reading report</title>\n<style>\n"
        << ReportAssets::Style() << "</style>\n</head>\n<body>\n<h1>Reading report</h1>\n<p class=\"about\">"
        << about.events << (about.events == 1 ? " event" : " events") << " from " << order.size()
        << (order.size() == 1 ? " tablet" : " tablets");
    if (!about.firstStored.empty())
        out << ", stored from " << Escaped(about.firstStored) << " to " << Escaped(about.lastStored)
            << " (UTC)";
    out << "; " << about.repeats << (about.repeats == 1 ? " repeat" : " repeats")
        << " dropped. Counted as docs/analytics.md says under \"Reading reports\"; pages are numbered from "
           "0, "
           "as SECTION_ID.</p>\n";

    Writer writer(out);
    if (summary) {
        out << "<section class=\"summary\">\n<h2>" << Escaped(summary->title) << "</h2>\n";
        std::vector<const std::vector<std::string>*> rows;
        for (const auto& row : summary->rows)
            rows.push_back(&row);
        writer.Part(*summary, rows, 0);
        out << "</section>\n";
    }
    out << "<nav>\n";
    std::size_t anchor = 0;
    for (const std::string& tablet : order) {
        out << "<div>Tablet " << Escaped(tablet) << ":";
        for (const auto& [book, language] : editions[tablet])
            out << " <a href=\"#edition-" << anchor++ << "\">" << Escaped(book)
                << (language.empty() ? "" : " · " + Escaped(language)) << "</a>";
        out << "</div>\n";
    }
    out << "</nav>\n";
    anchor = 0;
    for (const std::string& tablet : order) {
        out << "<section class=\"tablet\" data-tablet=\"" << Escaped(tablet) << "\">\n<h2>Tablet "
            << Escaped(tablet) << "</h2>\n";
        for (const auto& [book, language] : editions[tablet]) {
            out << "<section class=\"edition\" id=\"edition-" << anchor++ << "\" data-tablet=\""
                << Escaped(tablet) << "\" data-book=\"" << Escaped(book) << "\" data-language=\""
                << Escaped(language) << "\">\n<h3>" << Escaped(book)
                << (language.empty() ? "" : " · " + Escaped(language)) << "</h3>\n<div class=\"parts\">\n";
            for (const Table& table : tables) {
                if (table.keyColumns != 3) continue;
                std::vector<const std::vector<std::string>*> rows;
                for (const auto& row : table.rows)
                    if (row[0] == tablet && row[1] == book && row[2] == language) rows.push_back(&row);
                writer.Part(table, rows, table.keyColumns);
            }
            out << "</div>\n</section>\n";
        }
        out << "</section>\n";
    }
    // "</" cannot stand inside a script element; JSON reads "<\/" as "</".
    std::string data = ordered_json({{"charts", writer.charts()}})
                           .dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    for (std::size_t at = 0; (at = data.find("</", at)) != std::string::npos; at += 3)
        data.replace(at, 2, "<\\/");
    out << "<p class=\"about\">Made by picturebook-events report. The charts are drawn by Chart.js (MIT "
           "licence), "
           "inside this file.</p>\n<script>\n"
        << ReportAssets::ChartLibrary()
        << "\n</script>\n<script type=\"application/json\" id=\"report-data\">" << data
        << "</script>\n<script>\n"
        << ReportAssets::Drawing() << "</script>\n</body>\n</html>\n";
}
