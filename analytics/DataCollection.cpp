#include "analytics/DataCollection.h"

#include "analytics/FileSizeChecker.h"
#include "analytics/IOHelper.h"
#include "engine/assets/BoundedJson.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/RegularFile.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Both the content of a new file and the fallback in memory, so a log that could not be created
// starts in the same shape as one that was.
constexpr const char* kInitialText = R"({"tabletID": {} })";

// The persistent data folder of the running engine; the static operations have no object to ask.
std::optional<std::string> CurrentDataFolder() {
    if (engine::Engine* current = engine::Engine::Current()) return current->paths().persistentData.string();
    engine::Log::Error("DataCollection: no engine is running, so the usage log has no folder");
    return std::nullopt;
}

bool WriteLogFile(const std::string& file, const std::string& text) {
    std::string error;
    if (engine::WriteFileAtomically(file, text, &error)) return true;
    engine::Log::Error(
        "DataCollection: the usage log cannot be written ({0}); {1} keeps its previous content", error, file);
    return false;
}

// The member `key` of `parent`, added as `empty` when missing. Null (logged) when the file held
// something else there, so that a record never replaces what is already in the log.
ordered_json* MemberOfKind(ordered_json& parent, const std::string& key, ordered_json empty) {
    // `parent` must be an object. `empty` is both the default value and the expected kind, so a
    // member holding JSON null counts as a mismatch.
    auto it = parent.find(key);
    // An ordered_json object keeps its members in a vector, so adding one can move its siblings.
    // Do not hold pointers to other members of `parent` across this call.
    if (it == parent.end()) return &(parent[key] = std::move(empty));
    if (it->type() != empty.type()) {
        engine::Log::Error("DataCollection: \"{0}\" in the usage log is not {1}; the record is dropped", key,
                           empty.is_array() ? "an array" : "an object");
        return nullptr;
    }
    return &*it;
}

// True when arrays and objects in `node` nest deeper than a parsed log may: writing walks the
// tree one call per level. Asked without recursion, so any tree can be asked about.
bool NestsTooDeep(const ordered_json& node) {
    // The root has depth 1 and scalars do not count. With a limit of 2, {"a":{"b":1}} passes,
    // while {"a":{"b":[]}} is too deep because the empty array sits at depth 3.
    std::vector<std::pair<const ordered_json*, int>> open{{&node, 1}};
    while (!open.empty()) {
        // Copied, not referenced, because pop_back destroys the entry.
        const auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        if (depth > engine::ContentLimits::kMaxJsonDepth) return true;
        for (const auto& member : *value)
            open.emplace_back(&member, depth + 1);
    }
    return false;
}

} // namespace

void DataCollection::RegisterTypes() {
    engine::ComponentRegistry::Register<DataCollection>("DataCollection");
    engine::ComponentRegistry::Register<FileSizeChecker>("FileSizeChecker");
}

void DataCollection::Awake() {
    LoadLocalJSON();
}

std::string DataCollection::LogFileIn(const std::string& folder) {
    return folder + "/JSONData.json";
}

