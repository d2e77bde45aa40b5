#include "tools/bundle-packer/BundlePacker.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>

namespace engine {

namespace {

bool IsUtf8(const std::vector<std::uint8_t>& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t c = bytes[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((bytes[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Loads one entry as its kind, so that the catalog records whether it decodes.
void LoadEntry(AssetBundle& bundle, AssetKind kind, const std::string& entry) {
    switch (kind) {
    case AssetKind::Text:
        bundle.LoadAsset<TextAsset>(entry);
        break;
    case AssetKind::Template:
        bundle.LoadAsset<ObjectTemplate>(entry);
        break;
    case AssetKind::Material:
        bundle.LoadAsset<Material>(entry);
        break;
    case AssetKind::Sprite:
        bundle.LoadAsset<Sprite>(entry);
        break;
    case AssetKind::Animation:
        bundle.LoadAsset<SpriteAnimation>(entry);
        break;
    case AssetKind::Audio:
        bundle.LoadAsset<AudioClip>(entry);
        break;
    case AssetKind::Controller:
        bundle.LoadAsset<AnimationControllerAsset>(entry);
        break;
    case AssetKind::Scene:
    case AssetKind::None:
        break;
    }
}

} // namespace

BundlePacker::Report BundlePacker::Pack(const std::filesystem::path& folder, bool strict) {
    Report result;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        result.problems.push_back({folder.string(), "not a folder"});
        return result;
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        const std::string file = std::filesystem::relative(it->path(), folder, ec).generic_string();
        if (std::filesystem::is_directory(status)) continue;
        if (std::filesystem::is_symlink(status)) {
            // A link could pull in a file from anywhere on the author's disk.
            result.problems.push_back({file, "a symbolic link; bundles hold plain files only"});
            continue;
        }
        if (!std::filesystem::is_regular_file(status)) {
            result.problems.push_back({file, "not a plain file"});
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            result.problems.push_back({file, "cannot be read"});
            continue;
        }
        files.emplace(file, std::move(bytes));
    }
    if (ec) result.problems.push_back({folder.string(), "cannot be listed: " + ec.message()});

    // Decide the kind of every file; sprite settings belong to the sprite beside them.
    BundleWriter writer;
    std::map<std::string, AssetKind> kinds;
    for (const auto& [file, bytes] : files) {
        AssetKind kind = AssetCatalog::KindOfEntry(file);
        if (!AssetCatalog::IsSafeEntryName(file)) {
            result.problems.push_back({file, "the name cannot be a bundle entry"});
            continue;
        }
        if (kind == AssetKind::None) {
            const bool spriteSettings = file.rfind("sprites/", 0) == 0 && file.size() > 5 &&
                                        file.substr(file.size() - 5) == ".json" &&
                                        (files.count(WithoutExtension(file) + ".png") ||
                                         files.count(WithoutExtension(file) + ".svg"));
            if (!spriteSettings) {
                result.problems.push_back(
                    {file,
                     "not an asset: the folder or extension names no kind (see docs/bundle-format.md)"});
                continue;
            }
        } else if (kind == AssetKind::Text && !IsUtf8(bytes)) {
            result.problems.push_back({file, "a text asset must be UTF-8 text"});
            continue;
        }
        kinds.emplace(file, kind);
        writer.Add(file, bytes);
    }

    auto zip = writer.ToBytes();
    if (!zip) {
        result.problems.push_back({folder.string(), "cannot be zipped: " + zip.error()});
        return result;
    }

    // Decode every asset the way the reader will. Templates name component types of a program
    // the packer does not know, so those names are not checked here.
    std::vector<LogLine> lines;
    std::shared_ptr<AssetBundle> bundle;
    {
        LogCapture capture;
        bundle = AssetBundle::LoadFromMemory(*zip, folder.string(), AssetCatalog::Options{false});
        if (bundle) {
            // Sprites before what names them, so that each failure is told for its own file.
            for (AssetKind kind : {AssetKind::Text, AssetKind::Material, AssetKind::Sprite, AssetKind::Audio,
                                   AssetKind::Controller, AssetKind::Animation, AssetKind::Template})
                for (const auto& [file, fileKind] : kinds)
                    if (fileKind == kind) LoadEntry(*bundle, kind, file);
        }
        lines = capture.lines;
    }
    if (!bundle) {
        result.problems.push_back(
            {folder.string(), lines.empty() ? "cannot be opened as a bundle" : lines.front().text});
        return result;
    }
    for (const auto& line : lines)
        if (line.level == LogLevel::Warning) result.warnings.push_back(line.text);

    std::map<std::string, std::string> failed = bundle->catalog().failures();
    // A sprite's settings fail with their sprite.
    for (const auto& [file, kind] : kinds)
        if (kind == AssetKind::None)
            for (const char* ext : {".png", ".svg"})
                if (auto it = failed.find(WithoutExtension(file) + ext);
                    it != failed.end() && it->second.find(file) != std::string::npos)
                    failed.emplace(file, "settings of a sprite that cannot be used");

    if (failed.empty()) {
        for (const auto& [file, kind] : kinds)
            result.packed.push_back(file);
        result.bundle = *std::move(zip);
    } else {
        BundleWriter usable;
        for (const auto& [file, bytes] : writer.entries()) {
            if (auto it = failed.find(file); it != failed.end()) {
                auto kind = kinds.count(file) ? kinds.at(file) : AssetKind::None;
                result.problems.push_back(
                    {file, kind == AssetKind::None ? it->second
                                                   : "cannot be used as " + std::string(AssetKindName(kind)) +
                                                         ": " + it->second});
                continue;
            }
            usable.Add(file, bytes);
            result.packed.push_back(file);
        }
        if (auto bytes = usable.ToBytes()) result.bundle = *std::move(bytes);
    }
    std::sort(result.problems.begin(), result.problems.end(),
              [](const Problem& a, const Problem& b) { return a.file < b.file; });
    if (strict && !result.problems.empty()) result.bundle.reset();
    return result;
}

int BundlePacker::Run(const std::filesystem::path& folder, const std::filesystem::path& output, bool strict,
                      std::ostream& report) {
    Report result = Pack(folder, strict);
    for (const auto& warning : result.warnings)
        report << "warning: " << warning << '\n';
    for (const auto& problem : result.problems)
        report << "not packed: " << problem.file << ": " << problem.reason << '\n';
    if (!result.bundle) {
        report << "no bundle written\n";
        return 1;
    }
    // Write the checked bytes as they are, through a temporary file.
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bundle->data()),
                  static_cast<std::streamsize>(result.bundle->size()));
        if (!out) {
            report << "cannot write " << temporary.string() << '\n';
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        report << "cannot write " << output.string() << ": " << ec.message() << '\n';
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    report << "packed " << result.packed.size() << " files into " << output.string() << '\n';
    return result.problems.empty() ? 0 : 2;
}

} // namespace engine
