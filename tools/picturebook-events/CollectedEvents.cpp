#include "tools/picturebook-events/CollectedEvents.h"

#include "analytics/SqliteEventStore.h"
#include "engine/storage/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using nlohmann::ordered_json;

// Problems told one by one at most; the rest are counted.
constexpr std::size_t kProblemLines = 20;

std::string TextIn(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// One track event as the tracking format has it; none for anything else.
std::optional<CollectedEvents::Event> FromTrack(const ordered_json& entry) {
    if (!entry.is_object() || TextIn(entry, "type") != "track" || TextIn(entry, "event").empty())
        return std::nullopt;
    CollectedEvents::Event event;
    event.name = TextIn(entry, "event");
    event.messageId = TextIn(entry, "messageId");
    event.storedAt = TextIn(entry, "timestamp");
    if (const auto context = entry.find("context"); context != entry.end() && context->is_object())
        event.context = {.book = TextIn(*context, "book"), .language = TextIn(*context, "language")};
    if (const auto properties = entry.find("properties");
        properties != entry.end() && properties->is_object())
        for (const auto& [name, value] : properties->items()) {
            if (value.is_number_integer())
                event.parameters.emplace_back(name, value.get<std::int64_t>());
            else if (value.is_number())
                event.parameters.emplace_back(name, value.get<double>());
            else if (value.is_string())
                event.parameters.emplace_back(name, value.get<std::string>());
        }
    const std::string anonymous = TextIn(entry, "anonymousId");
    std::int64_t tablet = 0;
    const auto [end, error] = std::from_chars(anonymous.data(), anonymous.data() + anonymous.size(), tablet);
    if (error == std::errc() && end == anonymous.data() + anonymous.size())
        event.tabletId = tablet;
    else
        event.tabletId = event.Integer("TABLET_ID").value_or(0);
    return event;
}

// Reads `fd` line by line, without keeping more than `longest` bytes of any line: a longer one is
// handed on cut, with `whole` false.
template <typename OnLine> bool ReadLines(int fd, std::size_t longest, OnLine onLine) {
    std::string line;
    bool cut = false;
    std::size_t number = 0;
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) return false;
        if (got == 0) break;
        for (std::string_view rest(block, static_cast<std::size_t>(got)); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::string_view part = rest.substr(0, end);
            if (line.size() + part.size() > longest)
                cut = true;
            else if (!cut)
                line.append(part);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
            if (!onLine(++number, line, !cut)) return true;
            line.clear();
            cut = false;
        }
    }
    if (!line.empty() || cut) onLine(++number, line, !cut);
    return true;
}

} // namespace

const AnalyticsParameter::Value* CollectedEvents::Event::Find(std::string_view parameter) const {
    for (const auto& p : parameters)
        if (p.name == parameter) return &p.value;
    return nullptr;
}

std::optional<std::int64_t> CollectedEvents::Event::Integer(std::string_view parameter) const {
    const auto* value = Find(parameter);
    const auto* integer = value ? std::get_if<std::int64_t>(value) : nullptr;
    return integer ? std::optional(*integer) : std::nullopt;
}

std::string CollectedEvents::Event::Text(std::string_view parameter) const {
    const auto* value = Find(parameter);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

std::optional<double> CollectedEvents::Event::Number(std::string_view parameter) const {
    const auto* value = Find(parameter);
    if (!value) return std::nullopt;
    if (const auto* real = std::get_if<double>(value)) return *real;
    if (const auto* integer = std::get_if<std::int64_t>(value)) return static_cast<double>(*integer);
    return std::nullopt;
}

bool CollectedEvents::Add(Event event) {
    if (m_events.size() >= kMostEvents) return false;
    // Events without a message id cannot be told to be repeats, so all of them are kept.
    if (!event.messageId.empty() && !m_messageIds.insert(event.messageId).second) {
        ++m_repeats;
        return true;
    }
    m_events.push_back(std::move(event));
    return true;
}

void CollectedEvents::SayFull(const std::filesystem::path& source, std::vector<std::string>& problems) const {
    problems.push_back(source.string() + ": more than " + std::to_string(kMostEvents) +
                       " events in all, the most a report reads; the rest of this source is left out");
}

engine::Result<void> CollectedEvents::AddDataFolder(const std::filesystem::path& dataFolder,
                                                    std::vector<std::string>& problems) {
    const auto file = dataFolder / SqliteEventStore::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return engine::Failure{"there is no event store " + file.string()};
    // A tool that reads leaves a damaged store where it is; the reader keeps it aside.
    SqliteEventStore store(file, SqliteEventStore::Durability::SurvivesPowerLoss,
                           SqliteEventStore::IfDamaged::Report);
    if (!store.isOpen())
        return engine::Failure{
            "the event store " + file.string() +
            (store.damage() ? " is damaged (" + *store.damage() + ")" : " cannot be read")};
    for (auto& stored : store.ReadEvents()) {
        if (!Add({.messageId = std::move(stored.messageId),
                  .name = std::move(stored.name),
                  .tabletId = stored.tabletId,
                  .storedAt = std::move(stored.storedAt),
                  .context = std::move(stored.context),
                  .parameters = std::move(stored.parameters)})) {
            SayFull(file, problems);
            break;
        }
    }
    return {};
}

engine::Result<void> CollectedEvents::AddBatches(const std::filesystem::path& file,
                                                 std::vector<std::string>& problems) {
    auto fd = engine::OpenRegularFileDescriptor(file, O_RDONLY);
    if (!fd) return engine::Failure{file.string() + " cannot be read: " + fd.error()};
    std::size_t unread = 0;
    const auto leaveOut = [&](std::size_t number, const std::string& why) {
        if (++unread <= kProblemLines)
            problems.push_back(file.string() + ":" + std::to_string(number) + ": " + why + "; left out");
    };
    bool full = false;
    const bool read =
        ReadLines(*fd, kLongestLine, [&](std::size_t number, const std::string& line, bool whole) {
            if (!whole) {
                leaveOut(number,
                         "longer than " + std::to_string(kLongestLine) + " bytes, the longest line read");
                return true;
            }
            if (line.find_first_not_of(" \t\r") == std::string::npos) return true;
            const ordered_json value = ordered_json::parse(line, nullptr, false);
            const bool batch = value.is_object() && value.contains("batch") && value["batch"].is_array();
            std::vector<const ordered_json*> entries;
            if (batch)
                for (const auto& entry : value["batch"])
                    entries.push_back(&entry);
            else
                entries.push_back(&value);
            std::size_t taken = 0;
            for (const ordered_json* entry : entries) {
                auto event = FromTrack(*entry);
                if (!event) continue;
                ++taken;
                if (!Add(std::move(*event))) {
                    full = true;
                    return false;
                }
            }
            // A batch may hold what is not a track event of the reader's; a line of its own may not.
            if (taken == 0 && !batch)
                leaveOut(number, value.is_discarded() ? "not JSON" : "neither a batch nor a track event");
            return true;
        });
    ::close(*fd);
    if (!read) return engine::Failure{file.string() + " cannot be read to its end"};
    if (unread > kProblemLines)
        problems.push_back(file.string() + ": " + std::to_string(unread - kProblemLines) +
                           " more lines left out");
    if (full) SayFull(file, problems);
    return {};
}

void CollectedEvents::Order() {
    // Events of one frame share their stored time: the order they were read in keeps theirs.
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& x, const Event& y) {
        if (x.tabletId != y.tabletId) return x.tabletId < y.tabletId;
        return x.storedAt < y.storedAt;
    });
}