void DataCollection::LoadLocalJSON() {
    const std::string file = LogFileIn(engine().paths().persistentData.string());
    path() = file;
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    if (!existed) AddFile();

    // A folder, a named pipe or a device in its place is refused without being read.
    auto text = engine::ReadRegularFile(file);
    std::string problem = text.error();
    if (text) {
        try {
            ordered_json document = engine::BoundedJson::Parse<ordered_json>(*text);
            // The log is an object of books under "tabletID"; anything else cannot take records.
            auto books = document.is_object() ? document.find("tabletID") : document.end();
            if (!document.is_object())
                problem = "it is not a JSON object";
            else if (books != document.end() && !books->is_object())
                problem = "its \"tabletID\" is not an object";
            else {
                dataNode() = std::move(document);
                return;
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }

    if (existed) {
        // Never overwrite a log we could not read: it may still hold a child's records.
        auto aside = engine::KeepAside(file);
        engine::Log::Warning(
            "DataCollection: the usage log {0} is damaged ({1}); a fresh log is started, the old "
            "file is kept as {2}",
            file, problem, aside ? aside->string() : std::string("(it could not be moved)"));
        if (aside) AddFile();
    }
    // A log that could not be created (already reported) still records into memory this run.
    dataNode() = ordered_json::parse(kInitialText);
}

// Leaves dataNode alone: after a direct call the memory still holds the old records, and the next
// save writes them back.
void DataCollection::AddFile() {
    const std::string folder = engine().paths().persistentData.string();
    IOHelper::CreateDirectoryIfNotPresent(folder);
    WriteLogFile(LogFileIn(folder), kInitialText);
}

void DataCollection::AddNewBook(const std::string& name) {
    appID() = name;
    if (!dataNode()) {
        engine::Log::Error("DataCollection: the usage log is not loaded");
        return;
    }
    if (ordered_json* books = MemberOfKind(*dataNode(), "tabletID", ordered_json::object()))
        MemberOfKind(*books, name, ordered_json::object());
}

void DataCollection::AddNewSection(const std::string& appID, const std::string& sectionID) {
    secID() = sectionID;
    if (!dataNode()) {
        engine::Log::Error("DataCollection: the usage log is not loaded");
        return;
    }
    ordered_json* books = MemberOfKind(*dataNode(), "tabletID", ordered_json::object());
    ordered_json* book = books ? MemberOfKind(*books, appID, ordered_json::object()) : nullptr;
    if (book) MemberOfKind(*book, sectionID, ordered_json::object());
}

ordered_json* DataCollection::CurrentSectionArray(const char* kind) {
    if (!dataNode()) {
        engine::Log::Error("DataCollection: the usage log is not loaded");
        return nullptr;
    }
    if (!appID() || !secID()) {
        engine::Log::Error(
            "DataCollection: no current book and section; call AddNewBook and AddNewSection first");
        return nullptr;
    }
    ordered_json* node = MemberOfKind(*dataNode(), "tabletID", ordered_json::object());
    if (node) node = MemberOfKind(*node, *appID(), ordered_json::object());
    if (node) node = MemberOfKind(*node, *secID(), ordered_json::object());
    if (node) node = MemberOfKind(*node, kind, ordered_json::array());
    return node;
}

std::int64_t DataCollection::CheckSize() {
    auto folder = CurrentDataFolder();
    if (!folder) return -1;
    const std::string file = LogFileIn(*folder);
    std::error_code ec;
    // Measures the file and not the document in memory, so responses still waiting for a write are
    // not counted. A missing file arrives as an error code here, not as an exception.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        engine::Log::Warning("DataCollection: the size of {0} cannot be read: {1}", file, ec.message());
        return -1;
    }
    return static_cast<std::int64_t>(size);
}

void DataCollection::AddInSectionData(const std::string& inTime, const std::string& timeSpent) {
    if (!dataNode() || !appID() || !secID()) {
        CurrentSectionArray("IN_APP_SECTION"); // reports what is missing
        return;
    }
    ordered_json record = ordered_json::object();
    record["inTime"] = inTime;
    record["timeSpent"] = timeSpent;
    engine::Log::Info("tablet: {0}{1}", *appID(), *secID());
    ordered_json* records = CurrentSectionArray("IN_APP_SECTION");
    if (!records) return;
    records->push_back(std::move(record));
    SaveLocalJSON(*dataNode());
}

void DataCollection::AddInTouchData(const std::string& label, const std::string& time) {
    ordered_json* records = CurrentSectionArray("IN_APP_TOUCH");
    if (!records) return;
    ordered_json record = ordered_json::object();
    record["time"] = time;
    record["label"] = label;
    records->push_back(std::move(record));
    SaveLocalJSON(*dataNode());
}

void DataCollection::AddInResponseData(const std::string& selection, const std::string& answer,
                                       const std::vector<std::string>& foilList,
                                       const std::string& timeElapsed) {
    ordered_json* records = CurrentSectionArray("IN_APP_RESPONSE");
    if (!records) return;
    ordered_json record = ordered_json::object();
    record["selection"] = selection;
    record["answer"] = answer;
    record["timeTaken"] = timeElapsed;
    // Set even for an empty list, so a response record has a "foil" member either way. The
    // reference points into the record, so add no other member before the loop is done.
    ordered_json& foil = record["foil"] = ordered_json::array();
    for (const std::string& wrong : foilList)
        foil.push_back(wrong);
    // No save follows. The record reaches the file with the next section or touch record or a
    // direct SaveLocalJSON; a LoadLocalJSON before that drops it.
    records->push_back(std::move(record));
}

// Writes what it is given and does not touch dataNode, so saving some other document leaves file
// and memory different until the next save or load.
bool DataCollection::SaveLocalJSON(const ordered_json& node) {
    auto folder = CurrentDataFolder();
    if (!folder) return false;
    if (NestsTooDeep(node)) {
        engine::Log::Error("DataCollection: the usage log is not written: its arrays and objects are nested "
                           "deeper than the limit of {0} levels",
                           engine::ContentLimits::kMaxJsonDepth);
        return false;
    }
    // Text that is not valid UTF-8 is written with replacement characters rather than failing the
    // whole write.
    return WriteLogFile(LogFileIn(*folder),
                        node.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

std::optional<std::string> DataCollection::GetPath() {
    return path();
}

const ordered_json* DataCollection::GetDataNode() {
    return dataNode() ? &*dataNode() : nullptr;
}
