#pragma once

#include "engine/assets/ContentLimits.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationControllerAsset;
class AudioClip;
class FontAsset;
class Material;
class ObjectTemplate;
class Sprite;
class SpriteAnimation;
class TextAsset;
class Texture;

// What an entry holds, decided by its top folder.
enum class AssetKind { Text, Template, Material, Sprite, Animation, Audio, Scene, Controller, Font, None };

// The name of a kind for log lines ("sprite", "audio clip", ...).
std::string_view AssetKindName(AssetKind kind);

template <typename T> struct AssetKindOf;
template <> struct AssetKindOf<TextAsset> { static constexpr AssetKind kind = AssetKind::Text; };
template <> struct AssetKindOf<ObjectTemplate> { static constexpr AssetKind kind = AssetKind::Template; };
template <> struct AssetKindOf<Material> { static constexpr AssetKind kind = AssetKind::Material; };
template <> struct AssetKindOf<Sprite> { static constexpr AssetKind kind = AssetKind::Sprite; };
template <> struct AssetKindOf<SpriteAnimation> { static constexpr AssetKind kind = AssetKind::Animation; };
template <> struct AssetKindOf<AudioClip> { static constexpr AssetKind kind = AssetKind::Audio; };
template <> struct AssetKindOf<FontAsset> { static constexpr AssetKind kind = AssetKind::Font; };
template <> struct AssetKindOf<AnimationControllerAsset> {
    static constexpr AssetKind kind = AssetKind::Controller;
};

// The assets of one source (a bundle's entries or the built-in resources folder), by kind and
// name. Entries are read and decoded on first use and kept. Bad data gives one log line naming the
// entry, and the look-up returns none; a missing asset returns none without a line.
//
// Folders: text/ templates/ materials/ sprites/ animations/ audio/ scenes/ controllers/ fonts/. An asset
// is found by its path below its folder or by its file name, each with or without extension
// ("sprites/ui/cat.png" answers to "ui/cat.png", "ui/cat", "cat.png" and "cat").
class AssetCatalog {
public:
    // The reason a reader gives for an entry whose bytes are still coming: it loads as none, with
    // one warning, and is read when next asked for.
    static constexpr std::string_view kNotHereYet = "its bytes are not here yet";
    // An entry's bytes, or why they cannot be read.
    using Reader = std::function<Result<std::vector<std::uint8_t>>(const std::string& entry)>;
    struct Options {
        // Templates must name registered component types. The packer checks bundles for a
        // program whose types it does not know, so it turns this off.
        bool checkComponentTypes = true;
        // Decoded pictures and sounds kept after their last user lets go (least recently used
        // first out); 0 keeps them only while used.
        std::uint64_t keptDecodedBytes = ContentLimits::kMaxKeptDecodedBytes;
    };

    // `sourceName` names the source in log lines; `entries` are paths with '/' separators.
    AssetCatalog(std::string sourceName, std::vector<std::string> entries, Reader reader);
    AssetCatalog(std::string sourceName, std::vector<std::string> entries, Reader reader, Options options);
    ~AssetCatalog();

    template <typename T> std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(Load(AssetKindOf<T>::kind, name));
    }
    // Starts decoding, on the decode workers (DecodeWorkers), the pictures and sounds the named
    // assets are or need (a template's and an animation's pictures), in the order named, so that
    // loading them later waits only for what is left. Their loads log and keep them as ever; what
    // cannot be read now is passed over and read when loaded. Where no worker runs (the browser),
    // nothing happens. A later call drops what an earlier one decoded and nothing loaded.
    void DecodeAhead(const std::vector<std::string>& names);
    // The entry an asset of that kind and name comes from, if any.
    std::optional<std::string> EntryFor(AssetKind kind, std::string_view name) const;
    // The first kind (in folder order) that has an asset of that name.
    std::optional<AssetKind> KindOf(std::string_view name) const;
    bool Contains(std::string_view name) const { return KindOf(name).has_value(); }
    bool IsTextAsset(std::string_view name) const { return EntryFor(AssetKind::Text, name).has_value(); }

    // Every entry path, sorted.
    const std::vector<std::string>& GetAllAssetNames() const { return m_entries; }
    // One scene path per file of scenes/: its path below the folder without extension.
    std::vector<std::string> GetAllScenePaths() const;
    const std::string& sourceName() const { return m_sourceName; }
    // Entries that could not be loaded so far, with the reason.
    const std::map<std::string, std::string>& failures() const { return m_failed; }
    // Bytes of decoded pictures and sounds kept for their next use (Options::keptDecodedBytes).
    std::uint64_t keptDecodedBytes() const { return m_recentBytes; }

    // The kind an entry path stands for, or None (an unknown folder, a sprite's meta JSON, an
    // extension the kind does not take).
    static AssetKind KindOfEntry(std::string_view entry);
    // False for names that could reach outside the bundle: absolute, a drive, "..", backslashes.
    static bool IsSafeEntryName(std::string_view entry);

private:
    std::shared_ptr<void> Load(AssetKind kind, std::string_view name);
    using Bytes = std::vector<std::uint8_t>;
    using Decoded = Result<std::shared_ptr<void>>;
    // Turns an entry's bytes into the asset of one kind.
    using Decoder = Decoded (AssetCatalog::*)(const std::string& entry, const Bytes& bytes);
    // Null for a kind that is never loaded (scenes).
    static Decoder DecoderFor(AssetKind kind);

    Decoded Decode(AssetKind kind, const std::string& entry);
    Decoded DecodeText(const std::string& entry, const Bytes& bytes);
    Decoded DecodeTemplate(const std::string& entry, const Bytes& bytes);
    Decoded DecodeMaterial(const std::string& entry, const Bytes& bytes);
    Decoded DecodeSprite(const std::string& entry, const Bytes& bytes);
    Decoded MakeSprite(const std::string& entry, Result<Texture> texture);
    Decoded DecodeAnimation(const std::string& entry, const Bytes& bytes);
    Decoded DecodeAudio(const std::string& entry, const Bytes& bytes);
    Decoded DecodeController(const std::string& entry, const Bytes& bytes);
    Decoded DecodeFont(const std::string& entry, const Bytes& bytes);
    Result<Bytes> Read(const std::string& entry);
    void Fail(AssetKind kind, const std::string& entry, const std::string& reason);
    // Marks a picture or sound as just used, keeping it decoded within the budget.
    void KeepRecent(AssetKind kind, const std::string& entry, const std::shared_ptr<void>& asset);

    struct Recent {
        std::string entry;
        std::shared_ptr<void> asset;
        std::uint64_t bytes = 0;
    };

    std::string m_sourceName;
    std::vector<std::string> m_entries;
    Reader m_reader;
    Options m_options;
    std::map<AssetKind, std::map<std::string, std::string, std::less<>>> m_index; // kind -> key -> entry
    std::map<std::string, std::weak_ptr<void>> m_loaded;                          // by entry, while used
    std::map<std::string, std::shared_ptr<void>> m_kept;                          // the small kinds, always
    std::list<Recent> m_recent; // pictures and sounds, last used first
    std::map<std::string, std::list<Recent>::iterator, std::less<>> m_recentByEntry;
    std::uint64_t m_recentBytes = 0;
    std::map<std::string, std::string> m_failed; // logged once
    // Pictures and sounds being decoded ahead, by entry, until loaded.
    struct Ahead;
    std::map<std::string, std::unique_ptr<Ahead>> m_ahead;
    std::set<std::string> m_notHereYet; // warned once
};

} // namespace engine
