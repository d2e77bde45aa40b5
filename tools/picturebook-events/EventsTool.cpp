#include "tools/picturebook-events/EventsTool.h"

#include "analytics/SqliteEventStore.h"
#include "analytics/UtcTimestamp.h"
#include "tools/picturebook-events/EventExport.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <map>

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

} // namespace

int EventsTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CLI::App app("Reads a tablet's analytics event store (analytics.db in its data folder).",
                 "picturebook-events");
    app.require_subcommand(1);
    std::filesystem::path data;
    EventExport::Format format = EventExport::Format::Csv;
    std::optional<std::string> since;
    bool unsentOnly = false;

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

    CLI::App* statusCommand =
        app.add_subcommand("status", "counts, the oldest unsent event, the last delivery");
    statusCommand->add_option("--data", data, "the data folder")->required()->type_name("DIR");

    try {
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& fault) {
        // --help (of the tool or a command) prints its text and ends well.
        if (fault.get_exit_code() == 0) return app.exit(fault, out, err);
        err << "picturebook-events: " << fault.what() << "\n";
        return 2;
    }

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
        EventExport::Write(store.Read({.unsentOnly = unsentOnly, .storedSince = since}), format, out);
    return 0;
}
