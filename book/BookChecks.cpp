#include "book/BookChecks.h"

#include "book/BookOutline.h"
#include "book/TextClass.h"
#include "book/TimeStampClass.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/BoundedJson.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/ObjectTemplate.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::LogLevel;
using nlohmann::json;

std::string Indexed(const char* list, long long index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Pages(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// The page's words in the reader's order: stanza by stanza, each cut at every single space.
std::vector<std::string> WordsOf(const PageClass& record) {
    std::vector<std::string> words;
    if (!record.texts) return words;
    for (const auto& stanza : *record.texts) {
        if (!stanza) continue;
        const std::string text = stanza->text.value_or("");
        std::size_t start = 0;
        for (std::size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1)
            words.push_back(text.substr(start, space - start));
        words.push_back(text.substr(start));
    }
    return words;
}

// The levels of one shelf list text, when it gives them.
std::optional<json> LevelsOf(const std::optional<std::string>& list) {
    if (!list) return std::nullopt;
    json parsed;
    try {
        parsed = engine::BoundedJson::Parse(*list);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!parsed.is_object() || !parsed.contains("levels")) return std::nullopt;
    return parsed.at("levels");
}

// Counts the entries of the root's "pages" array as the text is read, keeping none of it: a
// description may be as large as a bundle entry, and only its number of pages is wanted.
class PageCounter {
public:
    std::size_t pages = 0;
    bool pagesRead = false;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& name) {
        m_pagesNext = m_depth == 1 && name == "pages";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // A value begins at the current depth: a page when it is an entry of the list of pages.
    void Begin() {
        if (m_inPages && m_depth == 2) ++pages;
    }
    bool Value() {
        Begin();
        if (m_depth == 1) m_pagesNext = false;
        return true;
    }
    bool Open(bool array) {
        if (m_depth == 0 && array) return false; // a book is an object
        if (m_depth >= engine::ContentLimits::kMaxJsonDepth) return false;
        Begin();
        if (m_depth == 1 && m_pagesNext && array) {
            m_inPages = true;
            pages = 0;
        }
        if (m_depth == 1) m_pagesNext = false;
        ++m_depth;
        return true;
    }
    bool Close() {
        --m_depth;
        if (m_depth == 1 && m_inPages) {
            m_inPages = false;
            pagesRead = true;
        }
        return true;
    }

    int m_depth = 0;
    bool m_pagesNext = false;
    bool m_inPages = false;
};

} // namespace

std::optional<BookProblem> BookChecks::PerformingActor(const std::string& book, int page, std::size_t trigger,
                                                       int sceneObjectId, std::size_t actors) {
    if (sceneObjectId >= 0 && static_cast<std::size_t>(sceneObjectId) < actors) return std::nullopt;
    return BookProblem{LogLevel::Error,
                       book,
                       page,
                       Indexed("triggers", static_cast<long long>(trigger)),
                       "sceneObjectId",
                       "no actor " + std::to_string(sceneObjectId) + " on the page (it has " +
                           std::to_string(actors) + "): the trigger is skipped"};
}

std::optional<BookProblem> BookChecks::NavigationTarget(const std::string& book, int page,
                                                        std::size_t trigger, int target, std::size_t pages) {
    if (target >= 0 && static_cast<std::size_t>(target) < pages) return std::nullopt;
    return BookProblem{LogLevel::Error,
                       book,
                       page,
                       Indexed("triggers", static_cast<long long>(trigger)),
                       "Params.pageNumber",
                       "no page " + std::to_string(target) + " (the book has " + std::to_string(pages) +
                           "): the navigation is not wired"};
}

std::vector<BookProblem> BookChecks::WordsPastClip(const std::string& book, int page, const PageClass& record,
                                                   double clipSeconds) {
    std::vector<BookProblem> problems;
    if (!record.timestamps) return problems;
    // Cut into words only for a mistake to name: the check runs on every visit to a page.
    std::optional<std::vector<std::string>> cut;
    // Within the millisecond the clip's last sample falls in.
    const double clipMs = std::floor(clipSeconds * 1000.0) + 1.0;
    for (std::size_t i = 0; i < record.timestamps->size(); ++i) {
        const auto& entry = (*record.timestamps)[i];
        if (!entry || entry->end <= clipMs) continue;
        if (!cut) cut = WordsOf(record);
        const std::vector<std::string>& words = *cut;
        const std::string word = i < words.size() ? " " + Quoted(words[i]) : "";
        problems.push_back({LogLevel::Error, book, page, Indexed("timestamps", static_cast<long long>(i)),
                            "end",
                            "the word" + word + " ends at " + std::to_string(entry->end) +
                                " ms, after the end of the narration clip (" +
                                std::to_string(static_cast<long long>(clipMs - 1)) + " ms)"});
    }
    return problems;
}

std::vector<BookProblem> BookChecks::ActorTemplate(const std::string& book, int page, int actor,
                                                   const std::string& imageName,
                                                   const engine::ObjectTemplate& objectTemplate,
                                                   const engine::AssetCatalog& catalog) {
    std::vector<BookProblem> problems;
    // Named only when there is something to say: the check runs on every visit to a page, and
    // nearly every template has nothing.
    auto add = [&](LogLevel level, const std::string& message) {
        const auto entry = catalog.EntryFor(engine::AssetKind::Template, imageName);
        const std::string named =
            "object template " + Quoted(imageName) + (entry ? " (" + *entry + ")" : std::string());
        problems.push_back(
            {level, book, page, Indexed("gameObjects", actor), "imageName", named + " " + message});
    };
    // Why an asset it names is not there: the bundle has none of that name, or cannot read it.
    auto missing = [&](engine::AssetKind kind, const std::string& what, const std::string& name) {
        const auto file = catalog.EntryFor(kind, name);
        if (!file) return "names the " + what + " " + Quoted(name) + ", which the bundle does not hold";
        const auto failure = catalog.failures().find(*file);
        return "names the " + what + " " + Quoted(name) + ", whose file " + Quoted(*file) +
               " cannot be read as one (" +
               (failure != catalog.failures().end() ? failure->second : std::string("unreadable data")) + ")";
    };
    for (const std::string& key : objectTemplate.unknownKeys)
        add(LogLevel::Warning,
            "has " + Quoted(key) + ", which is no key of an object template, so it is ignored");
    if (objectTemplate.unknownKeyCount > objectTemplate.unknownKeys.size())
        add(LogLevel::Warning, "has " + std::to_string(objectTemplate.unknownKeyCount) +
                                   " keys that are no keys of an object template, over the limit of " +
                                   std::to_string(engine::ContentLimits::kMaxTemplateKeysNamed) +
                                   " named one by one");
    for (const std::string& name : objectTemplate.SpriteNames())
        if (!objectTemplate.sprites.contains(name))
            add(LogLevel::Error, missing(engine::AssetKind::Sprite, "picture", name) + ": it is not shown");
    for (const std::string& name : objectTemplate.MaterialNames())
        if (!objectTemplate.materials.contains(name))
            add(LogLevel::Error,
                missing(engine::AssetKind::Material, "material", name) + ": the picture is drawn without it");
    return problems;
}

json BookChecks::ShelfLevels(const std::optional<std::string>& bundleList,
                             const std::optional<std::string>& builtInList) {
    // Each part the bundle's list gives replaces the built-in one, as on the shelf.
    std::optional<json> levels = LevelsOf(bundleList);
    if (!levels) levels = LevelsOf(builtInList);
    return levels && levels->is_array() ? *levels : json::array();
}

std::optional<std::size_t> BookChecks::PageCount(std::string_view description) {
    // As the reader opens a book: the pages told apart without parsing them, when they can be.
    if (const auto pages = BookOutline::CountPages(description)) return pages;
    PageCounter counter;
    const bool read = json::sax_parse(description, &counter);
    if (!read || !counter.pagesRead) return std::nullopt;
    return counter.pages;
}

std::vector<BookProblem>
BookChecks::EditionPages(const std::string& book, std::size_t pages, const json& levels,
                         const std::function<std::optional<std::size_t>(const std::string& book)>& pagesOf) {
    std::vector<BookProblem> problems;
    if (!levels.is_array()) return problems;
    // A level's book for a language, as the shelf takes it: the first one listed for it.
    auto bookFor = [](const json& level, const std::string& language) -> std::optional<std::string> {
        for (const json& entry : level.at("books"))
            if (entry.is_object() && entry.value("language", json()) == language &&
                entry.value("file", json()).is_string())
                return engine::AsciiLower(entry.at("file").get<std::string>()) + ".json";
        return std::nullopt;
    };
    // Every language a level names, in the order it names them: the shelf list may give any.
    auto languagesOf = [](const json& level) {
        std::vector<std::string> languages;
        for (const json& entry : level.at("books")) {
            const json language = entry.is_object() ? entry.value("language", json()) : json();
            if (language.is_string() &&
                std::find(languages.begin(), languages.end(), language.get<std::string>()) == languages.end())
                languages.push_back(language.get<std::string>());
        }
        return languages;
    };
    // The first level that offers the book; so at most one other edition per language is read.
    for (const json& level : levels) {
        if (!level.is_object() || !level.contains("books") || !level.at("books").is_array()) continue;
        const std::vector<std::string> languages = languagesOf(level);
        if (std::none_of(std::begin(languages), std::end(languages),
                         [&](const std::string& language) { return bookFor(level, language) == book; }))
            continue;
        const std::string levelName =
            level.contains("name") && level.at("name").is_string() ? level.at("name").get<std::string>() : "";
        for (const std::string& language : languages) {
            const auto other = bookFor(level, language);
            if (!other || *other == book) continue;
            const auto otherPages = pagesOf(*other);
            if (!otherPages || *otherPages == pages) continue;
            problems.push_back({LogLevel::Warning, book, std::nullopt, "", "pages",
                                Pages(pages) + ", but its " + language + " edition " + *other +
                                    " on the shelf (level " + Quoted(levelName) + ") has " +
                                    std::to_string(*otherPages) +
                                    ": a child who turns the language switch finds another book"});
        }
        break;
    }
    return problems;
}
