#include "tools/bundle-packer/BundlePacker.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/ImageCodec.h"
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
    case AssetKind::Font:
        bundle.LoadAsset<FontAsset>(entry);
        break;
    case AssetKind::Scene:
    case AssetKind::None:
        break;
    }
}

using Problems = std::vector<BundlePacker::Problem>;
using Files = std::map<std::string, std::vector<std::uint8_t>>; // by path within the folder
using Kinds = std::map<std::string, AssetKind>;                 // every entry; None for a sprite's settings

// Phase 1: every plain file below the folder. Files that cannot go into a bundle (links, devices,
// unreadable files) are named in `problems`; a folder that is none fails.
Result<Files> CollectFiles(const std::filesystem::path& folder, Problems& problems) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Failure{"not a folder"};
    Files files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        const std::string file = std::filesystem::relative(it->path(), folder, ec).generic_string();
        if (std::filesystem::is_directory(status)) continue;
        if (std::filesystem::is_symlink(status)) {
            // A link could pull in a file from anywhere on the author's disk.
            problems.push_back({file, "a symbolic link; bundles hold plain files only"});
            continue;
        }
        if (!std::filesystem::is_regular_file(status)) {
            problems.push_back({file, "not a plain file"});
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            problems.push_back({file, "cannot be read"});
            continue;
        }
        files.emplace(file, std::move(bytes));
    }
    if (ec) problems.push_back({folder.string(), "cannot be listed: " + ec.message()});
    return files;
}

// Phase 2: the kind of every file whose name can be an entry; sprite settings belong to the sprite
// beside them. The others are named in `problems`.
Kinds ClassifyFiles(const Files& files, Problems& problems) {
    Kinds kinds;
    for (const auto& [file, bytes] : files) {
        AssetKind kind = AssetCatalog::KindOfEntry(file);
        if (!AssetCatalog::IsSafeEntryName(file)) {
            problems.push_back({file, "the name cannot be a bundle entry"});
            continue;
        }
        if (kind == AssetKind::None) {
            const bool spriteSettings = file.rfind("sprites/", 0) == 0 && file.size() > 5 &&
                                        file.substr(file.size() - 5) == ".json" &&
                                        (files.count(WithoutExtension(file) + ".png") ||
                                         files.count(WithoutExtension(file) + ".svg"));
            if (!spriteSettings) {
                problems.push_back(
                    {file,
                     "not an asset: the folder or extension names no kind (see docs/bundle-format.md)"});
                continue;
            }
        } else if (kind == AssetKind::Text && !IsUtf8(bytes)) {
            problems.push_back({file, "a text asset must be UTF-8 text"});
            continue;
        }
        kinds.emplace(file, kind);
    }
    return kinds;
}

// Phase 2b: every SVG sprite without a PNG beside it gets one, rasterised once here at the SVG's
// own size (the size it is drawn at) instead of on every start of the reader. The SVG stays.
// One that does not rasterise gets none; it is named with its SVG in phase 3.
void RasterizeSvgArt(Files& files, Kinds& kinds) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> added;
    for (const auto& [file, kind] : kinds) {
        if (kind != AssetKind::Sprite || LowerExtension(file) != ".svg") continue;
        const std::string png = WithoutExtension(file) + ".png";
        if (files.count(png)) continue;
        auto image = ImageCodec::Decode(file, files.at(file), true);
        if (!image) continue;
        if (auto bytes = ImageCodec::EncodePng(*image)) added.emplace_back(png, *std::move(bytes));
    }
    for (auto& [png, bytes] : added) {
        kinds.emplace(png, AssetKind::Sprite);
        files.emplace(png, std::move(bytes));
    }
}

struct Decoded {
    std::vector<std::uint8_t> zip;             // every entry
    std::map<std::string, std::string> failed; // entries that cannot be used, with the reason
    std::vector<std::string> warnings;
};

