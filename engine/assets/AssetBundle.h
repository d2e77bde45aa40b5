#pragma once

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/BundleFetch.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A bundle: one zip file of a bundle folder, read in memory and never extracted. Entries whose
// names are absolute or contain ".." are refused (one warning each) and never read.
class AssetBundle {
public:
    // Null, with one log line, when the file is missing or is no readable zip.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
    // `name` stands for the bundle in log lines.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string name,
                                                       AssetCatalog::Options options = {});
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& name() const { return m_name; }

    template <typename T> std::shared_ptr<T> LoadAsset(std::string_view assetName) {
        return m_catalog->LoadAsset<T>(assetName);
    }
    bool Contains(std::string_view assetName) const { return m_catalog->Contains(assetName); }
    bool IsTextAsset(std::string_view assetName) const { return m_catalog->IsTextAsset(assetName); }
    std::optional<AssetKind> KindOf(std::string_view assetName) const { return m_catalog->KindOf(assetName); }
    const std::vector<std::string>& GetAllAssetNames() const { return m_catalog->GetAllAssetNames(); }
    std::vector<std::string> GetAllScenePaths() const { return m_catalog->GetAllScenePaths(); }
    // Entry names that were refused when the bundle was opened.
    const std::vector<std::string>& refusedEntries() const { return m_refused; }

    AssetCatalog& catalog() { return *m_catalog; }

    // True when the file fills as its entries are asked for (a browser reads it by ranges); an
    // entry asked for before it is here loads as none, with a warning, and can be loaded later.
    bool FetchesByParts() const;
    // Starts fetching what the named assets need (their entries, a sprite's settings, and what
    // templates and animations name in turn) and says whether all of it is here to read; what
    // cannot be had for now counts as here, and loads as none. Names of no asset are passed over.
    // Always true where the whole file is at hand.
    bool Prefetch(const std::vector<std::string>& names, BundleFetch::Priority priority);

private:
    struct Archive;
    AssetBundle() = default;
    // Opens the zip over the archive's bytes, which the bundle keeps.
    static std::shared_ptr<AssetBundle> Open(std::unique_ptr<Archive> archive, std::string name,
                                             AssetCatalog::Options options);

    std::string m_name;
    std::unique_ptr<Archive> m_archive;
    std::unique_ptr<AssetCatalog> m_catalog;
    std::vector<std::string> m_refused;
};

} // namespace engine
