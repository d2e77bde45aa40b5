#include "engine/assets/AssetBundle.h"

#include "engine/assets/BoundedJson.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/ZipHandles.h"
#include "engine/log/Log.h"
#include "engine/storage/MappedFile.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace engine {

namespace {

// A zip made of the bundle folder itself rather than of its contents: every entry sits under one
// top folder, no entry is an asset, and without that folder some would be. Returns the folder.
std::optional<std::string> SoleWrappingFolder(const std::vector<std::string>& entries) {
    if (entries.empty()) return std::nullopt;
    const std::string top = entries.front().substr(0, entries.front().find('/') + 1);
    if (top.empty() || top.back() != '/') return std::nullopt;
    bool assetsBelow = false;
    for (const std::string& entry : entries) {
        if (entry.rfind(top, 0) != 0 || AssetCatalog::KindOfEntry(entry) != AssetKind::None)
            return std::nullopt;
        assetsBelow = assetsBelow || AssetCatalog::KindOfEntry(entry.substr(top.size())) != AssetKind::None;
    }
    if (!assetsBelow) return std::nullopt;
    return top;
}

} // namespace

// The open archive over the bundle's bytes, which it keeps alive. Read-only: discarding it
// writes nothing back.
struct AssetBundle::Archive {
    // The zip's bytes: a file mapped into memory, or bytes handed over; or a file that fills as
    // its entries are asked for, read from where it lies.
    std::optional<MappedFile> file;
    std::vector<std::uint8_t> held;
    std::span<const std::uint8_t> bytes;
    std::string path;
    bool byParts = false;
    ZipPtr<zip_t> zip;
    // Bytes inflated from all entries so far, against ContentLimits::kMaxBundleBytes.
    std::uint64_t inflated = 0;
    // The names each template or animation gives, once read (Prefetch).
    std::map<std::string, std::vector<std::string>> named;

    Result<std::vector<std::uint8_t>> Read(const std::string& entry);
};

namespace {

std::string Mebibytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

// An entry's bytes as they inflate, a piece at a time and never past the limits: the size its
// headers give is only a hint, which a damaged or hostile zip can get wrong by any amount.
Result<std::vector<std::uint8_t>> AssetBundle::Archive::Read(const std::string& entry) {
    // Unfetched bytes read as zeros: they are asked for and read once here.
    if (byParts && BundleFetch::Ask(path, entry, BundleFetch::Priority::Now) != BundleFetch::State::Here)
        return Failure{std::string(AssetCatalog::kNotHereYet)};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip.get(), entry.c_str(), 0, &stat) != 0) return Failure{"no such entry"};
    const bool sizeGiven = (stat.valid & ZIP_STAT_SIZE) != 0;
    ZipPtr<zip_file_t> file(zip_fopen(zip.get(), entry.c_str(), 0));
    if (!file) return Failure{zip_strerror(zip.get())};

    std::vector<std::uint8_t> data;
    // Reserved, not filled: pages the entry never reaches are never touched.
    if (sizeGiven) data.reserve(static_cast<std::size_t>(std::min(stat.size, ContentLimits::kMaxEntryBytes)));
    auto wrongSize = [&] {
        return Failure{"it inflates to " + std::to_string(data.size()) + " bytes, not the " +
                       std::to_string(stat.size) + " bytes its header gives"};
    };
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    while (true) {
        // Reading to the end makes libzip check the CRC and the size of the entry.
        const zip_int64_t read = zip_fread(file.get(), piece.data(), piece.size());
        if (read < 0) {
            if (sizeGiven && data.size() != stat.size) return wrongSize();
            return Failure{zip_file_strerror(file.get())};
        }
        if (read == 0) break;
        inflated += static_cast<std::uint64_t>(read);
        // Checked before the bytes are kept, so that an entry never holds more than the limit.
        if (data.size() + static_cast<std::size_t>(read) > ContentLimits::kMaxEntryBytes)
            return Failure{"it inflates to more than the limit of " +
                           Mebibytes(ContentLimits::kMaxEntryBytes) + " for one entry"};
        data.insert(data.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(read));
        if (inflated > ContentLimits::kMaxBundleBytes)
            return Failure{"the bundle has inflated more than its limit of " +
                           Mebibytes(ContentLimits::kMaxBundleBytes) + " in all"};
    }
    if (sizeGiven && data.size() != stat.size) return wrongSize();
    data.shrink_to_fit();
    return data;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Cannot open asset bundle \"{0}\": no such file", path.string());
        return nullptr;
    }
    if (BundleFetch::ByParts(path.string())) {
        auto archive = std::make_unique<Archive>();
        archive->path = path.string();
        archive->byParts = true;
        return Open(std::move(archive), path.string(), {});
    }
    // Mapped, not read: a bundle is megabytes, and a page needs few of its entries.
    auto file = MappedFile::Open(path);
    if (!file) {
        Log::Error("Cannot open asset bundle \"{0}\": the file cannot be read", path.string());
        return nullptr;
    }
    auto archive = std::make_unique<Archive>();
    archive->file.emplace(*std::move(file));
    archive->bytes = archive->file->bytes();
    return Open(std::move(archive), path.string(), {});
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string name,
                                                         AssetCatalog::Options options) {
    auto archive = std::make_unique<Archive>();
    archive->held = std::move(bytes);
    archive->bytes = archive->held;
    return Open(std::move(archive), std::move(name), options);
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<Archive> archive, std::string name,
                                               AssetCatalog::Options options) {
    if (!archive->byParts && archive->bytes.empty()) {
        Log::Error("Cannot open asset bundle \"{0}\": the file is empty", name);
        return nullptr;
    }
    ZipError error;
    ZipPtr<zip_source_t> source(
        archive->byParts
            ? zip_source_file_create(archive->path.c_str(), 0, -1, error.get())
            : zip_source_buffer_create(archive->bytes.data(), archive->bytes.size_bytes(), 0, error.get()));
    if (!source) {
        Log::Error("Cannot open asset bundle \"{0}\": {1}", name, error.text());
        return nullptr;
    }
    // The stricter check reads every entry's local header, which a file by parts does not have
    // yet; each entry's own read still checks its header, size and CRC.
    const int flags = archive->byParts ? ZIP_RDONLY : ZIP_RDONLY | ZIP_CHECKCONS;
    archive->zip.reset(zip_open_from_source(source.get(), flags, error.get()));
    if (!archive->zip) {
        Log::Error("Cannot open asset bundle \"{0}\": {1}", name, error.text());
        return nullptr;
    }
    (void)source.release(); // the archive owns it now

    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_name = name;
    std::vector<std::string> entries;
    const zip_int64_t count = zip_get_num_entries(archive->zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName =
            zip_get_name(archive->zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entryName) continue;
        std::string entry(entryName);
        if (!entry.empty() && entry.back() == '/') continue; // a folder
        if (!AssetCatalog::IsSafeEntryName(entry)) {
            Log::Warning(
                "Asset bundle \"{0}\": refused entry \"{1}\": names must be relative paths without \"..\"",
                name, entry);
            bundle->m_refused.push_back(entry);
            continue;
        }
        entries.push_back(std::move(entry));
    }

    if (auto folder = SoleWrappingFolder(entries)) {
        Log::Error("Cannot open asset bundle \"{0}\": every entry sits under the folder \"{1}\", so none is "
                   "found; the kind folders (text/, sprites/, ...) belong at the top of the zip: zip the "
                   "folder's contents, not the folder (bundle-packer does)",
                   name, *folder);
        return nullptr;
    }

    Archive* open = archive.get();
    auto reader = [open](const std::string& entry) { return open->Read(entry); };
    bundle->m_archive = std::move(archive);
    bundle->m_catalog = std::make_unique<AssetCatalog>("Asset bundle \"" + name + "\"", std::move(entries),
                                                       std::move(reader), options);
    return bundle;
}