// Phase 3: opens the entries as a bundle and decodes every asset the way the reader will. Fails
// when the entries cannot be zipped or the zip cannot be opened.
Result<Decoded> DecodeEntries(const std::filesystem::path& folder, const BundleWriter& entries,
                              const Kinds& kinds) {
    auto zip = entries.ToBytes();
    if (!zip) return Failure{"cannot be zipped: " + zip.error()};

    // Templates name component types of a program the packer does not know, so those names are
    // not checked here.
    std::vector<LogLine> lines;
    std::shared_ptr<AssetBundle> bundle;
    {
        LogCapture capture;
        bundle = AssetBundle::LoadFromMemory(*zip, folder.string(), AssetCatalog::Options{false});
        if (bundle) {
            // Sprites before what names them, so that each failure is told for its own file.
            for (AssetKind kind :
                 {AssetKind::Text, AssetKind::Material, AssetKind::Sprite, AssetKind::Audio,
                  AssetKind::Controller, AssetKind::Animation, AssetKind::Template, AssetKind::Font})
                for (const auto& [file, fileKind] : kinds)
                    if (fileKind == kind) LoadEntry(*bundle, kind, file);
        }
        lines = capture.lines;
    }
    if (!bundle) return Failure{lines.empty() ? "cannot be opened as a bundle" : lines.front().text};

    Decoded decoded;
    for (const auto& line : lines)
        if (line.level == LogLevel::Warning) decoded.warnings.push_back(line.text);
    decoded.failed = bundle->catalog().failures();
    // A sprite's settings fail with their sprite.
    for (const auto& [file, kind] : kinds)
        if (kind == AssetKind::None)
            for (const char* ext : {".png", ".svg"})
                if (auto it = decoded.failed.find(WithoutExtension(file) + ext);
                    it != decoded.failed.end() && it->second.find(file) != std::string::npos)
                    decoded.failed.emplace(file, "settings of a sprite that cannot be used");
    decoded.zip = *std::move(zip);
    return decoded;
}

// Phase 4: the bundle of the entries that decoded; each one that did not is named in the report.
void PackUsable(const BundleWriter& entries, const Kinds& kinds, Decoded decoded,
                BundlePacker::Report& report) {
    if (decoded.failed.empty()) {
        for (const auto& [file, kind] : kinds)
            report.packed.push_back(file);
        report.bundle = std::move(decoded.zip);
        return;
    }
    BundleWriter usable;
    for (const auto& [file, bytes] : entries.entries()) {
        if (auto it = decoded.failed.find(file); it != decoded.failed.end()) {
            const AssetKind kind = kinds.at(file);
            report.problems.push_back(
                {file, kind == AssetKind::None
                           ? it->second
                           : "cannot be used as " + std::string(AssetKindName(kind)) + ": " + it->second});
            continue;
        }
        usable.Add(file, bytes);
        report.packed.push_back(file);
    }
    if (auto bytes = usable.ToBytes()) report.bundle = *std::move(bytes);
}

// Writes the checked bytes as they are, through a temporary file and a rename.
Result<void> WriteBundleFile(const std::vector<std::uint8_t>& bundle, const std::filesystem::path& output) {
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bundle.data()), static_cast<std::streamsize>(bundle.size()));
        if (!out) return Failure{"cannot write " + temporary.string()};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        Failure failure{"cannot write " + output.string() + ": " + ec.message()};
        std::filesystem::remove(temporary, ec);
        return failure;
    }
    return {};
}

} // namespace

BundlePacker::Report BundlePacker::Pack(const std::filesystem::path& folder, Strictness strictness,
                                        SvgArt svgArt) {
    Report report;
    auto files = CollectFiles(folder, report.problems);
    if (!files) {
        report.problems.push_back({folder.string(), files.error()});
        return report;
    }
    Kinds kinds = ClassifyFiles(*files, report.problems);
    if (svgArt == SvgArt::Rasterized) RasterizeSvgArt(*files, kinds);
    BundleWriter entries;
    for (const auto& [file, kind] : kinds)
        entries.Add(file, std::move(files->at(file)));

    auto decoded = DecodeEntries(folder, entries, kinds);
    if (!decoded) {
        report.problems.push_back({folder.string(), decoded.error()});
        return report;
    }
    report.warnings = decoded->warnings;
    PackUsable(entries, kinds, *std::move(decoded), report);

    std::sort(report.problems.begin(), report.problems.end(),
              [](const Problem& a, const Problem& b) { return a.file < b.file; });
    if (strictness == Strictness::Strict && !report.problems.empty()) report.bundle.reset();
    return report;
}

int BundlePacker::Run(const std::filesystem::path& folder, const std::filesystem::path& output,
                      Strictness strictness, std::ostream& report, SvgArt svgArt) {
    Report result = Pack(folder, strictness, svgArt);
    for (const auto& warning : result.warnings)
        report << "warning: " << warning << '\n';
    for (const auto& problem : result.problems)
        report << "not packed: " << problem.file << ": " << problem.reason << '\n';
    if (!result.bundle) {
        report << "no bundle written\n";
        return 1;
    }
    if (auto written = WriteBundleFile(*result.bundle, output); !written) {
        report << written.error() << '\n';
        return 1;
    }
    report << "packed " << result.packed.size() << " files into " << output.string() << '\n';
    return result.problems.empty() ? 0 : 2;
}

} // namespace engine
