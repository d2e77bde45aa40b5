#include "engine/assets/AssetCatalog.h"

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/BoundedJson.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/DecodeWorkers.h"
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
#include <array>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {

struct Folder {
    std::string_view name;
    AssetKind kind;
};
// Folder order is the order KindOf tries kinds in.
constexpr std::array<Folder, 9> kFolders{{{"text", AssetKind::Text},
                                          {"templates", AssetKind::Template},
                                          {"materials", AssetKind::Material},
                                          {"sprites", AssetKind::Sprite},
                                          {"animations", AssetKind::Animation},
                                          {"audio", AssetKind::Audio},
                                          {"scenes", AssetKind::Scene},
                                          {"controllers", AssetKind::Controller},
                                          {"fonts", AssetKind::Font}}};

// The result is a view into the argument and must not outlive it. A path that ends in '/' gives an
// empty name.
std::string_view FileName(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path below the kind folder: "sprites/ui/cat.png" -> "ui/cat.png".
std::string_view BelowFolder(std::string_view entry) {
    // Callers pass entries that already have a kind, so a slash is there; without one the result
    // would be empty.
    auto slash = entry.find('/');
    return slash == std::string_view::npos ? std::string_view() : entry.substr(slash + 1);
}

// Throws instead of returning a Failure, so it must run under the try in Decode. [1, 0, 0] becomes
// (1, 0, 0, 1): a missing alpha means opaque. Values are not clamped.
glm::vec4 ReadColor(const nlohmann::json& value) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        throw std::runtime_error("a colour needs 3 or 4 numbers");
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(),
            value.size() > 3 ? value.at(3).get<float>() : 1.0f};
}

// Bytes are copied as they are, zero bytes included; no encoding is checked or converted.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The asset's own name: its file name without extension ("sprites/ui/cat.png" -> "cat").
std::string AssetName(std::string_view entry) {
    return WithoutExtension(FileName(entry));
}

// These values stand for a sprite with no settings file and for each key the file leaves out:
// {"pivot": [0, 0]} still gives 100 pixels per unit.
struct SpriteSettings {
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

// The optional settings file beside a sprite: {"pivot": [x, y], "pixelsPerUnit": n}.
Result<SpriteSettings> ReadSpriteSettings(const std::string& text) {
    // Exceptions are caught here and not left to Decode, so that DecodeSprite can put the settings
    // file's name in front of the reason.
    try {
        SpriteSettings settings;
        auto json = BoundedJson::Parse(text);
        if (json.contains("pivot")) {
            const auto& p = json.at("pivot");
            if (!p.is_array() || p.size() != 2) return Failure{"pivot needs 2 numbers"};
            settings.pivot = {p.at(0).get<float>(), p.at(1).get<float>()};
        }
        // value() throws when the JSON is not an object, so a settings file holding an array or a
        // bare number fails here instead of passing as defaults.
        settings.pixelsPerUnit = json.value("pixelsPerUnit", settings.pixelsPerUnit);
        // The negated comparison turns away NaN as well as 0 and negative numbers.
        if (!(settings.pixelsPerUnit > 0)) return Failure{"pixelsPerUnit must be above 0"};
        return settings;
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

// A decoded asset as the catalog keeps it.
template <typename T> std::shared_ptr<void> Shared(T asset) {
    // The pointer still destroys a T after its type is erased. T must be the very type AssetKindOf
    // pairs with the kind, because LoadAsset casts back without a check.
    return std::make_shared<T>(std::move(asset));
}

} // namespace

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Text:
        return "text asset";
    case AssetKind::Template:
        return "object template";
    case AssetKind::Material:
        return "material";
    case AssetKind::Sprite:
        return "sprite";
    case AssetKind::Animation:
        return "animation";
    case AssetKind::Audio:
        return "audio clip";
    case AssetKind::Scene:
        return "scene";
    case AssetKind::Controller:
        return "animation controller";
    case AssetKind::Font:
        return "font";
    case AssetKind::None:
        break;
    }
    return "file";
}

