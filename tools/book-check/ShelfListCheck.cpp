/*
 * Parses the shelf text and walks its levels and their books, appending to the caller's list a
 * finding for each thing that is wrong. A fault in the outer structure ends the check and a bad
 * level is skipped. A book's language and file are judged separately, so one book can give two
 * findings.
 */
#include "tools/book-check/ShelfListCheck.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"

#include <nlohmann/json.hpp>

void ShelfListCheck::Check(const std::string& text, engine::AssetBundle& bundle, CheckFindings& out) {
    using nlohmann::json;
    auto add = [&](engine::LogLevel level, std::optional<std::string> record,
                   std::optional<std::string> field, std::string message) {
        out.push_back(
            {level, kAssetName, std::nullopt, std::move(record), std::move(field), std::move(message)});
    };
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, and
    // so ends in the same finding as valid JSON that is no object.
    const json shelf = json::parse(text, nullptr, false);
    if (shelf.is_discarded() || !shelf.is_object()) {
        add(engine::LogLevel::Error, std::nullopt, std::nullopt,
            "not a JSON object: the shelf falls back to its built-in list");
        return;
    }
    // A missing key and an explicit null both arrive as null and pass without a finding.
    const json levels = shelf.value("levels", json());
    if (!levels.is_array()) {
        if (!levels.is_null()) add(engine::LogLevel::Error, std::nullopt, "levels", "expected an array");
        return;
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const std::string record = "levels[" + std::to_string(l) + "]";
        // An object without "books" counts as an empty list; a level that is no object becomes
        // null and is reported below.
        const json books = levels[l].is_object() ? levels[l].value("books", json::array()) : json();
        if (!books.is_array()) {
            add(engine::LogLevel::Error, record, "books", "expected an array of {\"language\", \"file\"}");
            continue;
        }
        for (std::size_t b = 0; b < books.size(); ++b) {
            const std::string at = "books[" + std::to_string(b) + "]";
            const json& book = books[b];
            // The type is tested first because get throws on a non-string. A missing or non-string
            // language becomes empty text, which fails the comparison below.
            const std::string language = book.is_object() && book.value("language", json()).is_string()
                                             ? book.at("language").get<std::string>()
                                             : "";
            if (language != "English" && language != "Swahili")
                add(engine::LogLevel::Error, record, at + ".language",
                    "\"" + language + "\" is no reader language (English or Swahili)");
            if (!book.is_object() || !book.value("file", json()).is_string()) {
                add(engine::LogLevel::Error, record, at + ".file", "expected the book's file name, a string");
                continue;
            }
            const std::string file = book.at("file").get<std::string>();
            // The file "Kiki" is looked up as "kiki.json".
            const std::string asset = engine::AsciiLower(file) + ".json";
            if (!bundle.IsTextAsset(asset))
                add(engine::LogLevel::Error, record, at + ".file",
                    "the bundle has no book description " + asset + " for the book \"" + file + "\"");
        }
    }
}
