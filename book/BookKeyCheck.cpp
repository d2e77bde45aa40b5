#include "book/BookKeyCheck.h"

#include "book/RecordFields.h"
#include "book/TriggerKinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <type_traits>

namespace {

using nlohmann::json;
using namespace Vellora::Performance;

// What a record is called in messages, and the keys the format carries for the authoring editor
// that the reader never reads (they are no mistake).
template <typename Record> struct RecordTraits;
template <> struct RecordTraits<StoryBookJson> {
    static constexpr const char* kName = "the book description";
    static constexpr std::array<const char*, 0> kEditorKeys{};
};
template <> struct RecordTraits<PageClass> {
    static constexpr const char* kName = "a page";
    static constexpr std::array kEditorKeys{"Show", "AudioClip"};
};
template <> struct RecordTraits<GameObjectClass> {
    static constexpr const char* kName = "an actor";
    static constexpr std::array kEditorKeys{"Show", "ImageIndex", "editorImageObject", "AnimationsID"};
};
template <> struct RecordTraits<TextClass> {
    static constexpr const char* kName = "a stanza";
    static constexpr std::array kEditorKeys{"Show"};
};
template <> struct RecordTraits<TimeStampClass> {
    static constexpr const char* kName = "a timestamp";
    static constexpr std::array kEditorKeys{"Show", "AudioClip", "AudioData", "IsPlaying"};
};
template <> struct RecordTraits<TriggerClass> {
    static constexpr const char* kName = "a trigger";
    static constexpr std::array kEditorKeys{"Show", "showPrompts", "showInvokers", "EditorFields",
                                            "PerformanceParams"};
};
template <> struct RecordTraits<PerformanceInvoker> {
    static constexpr const char* kName = "an invoker";
    static constexpr std::array kEditorKeys{"showVars"};
};
template <> struct RecordTraits<Anim> {
    static constexpr const char* kName = "an anim";
    static constexpr std::array kEditorKeys{"Show"};
};
template <> struct RecordTraits<Sequence> {
    static constexpr const char* kName = "a sequence";
    static constexpr std::array kEditorKeys{"Show"};
};
template <> struct RecordTraits<Movable> {
    static constexpr const char* kName = "a movable";
    static constexpr std::array<const char*, 0> kEditorKeys{};
};
template <> struct RecordTraits<ScriptWords> {
    static constexpr const char* kName = "the script words";
    static constexpr std::array<const char*, 0> kEditorKeys{};
};
template <> struct RecordTraits<AudioClass> {
    static constexpr const char* kName = "an audio record";
    static constexpr std::array<const char*, 0> kEditorKeys{};
};
// A trigger's Params record, by its name in the table of kinds (book/TriggerKinds.def).
template <typename Record>
requires(TriggerParamsName<Record>() != nullptr) struct RecordTraits<Record> {
    static constexpr const char* kName = TriggerParamsName<Record>();
    static constexpr std::array<const char*, 0> kEditorKeys{};
};

// The root has an empty path, so Join("", "pages") gives "pages" with no leading dot, and
// Join("pages[2]", "posX") gives "pages[2].posX". List indices are appended directly, without
// Join.
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Taking the character as unsigned char matters: std::tolower is undefined for negative values,
// which bytes beyond ASCII would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

using Findings = std::vector<BookKeyCheck::Finding>;

// The walk over one text: findings go to `out`, kind errors carry `consequence`.
class Walker {
public:
    // `consequence` ends every kind error, so it brings its own "; ". `out` is held by reference
    // and has to outlive the walker.
    Walker(std::string consequence, Findings& out) : m_consequence(std::move(consequence)), m_out(out) {}

    // Defined after KeyVisitor, whose complete type its body needs.
    template <typename Record> void Record(const json& object, const std::string& path);

    // Leaves out the consequence, because a warning does not stop the text from being read.
    void Warn(const std::string& path, std::string message) {
        m_out.push_back({engine::LogLevel::Warning, path, std::move(message)});
    }
    // For 3.5 in an integer field of a trigger's Params the message is "expected an integer, found
    // number 3.5; the trigger is skipped". Unlike Reader::Fail it returns, so the callers go on
    // and one run lists every wrong value.
    void Wrong(const json& found, const std::string& path, const std::string& expected) {
        std::string shown =
            found.is_string() || found.is_number() || found.is_boolean() ? " " + found.dump() : "";
        m_out.push_back({engine::LogLevel::Error, path,
                         "expected " + expected + ", found " + found.type_name() + shown + m_consequence});
    }