// Judges the text alone and never touches the file system. An empty name is refused too.
bool AssetCatalog::IsSafeEntryName(std::string_view entry) {
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string_view::npos) return false;
    if (entry.size() >= 2 && entry[1] == ':') return false; // "C:..."
    if (entry.find('\0') != std::string_view::npos) return false;
    // Compares whole path parts, so "a..b/c" passes while "a/../b" fails: the second part starts
    // at 2, ends at 4 and is "..". The bound is <= because a name ending in '/' has an empty last
    // part that starts at size(), which substr allows.
    std::size_t start = 0;
    while (start <= entry.size()) {
        auto end = entry.find('/', start);
        if (end == std::string_view::npos) end = entry.size();
        if (entry.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

AssetKind AssetCatalog::KindOfEntry(std::string_view entry) {
    if (entry.empty() || entry.back() == '/') return AssetKind::None;
    auto slash = entry.find('/');
    if (slash == std::string_view::npos || slash + 1 >= entry.size()) return AssetKind::None;
    std::string_view folder = entry.substr(0, slash);
    const std::string ext = LowerExtension(entry);
    for (const auto& f : kFolders) {
        if (f.name != folder) continue;
        switch (f.kind) {
        case AssetKind::Text:
        case AssetKind::Scene:
            return f.kind;
        case AssetKind::Sprite:
            return ext == ".png" || ext == ".svg" ? f.kind : AssetKind::None;
        case AssetKind::Audio:
            return ext == ".wav" || ext == ".ogg" ? f.kind : AssetKind::None;
        case AssetKind::Font:
            return ext == ".ttf" || ext == ".otf" ? f.kind : AssetKind::None;
        default:
            return ext == ".json" ? f.kind : AssetKind::None;
        }
    }
    return AssetKind::None;
}

// Delegates with default Options, so component types in templates are checked.
AssetCatalog::AssetCatalog(std::string sourceName, std::vector<std::string> entries, Reader reader)
    : AssetCatalog(std::move(sourceName), std::move(entries), std::move(reader), Options{}) {}

AssetCatalog::AssetCatalog(std::string sourceName, std::vector<std::string> entries, Reader reader,
                           Options options)
    : m_sourceName(std::move(sourceName)), m_entries(std::move(entries)), m_reader(std::move(reader)),
      m_options(options) {
    // Sorting decides which entry wins a shared key, and DecodeSprite's binary search relies on it
    // too. unique drops only neighbours, so it has to come after the sort.
    std::sort(m_entries.begin(), m_entries.end());
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
    for (const auto& entry : m_entries) {
        AssetKind kind = KindOfEntry(entry);
        if (kind == AssetKind::None) continue;
        auto& index = m_index[kind];
        // "sprites/ui/cat.png" is filed under itself, "ui/cat.png", "ui/cat", "cat.png" and "cat".
        // emplace leaves a taken key alone: with "sprites/a/cat.png" and "sprites/b/cat.png",
        // "cat" means the one in a/, and the other is reached as "b/cat" or by its full path.
        std::string_view below = BelowFolder(entry);
        // The first entry (in path order) keeps a key that several could answer to.
        for (std::string key : {std::string(entry), std::string(below), WithoutExtension(below),
                                std::string(FileName(below)), WithoutExtension(FileName(below))})
            index.emplace(std::move(key), entry);
    }
}

struct AssetCatalog::Ahead {
    std::future<Result<Texture>> picture;
    std::future<Result<AudioClip>> sound;
    // A template's or an animation's text, read to find its pictures: its load reads no more.
    std::optional<Bytes> text;
};

AssetCatalog::~AssetCatalog() = default;

namespace {

// Runs `decode` on a worker; an invalid future where none runs.
template <typename T> std::future<Result<T>> OnWorker(std::function<Result<T>()> decode) {
    auto task = std::make_shared<std::packaged_task<Result<T>()>>(std::move(decode));
    auto result = task->get_future();
    if (!DecodeWorkers::Shared().Post([task] { (*task)(); })) return {};
    return result;
}

// What the job gave; none when it never ran (the workers stopped at the program's end).
template <typename T> std::optional<Result<T>> Joined(std::future<Result<T>>& future) {
    if (!future.valid()) return std::nullopt;
    try {
        return future.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

} // namespace

void AssetCatalog::DecodeAhead(const std::vector<std::string>& names) {
    // What the last call decoded and nothing loaded (a page's name of no picture) goes.
    m_ahead.clear();
    if (!DecodeWorkers::Shared().available()) return;
    std::vector<std::string> pictures, sounds;
    auto wanted = [&](AssetKind kind, std::string_view name, std::vector<std::string>& into) {
        auto entry = EntryFor(kind, name);
        if (!entry || m_failed.count(*entry) || std::find(into.begin(), into.end(), *entry) != into.end())
            return;
        if (auto it = m_loaded.find(*entry); it != m_loaded.end() && !it->second.expired()) return;
        into.push_back(*entry);
    };
    for (const auto& name : names) {
        wanted(AssetKind::Sprite, name, pictures);
        wanted(AssetKind::Audio, name, sounds);
        // The pictures a template or an animation names, read from its text as the bundle's
        // prefetch does; its load reads it again, and says what is wrong with it.
        for (AssetKind kind : {AssetKind::Template, AssetKind::Animation}) {
            auto entry = EntryFor(kind, name);
            if (!entry || m_failed.count(*entry) || m_kept.count(*entry) || m_ahead.count(*entry)) continue;
            auto bytes = Read(*entry);
            if (!bytes) continue;
            std::vector<std::string> named;
            try {
                BoundedJson::CollectStrings(BoundedJson::Parse(AsText(*bytes)), named);
            } catch (const std::exception&) {
                // Its load says what is wrong with it.
            }
            for (const auto& picture : named)
                wanted(AssetKind::Sprite, picture, pictures);
            (m_ahead[*entry] = std::make_unique<Ahead>())->text = *std::move(bytes);
        }
    }
    // Pictures first: they are what the page shows.
    for (const auto& entry : pictures) {
        auto bytes = Read(entry);
        if (!bytes) continue;
        const bool svg = LowerExtension(entry) == ".svg";
        auto& ahead = m_ahead[entry];
        if (!ahead) ahead = std::make_unique<Ahead>();
        ahead->picture =
            OnWorker<Texture>([name = AssetName(entry), bytes = *std::move(bytes), svg]() mutable {
                return ImageCodec::Decode(std::move(name), bytes, svg);
            });
    }
    for (const auto& entry : sounds) {
        auto bytes = Read(entry);
        if (!bytes) continue;
        auto& ahead = m_ahead[entry];
        if (!ahead) ahead = std::make_unique<Ahead>();
        ahead->sound = OnWorker<AudioClip>([name = AssetName(entry), bytes = *std::move(bytes)]() mutable {
            return AudioClip::Decode(std::move(name), bytes);
        });
    }
}

// Names are matched exactly, case included. The map's std::less<> lets find take the view without
// building a string.
std::optional<std::string> AssetCatalog::EntryFor(AssetKind kind, std::string_view name) const {
    auto kindIt = m_index.find(kind);
    if (kindIt == m_index.end() || name.empty()) return std::nullopt;
    auto it = kindIt->second.find(name);
    if (it == kindIt->second.end()) return std::nullopt;
    return it->second;
}

// With both "text/cat.txt" and "sprites/cat.png", "cat" is Text, since text comes first in
// kFolders. LoadAsset<Sprite> still finds the sprite, as it searches its own kind only.
std::optional<AssetKind> AssetCatalog::KindOf(std::string_view name) const {
    for (const auto& f : kFolders)
        if (EntryFor(f.kind, name)) return f.kind;
    return std::nullopt;
}

// "scenes/menu/main.json" gives "menu/main". Two files that differ only in extension give the same
// path twice.
std::vector<std::string> AssetCatalog::GetAllScenePaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : m_entries)
        if (KindOfEntry(entry) == AssetKind::Scene) paths.push_back(WithoutExtension(BelowFolder(entry)));
    return paths;
}

Result<AssetCatalog::Bytes> AssetCatalog::Read(const std::string& entry) {
    // Calling an empty std::function would throw, so a catalog built without a reader reports a
    // failure instead.
    if (!m_reader) return Failure{"no reader"};
    return m_reader(entry);
}

// The insertion doubles as the "already logged" test: an entry keeps its first reason, and later
// calls for it do nothing.
void AssetCatalog::Fail(AssetKind kind, const std::string& entry, const std::string& reason) {
    if (!m_failed.emplace(entry, reason).second) return;
    Log::Error("{0}: cannot load {1} \"{2}\": {3}", m_sourceName, std::string(AssetKindName(kind)), entry,
               reason);
}

std::shared_ptr<void> AssetCatalog::Load(AssetKind kind, std::string_view name) {
    auto entry = EntryFor(kind, name);
    if (!entry) return nullptr;
    if (auto it = m_loaded.find(*entry); it != m_loaded.end()) {
        if (auto alive = it->second.lock()) {
            KeepRecent(kind, *entry, alive);
            return alive;
        }
    }
    if (m_failed.count(*entry)) return nullptr;
    auto asset = Decode(kind, *entry);
    if (!asset && asset.error() == kNotHereYet) {
        if (m_notHereYet.insert(*entry).second)
            Log::Warning("{0}: {1} \"{2}\" was asked for before its bytes were fetched; it is fetched now",
                         m_sourceName, std::string(AssetKindName(kind)), *entry);
        return nullptr;
    }
    if (!asset) {
        Fail(kind, *entry, asset.error().empty() ? "unreadable data" : asset.error());
        return nullptr;
    }
    m_loaded[*entry] = *asset;
    // Pictures and sounds are the weight of a bundle: they live as long as something uses them,
    // and the last used of them within a budget after that. A font's one user, the font library,
    // holds it. The rest is small and kept.
    if (kind == AssetKind::Sprite || kind == AssetKind::Audio)
        KeepRecent(kind, *entry, *asset);
    else if (kind != AssetKind::Font)
        m_kept[*entry] = *asset;
    return *asset;
}

void AssetCatalog::KeepRecent(AssetKind kind, const std::string& entry, const std::shared_ptr<void>& asset) {
    const std::uint64_t budget = m_options.keptDecodedBytes;
    if ((kind != AssetKind::Sprite && kind != AssetKind::Audio) || budget == 0) return;
    if (auto known = m_recentByEntry.find(entry); known != m_recentByEntry.end()) {
        m_recent.splice(m_recent.begin(), m_recent, known->second);
        return;
    }
    std::uint64_t bytes = 0;
    if (kind == AssetKind::Sprite) {
        const auto& texture = static_cast<const Sprite*>(asset.get())->texture;
        bytes = texture ? texture->pixels.size() : 0;
    } else {
        bytes = static_cast<const AudioClip*>(asset.get())->samples().size() * sizeof(std::int16_t);
    }
    auto limit = [&](const std::string& name) {
        Log::Debug("{0}: {1} \"{2}\" is not kept decoded once unused: decoded pictures and sounds kept "
                   "are limited to {3} bytes",
                   m_sourceName, std::string(AssetKindName(KindOfEntry(name))), name, budget);
    };
    if (bytes > budget) {
        limit(entry);
        return;
    }
    while (m_recentBytes + bytes > budget && !m_recent.empty()) {
        const Recent& oldest = m_recent.back();
        limit(oldest.entry);
        m_recentBytes -= oldest.bytes;
        m_recentByEntry.erase(oldest.entry);
        m_recent.pop_back();
    }
    m_recent.push_front({entry, asset, bytes});
    m_recentByEntry[entry] = m_recent.begin();
    m_recentBytes += bytes;
}

AssetCatalog::Decoder AssetCatalog::DecoderFor(AssetKind kind) {
    switch (kind) {
    case AssetKind::Text:
        return &AssetCatalog::DecodeText;
    case AssetKind::Template:
        return &AssetCatalog::DecodeTemplate;
    case AssetKind::Material:
        return &AssetCatalog::DecodeMaterial;
    case AssetKind::Sprite:
        return &AssetCatalog::DecodeSprite;
    case AssetKind::Animation:
        return &AssetCatalog::DecodeAnimation;
    case AssetKind::Audio:
        return &AssetCatalog::DecodeAudio;
    case AssetKind::Controller:
        return &AssetCatalog::DecodeController;
    case AssetKind::Font:
        return &AssetCatalog::DecodeFont;
    case AssetKind::Scene:
    case AssetKind::None:
        break;
    }
    return nullptr;
}

AssetCatalog::Decoded AssetCatalog::Decode(AssetKind kind, const std::string& entry) {
    // Decoded ahead: what is left is the rest of an ordinary load, here on the main thread.
    auto ahead = m_ahead.extract(entry);
    if (ahead && kind == AssetKind::Sprite)
        if (auto texture = Joined(ahead.mapped()->picture)) return MakeSprite(entry, *std::move(texture));
    if (ahead && kind == AssetKind::Audio)
        if (auto clip = Joined(ahead.mapped()->sound)) {
            if (!*clip) return Failure{clip->error()};
            return Shared(**std::move(clip));
        }
    auto bytes =
        ahead && ahead.mapped()->text ? Result<Bytes>(*std::move(ahead.mapped()->text)) : Read(entry);
    if (!bytes) return Failure{bytes.error()};
    const Decoder decoder = DecoderFor(kind);
    if (!decoder) return Failure{"not a loadable kind"};
    // The JSON readers throw on malformed data; here their message becomes the reason.
    try {
        return (this->*decoder)(entry, *bytes);
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

// The asset's name keeps its extension here: "text/a/notes.txt" becomes "notes.txt", where the
// other kinds would use "notes".
AssetCatalog::Decoded AssetCatalog::DecodeText(const std::string& entry, const Bytes& bytes) {
    return Shared(TextAsset(std::string(FileName(entry)), AsText(bytes)));
}

AssetCatalog::Decoded AssetCatalog::DecodeMaterial(const std::string& entry, const Bytes& bytes) {
    auto json = BoundedJson::Parse(AsText(bytes));
    if (!json.is_object()) return Failure{"a material is a JSON object"};
    Material material(AssetName(entry));
    // Without "color" the material keeps the colour it was constructed with.
    if (json.contains("color")) material.color = ReadColor(json.at("color"));
    return Shared(std::move(material));
}

AssetCatalog::Decoded AssetCatalog::DecodeSprite(const std::string& entry, const Bytes& bytes) {
    return MakeSprite(entry, ImageCodec::Decode(AssetName(entry), bytes, LowerExtension(entry) == ".svg"));
}

AssetCatalog::Decoded AssetCatalog::MakeSprite(const std::string& entry, Result<Texture> texture) {
    if (!texture) return Failure{texture.error()};
    SpriteSettings settings;
    const std::string meta = WithoutExtension(entry) + ".json";
    if (std::binary_search(m_entries.begin(), m_entries.end(), meta)) {
        auto metaBytes = Read(meta);
        if (!metaBytes) return Failure{"its settings \"" + meta + "\": " + metaBytes.error()};
        auto read = ReadSpriteSettings(AsText(*metaBytes));
        if (!read) return Failure{"its settings \"" + meta + "\": " + read.error()};
        settings = *read;
    }
    return std::shared_ptr<void>(Sprite::Create(AssetName(entry),
                                                std::make_shared<Texture>(*std::move(texture)),
                                                settings.pivot, settings.pixelsPerUnit));
}

AssetCatalog::Decoded AssetCatalog::DecodeAnimation(const std::string& entry, const Bytes& bytes) {
    auto json = BoundedJson::Parse(AsText(bytes));
    auto animation = std::make_shared<SpriteAnimation>();
    animation->name = AssetName(entry);
    animation->secondsPerFrame = json.value("secondsPerFrame", animation->secondsPerFrame);
    animation->loop = json.value("loop", animation->loop);
    // at() throws when "frames" is missing, which Decode turns into the reason. One frame that
    // cannot be loaded fails the animation. The frames hold their sprites, and the animation
    // itself is kept, so these sprites stay in memory as long as the catalog does.
    for (const auto& frame : json.at("frames")) {
        auto frameName = frame.get<std::string>();
        auto sprite = LoadAsset<Sprite>(frameName);
        if (!sprite) return Failure{"frame \"" + frameName + "\" is no readable sprite"};
        animation->frames.push_back(std::move(sprite));
    }
    return std::shared_ptr<void>(animation);
}

AssetCatalog::Decoded AssetCatalog::DecodeTemplate(const std::string& entry, const Bytes& bytes) {
    auto parsed = ObjectTemplate::Parse(AssetName(entry), AsText(bytes), m_options.checkComponentTypes);
    if (!parsed) return Failure{parsed.error()};
    auto objectTemplate = std::make_shared<ObjectTemplate>(*std::move(parsed));
    for (const auto& key : objectTemplate->unknownKeys)
        Log::Warning(
            "{0}: object template \"{1}\": \"{2}\" is no key of an object template, so it is ignored",
            m_sourceName, entry, key);
    if (objectTemplate->unknownKeyCount > objectTemplate->unknownKeys.size())
        Log::Warning("{0}: object template \"{1}\" has {2} keys that are no keys of an object template, over "
                     "the limit of {3} named one by one",
                     m_sourceName, entry, objectTemplate->unknownKeyCount,
                     ContentLimits::kMaxTemplateKeysNamed);
    // What it names is looked up now, so that a copy can be made after the bundle is gone.
    for (const auto& spriteName : objectTemplate->SpriteNames()) {
        if (auto sprite = LoadAsset<Sprite>(spriteName))
            objectTemplate->sprites.emplace(spriteName, std::move(sprite));
        else if (auto spriteEntry = EntryFor(AssetKind::Sprite, spriteName))
            Log::Warning("{0}: object template \"{1}\" names sprite \"{2}\", whose picture \"{3}\" cannot "
                         "be read",
                         m_sourceName, entry, spriteName, *spriteEntry);
        else
            Log::Warning("{0}: object template \"{1}\" names sprite \"{2}\", which it does not hold",
                         m_sourceName, entry, spriteName);
    }
    for (const auto& materialName : objectTemplate->MaterialNames()) {
        if (auto material = LoadAsset<Material>(materialName))
            objectTemplate->materials.emplace(materialName, std::move(material));
        else if (materialName == Material::SpritesDefault()->name)
            objectTemplate->materials.emplace(materialName, Material::SpritesDefault());
        else
            Log::Warning("{0}: object template \"{1}\" names material \"{2}\", which it does not hold",
                         m_sourceName, entry, materialName);
    }
    return std::shared_ptr<void>(objectTemplate);
}

AssetCatalog::Decoded AssetCatalog::DecodeAudio(const std::string& entry, const Bytes& bytes) {
    auto clip = AudioClip::Decode(AssetName(entry), bytes);
    if (!clip) return Failure{clip.error()};
    return Shared(*std::move(clip));
}

// A failure returned by Parse and an exception thrown from it both end as the entry's logged
// reason, the latter through the catch in Decode.
AssetCatalog::Decoded AssetCatalog::DecodeController(const std::string& entry, const Bytes& bytes) {
    auto controller = AnimationControllerAsset::Parse(AssetName(entry), AsText(bytes));
    if (!controller) return Failure{controller.error()};
    return Shared(*std::move(controller));
}

AssetCatalog::Decoded AssetCatalog::DecodeFont(const std::string& entry, const Bytes& bytes) {
    if (bytes.size() > ContentLimits::kMaxFontBytes)
        return Failure{"it is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                       std::to_string(ContentLimits::kMaxFontBytes) + " bytes for a font"};
    return Shared(FontAsset(std::string(FileName(entry)), bytes));
}

} // namespace engine
