#include "tools/book-check/ShelfListCheck.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/Resources.h"
#include "shelf/ReaderLanguageList.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The languages the shelf will have: the bundle list's, else the built-in list's, else the built-in
// two. Mistakes are reported for the bundle's own list only.
ReaderLanguageList Languages(const json& shelf, const std::optional<std::string>& builtInList,
                             std::vector<ReaderLanguageList::Problem>& problems) {
    if (shelf.contains("languages")) {
        ReaderLanguageList::Read read = ReaderLanguageList::FromShelfList(shelf);
        problems = std::move(read.problems);
        return std::move(read.list);
    }
    const json builtIn = builtInList ? json::parse(*builtInList, nullptr, false) : json();
    return ReaderLanguageList::FromShelfList(builtIn.is_discarded() ? json() : builtIn).list;
}

} // namespace

void ShelfListCheck::Check(const std::string& text, engine::AssetBundle& bundle,
                           const std::optional<std::string>& builtInList,
                           const std::filesystem::path& resources, CheckFindings& out) {
    auto add = [&](engine::LogLevel level, std::optional<std::string> record,
                   std::optional<std::string> field, std::string message) {
        out.push_back(
            {level, kAssetName, std::nullopt, std::move(record), std::move(field), std::move(message)});
    };
    const json shelf = json::parse(text, nullptr, false);
    if (shelf.is_discarded() || !shelf.is_object()) {
        add(engine::LogLevel::Error, std::nullopt, std::nullopt,
            "not a JSON object: the shelf falls back to its built-in list");
        return;
    }

    std::vector<ReaderLanguageList::Problem> problems;
    const ReaderLanguageList languages = Languages(shelf, builtInList, problems);
    for (ReaderLanguageList::Problem& problem : problems)
        add(engine::LogLevel::Error, std::nullopt, std::move(problem.field), std::move(problem.message));
    if (shelf.contains("languages")) {
        const auto& entries = bundle.GetAllAssetNames(); // sorted
        engine::Resources builtIn(resources);
        for (std::size_t i = 0; i < languages.size(); ++i) {
            const ReaderLanguageRecord& language = languages.records()[i];
            const std::string at = "languages[" + std::to_string(i) + "]";
            if (!language.font.empty() && !std::binary_search(entries.begin(), entries.end(), language.font))
                add(engine::LogLevel::Error, std::nullopt, at + ".font",
                    "the bundle has no font file \"" + language.font + "\": " + language.name +
                        " is drawn in the default font");
            if (!language.picture.empty() && bundle.KindOf(language.picture) != engine::AssetKind::Sprite &&
                !(engine::AssetCatalog::IsSafeEntryName(language.picture) &&
                  builtIn.catalog().EntryFor(engine::AssetKind::Sprite, language.picture)))
                add(engine::LogLevel::Error, std::nullopt, at + ".picture",
                    "neither the bundle nor the built-in resources have the picture \"" + language.picture +
                        "\": " + language.name + "'s button shows its name alone");
        }
    }

    const json levels = shelf.value("levels", json());
    if (!levels.is_array()) {
        if (!levels.is_null()) add(engine::LogLevel::Error, std::nullopt, "levels", "expected an array");
        return;
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const std::string record = "levels[" + std::to_string(l) + "]";
        const json books = levels[l].is_object() ? levels[l].value("books", json::array()) : json();
        if (!books.is_array()) {
            add(engine::LogLevel::Error, record, "books", "expected an array of {\"language\", \"file\"}");
            continue;
        }
        for (std::size_t b = 0; b < books.size(); ++b) {
            const std::string at = "books[" + std::to_string(b) + "]";
            const json& book = books[b];
            const std::string language = book.is_object() && book.value("language", json()).is_string()
                                             ? book.at("language").get<std::string>()
                                             : "";
            if (!languages.Find(language))
                add(engine::LogLevel::Error, record, at + ".language",
                    "\"" + language + "\" is no reader language (" + languages.Names() + ")");
            if (!book.is_object() || !book.value("file", json()).is_string()) {
                add(engine::LogLevel::Error, record, at + ".file", "expected the book's file name, a string");
                continue;
            }
            const std::string file = book.at("file").get<std::string>();
            const std::string asset = engine::AsciiLower(file) + ".json";
            if (!bundle.IsTextAsset(asset))
                add(engine::LogLevel::Error, record, at + ".file",
                    "the bundle has no book description " + asset + " for the book \"" + file + "\"");
        }
    }
}