    void Value(const json& v, const std::string& path, const int*) {
        if (v.is_number_integer()) {
            const bool fits = v.is_number_unsigned()
                                  ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                                  : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                        v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) Wrong(v, path, "a 32-bit integer");
            return;
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max())
                return;
        }
        Wrong(v, path, "an integer");
    }
    void Value(const json& v, const std::string& path, const float*) {
        if (!v.is_number()) Wrong(v, path, "a number");
    }
    void Value(const json& v, const std::string& path, const bool*) {
        if (!v.is_boolean()) Wrong(v, path, "true or false");
    }
    void Value(const json& v, const std::string& path, const std::string*) {
        if (!v.is_string()) Wrong(v, path, "a string");
    }
    void Value(const json& v, const std::string& path, const std::optional<std::string>*) {
        if (!v.is_null() && !v.is_string()) Wrong(v, path, "a string");
    }
    template <typename E>
    requires std::is_enum_v<E>
    void Value(const json& v, const std::string& path, const E*) {
        Value(v, path, static_cast<const int*>(nullptr));
    }
    void Value(const json& v, const std::string& path, const glm::vec3*) {
        if (!v.is_object()) {
            Wrong(v, path, "an object with x, y and z");
            return;
        }
        for (const auto& [key, value] : v.items()) {
            if (key == "x" || key == "y" || key == "z")
                Value(value, Join(path, key), static_cast<const float*>(nullptr));
            else
                Warn(Join(path, key), "\"" + key + "\" is no key of a vector (x, y, z), so it is ignored");
        }
    }
    void Value(const json& v, const std::string& path, const std::optional<BookPages>*) {
        Value(v, path, static_cast<const std::optional<std::vector<std::shared_ptr<PageClass>>>*>(nullptr));
    }
    template <typename T>
    void Value(const json& v, const std::string& path, const std::optional<std::vector<T>>*) {
        if (v.is_null()) return;
        if (!v.is_array()) {
            Wrong(v, path, "an array");
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i)
            Value(v[i], path + "[" + std::to_string(i) + "]", static_cast<const T*>(nullptr));
    }
    template <typename R> void Value(const json& v, const std::string& path, const std::shared_ptr<R>*) {
        if (v.is_null()) {
            // A null page leaves a page with nothing on it; the loader passes over null entries of the
            // others.
            const bool inList = !path.empty() && path.back() == ']';
            if (!inList) return;
            if constexpr (std::is_same_v<R, PageClass>)
                m_out.push_back(
                    {engine::LogLevel::Error, path, "a page that is null: it shows nothing and logs errors"});
            else
                Warn(path, "null: the reader passes it over");
            return;
        }
        if (!v.is_object()) {
            Wrong(v, path, "an object");
            return;
        }
        Record<R>(v, path);
    }

private:
    std::string m_consequence;
    Findings& m_out;
};

// Checks the keys of one record: those it reads, those set in code, and the ones it does not know.
template <typename R> class KeyVisitor {
public:
    // Keeps references to the object and the path, so it must not outlive the Walker::Record call
    // that makes it.
    KeyVisitor(Walker& walker, const json& object, const std::string& path)
        : m_walker(walker), m_object(object), m_path(path) {}

    // The key is noted even when the object lacks it. m_known thus becomes the full list of keys
    // the record has, which the suggestions for miscased keys rely on.
    template <typename Owner, typename V> void Field(const char* key, V Owner::*, EditorMarks = {}) {
        m_known.insert(key);
        auto found = m_object.find(key);
        if (found != m_object.end())
            m_walker.Value(*found, Join(m_path, key), static_cast<const V*>(nullptr));
    }
    // Noting the key keeps ReportUnknownKeys from warning about it a second time. The value's kind
    // is not checked, because the reader never looks at it.
    template <typename Owner, typename V> void CodeOnly(const char* key, V Owner::*, EditorMarks = {}) {
        m_known.insert(key);
        if (m_object.contains(key))
            m_walker.Warn(Join(m_path, key),
                          "\"" + std::string(key) +
                              "\" is set by the reader, never read from the text; it is ignored");
    }

    // Relies on m_known, so it has to run after RecordFields has visited this object; before that
    // every key but the editor's would count as unknown.
    void ReportUnknownKeys() {
        for (const auto& [key, value] : m_object.items()) {
            if (m_known.contains(key)) continue;
            const auto& editorKeys = RecordTraits<R>::kEditorKeys;
            // Editor keys match by exact case too, and this list is not searched for suggestions.
            if (std::find(editorKeys.begin(), editorKeys.end(), key) != editorKeys.end()) continue;
            std::string message =
                "\"" + key + "\" is no key of " + RecordTraits<R>::kName + ", so it is ignored";
            // Exact matches were passed over above, so equality here means a difference in case
            // alone: "posx" and the known "posX" both become "posx", and "posX" is suggested.
            for (const std::string& known : m_known)
                if (Lower(known) == Lower(key))
                    message += "; keys are case-sensitive: did you mean \"" + known + "\"?";
            m_walker.Warn(Join(m_path, key), std::move(message));
        }
    }

private:
    Walker& m_walker;
    const json& m_object;
    const std::string& m_path;
    std::set<std::string> m_known;
};

// The visit comes first because it fills the visitor's set of known keys. Value errors of a record
// therefore precede the warnings for its unknown keys.
template <typename R> void Walker::Record(const json& object, const std::string& path) {
    KeyVisitor<R> visitor(*this, object, path);
    RecordFields<R>::Visit(visitor);
    visitor.ReportUnknownKeys();
}

// Params that are not an object, null included, give a single error at `path`, as there are no
// keys to look at.
template <typename Params> Findings WalkParams(const json& params, const std::string& path) {
    Findings out;
    Walker walker("; the trigger is skipped", out);
    if (!params.is_object())
        walker.Wrong(params, path, "an object");
    else
        walker.Record<Params>(params, path);
    return out;
}

} // namespace

// The empty path stands for the root, so the paths of findings begin with a key of the book. An
// empty result means nothing was found.
Findings BookKeyCheck::CheckBook(const json& document) {
    Findings out;
    Walker walker("; the reader cannot open the book", out);
    if (!document.is_object())
        walker.Wrong(document, "", "an object");
    else
        walker.Record<StoryBookJson>(document, "");
    return out;
}

Findings BookKeyCheck::CheckPage(const json& page, std::size_t index) {
    Findings out;
    Walker walker("; the reader cannot open the book", out);
    walker.Value(page, "pages[" + std::to_string(index) + "]",
                 static_cast<const std::shared_ptr<PageClass>*>(nullptr));
    return out;
}

Findings BookKeyCheck::CheckParams(TriggerType type, const json& params, const std::string& path) {
    Findings out;
    VisitTriggerParams(type, [&]<typename Params, WiredAs>() { out = WalkParams<Params>(params, path); });
    return out;
}
