#pragma once

#include "engine/assets/AssetCatalog.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

// The built-in resources that ship with the program: a folder laid out like a bundle folder,
// looked up by path below the kind folder without extension ("Prefabs/StanzaObject" is
// templates/Prefabs/StanzaObject.json). The folder is listed once, when first used.
class Resources {
public:
    explicit Resources(std::filesystem::path folder);
    ~Resources();

    template <typename T> std::shared_ptr<T> Load(std::string_view path) {
        if (!AssetCatalog::IsSafeEntryName(path)) return nullptr;
        return catalog().LoadAsset<T>(path);
    }
    bool Contains(std::string_view path) {
        return AssetCatalog::IsSafeEntryName(path) && catalog().Contains(path);
    }

    const std::filesystem::path& folder() const { return m_folder; }
    AssetCatalog& catalog();

private:
    std::filesystem::path m_folder;
    std::unique_ptr<AssetCatalog> m_catalog;
};

} // namespace engine
