#include "tools/picturebook-events/EventsTool.h"

#include "analytics/SqliteEventStore.h"
#include "analytics/UtcTimestamp.h"
#include "tools/picturebook-events/CollectedEvents.h"
#include "tools/picturebook-events/CsvRow.h"
#include "tools/picturebook-events/EventExport.h"
#include "tools/picturebook-events/ReadingReport.h"
#include "tools/picturebook-events/ReportHtml.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Stores the reader found damaged and kept aside; nothing in them is uploaded.
void PrintKeptAside(const std::filesystem::path& folder, std::ostream& out) {
    for (const auto& file : SqliteEventStore::KeptAsideIn(folder)) {
        std::error_code ec;
        const auto size =
            std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
        out << "kept aside: " << file.filename().string() << ", " << size
            << " bytes: a store found damaged and replaced by a new one; nothing in it is uploaded\n";
    }
}

void PrintStatus(const SqliteEventStore::Status& status, std::ostream& out) {
    out << "stored: " << status.stored << "\n"
        << "unsent: " << status.unsent << "\n"
        << "oldest unsent: " << status.oldestUnsent.value_or("none") << "\n";
    // A store without a delivery attempt prints one line; one whose attempts have all failed
    // prints the latest attempt and then "last success: never".
    if (!status.lastDelivery) {
        out << "last delivery: never\n";
    } else {
        out << "last delivery: " << status.lastDelivery->attemptedAt << ", " << status.lastDelivery->outcome
            << "\n"
            << "last success: "
            << (status.lastDelivery->lastDeliveredAt.empty() ? "never" : status.lastDelivery->lastDeliveredAt)
            << "\n";
    }
    out << "size: " << status.sizeBytes << " bytes\n";
}

enum class ReportFormat { Html, Csv };

struct ReportRequest {
    std::vector<std::filesystem::path> dataFolders;
    std::vector<std::filesystem::path> batches;
    ReportFormat format = ReportFormat::Html;
    std::filesystem::path out;
};

bool WriteFile(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    if (stream) return true;
    err << "picturebook-events: " << file.string() << " cannot be written\n";
    return false;
}

int Report(const ReportRequest& request, std::ostream& out, std::ostream& err) {
    CollectedEvents collected;
    std::vector<std::string> problems;
    for (const auto& folder : request.dataFolders)
        if (auto added = collected.AddDataFolder(folder, problems); !added) {
            err << "picturebook-events: " << added.error() << "\n";
            return 1;
        }
    for (const auto& file : request.batches)
        if (auto added = collected.AddBatches(file, problems); !added) {
            err << "picturebook-events: " << added.error() << "\n";
            return 1;
        }
    for (const std::string& problem : problems)
        err << "picturebook-events: " << problem << "\n";
    collected.Order();
    const auto tables = ReadingReport::Tables(collected.events());

    std::error_code ec;
    if (request.format == ReportFormat::Csv) {
        std::filesystem::create_directories(request.out, ec);
        for (const auto& table : tables) {
            std::ostringstream text;
            CsvRow::Write(table.columns, text);
            for (const auto& row : table.rows)
                CsvRow::Write(row, text);
            if (!WriteFile(request.out / (table.name + ".csv"), text.str(), err)) return 1;
        }
    } else {
        ReportHtml::About about{.events = collected.count(), .repeats = collected.repeats()};
        for (const auto& event : collected.events()) {
            if (about.firstStored.empty() || event.storedAt < about.firstStored)
                about.firstStored = event.storedAt;
            if (event.storedAt > about.lastStored) about.lastStored = event.storedAt;
        }
        std::ostringstream text;
        ReportHtml::Write(tables, about, text);
        if (!WriteFile(request.out, text.str(), err)) return 1;
    }
    out << "report: " << collected.count() << " events (" << collected.repeats() << " repeats dropped), "
        << (tables.front().rows.size()) << " tablets: " << request.out.string() << "\n";
    return 0;
}

} // namespace

int EventsTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CLI::App app("Reads a tablet's analytics event store (analytics.db in its data folder).",
                 "picturebook-events");
    app.require_subcommand(1);
    std::filesystem::path data;
    EventExport::Format format = EventExport::Format::Csv;
    std::optional<std::string> since;
    bool unsentOnly = false;
    bool noHeader = false;
    ReportRequest report;

    CLI::App* exportCommand = app.add_subcommand("export", "every event as a row, to standard output");
    exportCommand->add_option("--data", data, "the data folder")->required()->type_name("DIR");
    exportCommand->add_option("--format", format, "csv or jsonl")
        ->required()
        ->transform(CLI::CheckedTransformer(std::map<std::string, EventExport::Format>{
            {"csv", EventExport::Format::Csv}, {"jsonl", EventExport::Format::JsonLines}}))
        ->type_name("csv|jsonl");
    exportCommand
        ->add_option_function<std::string>(
            "--since",
            [&since](const std::string& text) {
                auto moment = UtcTimestamp::Parse(text);
                if (!moment)
                    throw CLI::ValidationError(
                        "--since needs a UTC date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \"" + text + "\"");
                since = UtcTimestamp::Text(*moment);
            },
            "only events stored at or after this UTC date or date-time")
        ->type_name("DATE");
    exportCommand->add_flag("--unsent", unsentOnly, "only events not yet delivered");
    exportCommand->add_flag("--no-header", noHeader,
                            "CSV without its line of column names, to go on another's");

    CLI::App* statusCommand =
        app.add_subcommand("status", "counts, the oldest unsent event, the last delivery");
    statusCommand->add_option("--data", data, "the data folder")->required()->type_name("DIR");

    CLI::App* reportCommand = app.add_subcommand(
        "report", "what was read, for how long, and what was tapped: tables and charts for educators");
    auto* reportData =
        reportCommand->add_option("--data", report.dataFolders, "a tablet's data folder (any number)")
            ->type_name("DIR");
    auto* reportBatches = reportCommand
                              ->add_option("--batches", report.batches,
                                           "a JSON-lines file of what a collector stored: one batch body or "
                                           "one event a line (any number)")
                              ->type_name("FILE");
    reportCommand
        ->add_option("--format", report.format, "html (one file, the default) or csv (one file a table)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, ReportFormat>{{"html", ReportFormat::Html}, {"csv", ReportFormat::Csv}}))
        ->type_name("html|csv");
    reportCommand->add_option("--out", report.out, "the HTML file, or the folder of the CSV files")
        ->required()
        ->type_name("PATH");
    reportCommand->callback([&] {
        if (reportData->count() == 0 && reportBatches->count() == 0)
            throw CLI::ValidationError("report needs at least one --data DIR or --batches FILE");
    });

    try {
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& fault) {
        // --help (of the tool or a command) prints its text and ends well.
        if (fault.get_exit_code() == 0) return app.exit(fault, out, err);
        err << "picturebook-events: " << fault.what() << "\n";
        return 2;
    }
    if (*reportCommand) return Report(report, out, err);

    const auto file = data / SqliteEventStore::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "picturebook-events: there is no event store " << file.string() << "\n";
        return 1;
    }
    // A tool that reads leaves a damaged store where it is; the reader keeps it aside.
    SqliteEventStore store(file, SqliteEventStore::Durability::SurvivesPowerLoss,
                           SqliteEventStore::IfDamaged::Report);
    if (!store.isOpen() && store.damage()) {
        err << "picturebook-events: the event store " << file.string() << " is damaged (" << *store.damage()
            << "); the reader keeps it aside and starts a new store the next time it starts\n";
        if (*statusCommand) PrintKeptAside(data, out);
        return 1;
    }
    if (!store.isOpen()) {
        err << "picturebook-events: the event store " << file.string() << " cannot be read\n";
        return 1;
    }
    if (*statusCommand) {
        PrintStatus(store.ReadStatus(), out);
        PrintKeptAside(data, out);
    } else
        EventExport::Write(store.Read({.unsentOnly = unsentOnly, .storedSince = since}), format, out,
                           noHeader ? EventExport::Header::Left : EventExport::Header::Written);
    return 0;
}