bool AssetBundle::FetchesByParts() const {
    return m_archive->byParts;
}

bool AssetBundle::Prefetch(const std::vector<std::string>& names, BundleFetch::Priority priority) {
    if (!m_archive->byParts) return true;
    bool here = true;
    std::set<std::string> asked;
    std::vector<std::string> todo(names.rbegin(), names.rend());
    auto ask = [&](const std::string& entry) {
        if (!asked.insert(entry).second) return false;
        const auto state = BundleFetch::Ask(m_archive->path, entry, priority);
        here = here && state != BundleFetch::State::Coming;
        return state == BundleFetch::State::Here;
    };
    while (!todo.empty()) {
        const std::string name = std::move(todo.back());
        todo.pop_back();
        for (AssetKind kind :
             {AssetKind::Template, AssetKind::Material, AssetKind::Sprite, AssetKind::Animation,
              AssetKind::Audio, AssetKind::Controller, AssetKind::Font}) {
            const auto entry = m_catalog->EntryFor(kind, name);
            if (!entry || !ask(*entry)) continue;
            if (kind == AssetKind::Sprite) {
                const std::string meta = entry->substr(0, entry->rfind('.')) + ".json";
                const auto& all = m_catalog->GetAllAssetNames();
                if (std::binary_search(all.begin(), all.end(), meta)) ask(meta);
            }
            if (kind != AssetKind::Template && kind != AssetKind::Animation) continue;
            auto named = m_archive->named.find(*entry);
            if (named == m_archive->named.end()) {
                std::vector<std::string> strings;
                if (auto bytes = m_archive->Read(*entry)) {
                    try {
                        BoundedJson::CollectStrings(
                            BoundedJson::Parse(std::string(bytes->begin(), bytes->end())), strings);
                    } catch (const std::exception&) {
                        // Its load says what is wrong with it.
                    }
                }
                named = m_archive->named.emplace(*entry, std::move(strings)).first;
            }
            todo.insert(todo.end(), named->second.rbegin(), named->second.rend());
        }
    }
    return here;
}

AssetBundle::~AssetBundle() {
    m_catalog.reset(); // its reader uses the archive
}

} // namespace engine
