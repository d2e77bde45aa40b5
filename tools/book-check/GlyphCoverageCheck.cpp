#include "tools/book-check/GlyphCoverageCheck.h"

#include "book/PageClass.h"
#include "book/StoryBookJson.h"
#include "book/TextClass.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LanguageScript.h"

#include <nlohmann/json.hpp>

namespace {

// The font the shelf list gives the book's language ("languages": [{"code", "name", "font"}]).
std::string LanguageFont(const std::optional<std::string>& shelfList, const std::string& language) {
    if (!shelfList || language.empty()) return {};
    const auto shelf = nlohmann::json::parse(*shelfList, nullptr, false);
    if (!shelf.is_object() || !shelf.contains("languages") || !shelf["languages"].is_array()) return {};
    for (const auto& entry : shelf["languages"]) {
        if (!entry.is_object() || !entry.contains("font") || !entry["font"].is_string()) continue;
        for (const char* key : {"code", "name"})
            if (entry.contains(key) && entry[key].is_string() &&
                engine::AsciiLower(entry[key].get<std::string>()) == engine::AsciiLower(language))
                return entry["font"].get<std::string>();
    }
    return {};
}

} // namespace

void GlyphCoverageCheck::Check(const StoryBookJson& story, const std::shared_ptr<engine::AssetBundle>& bundle,
                               const std::optional<std::string>& shelfList, const std::string& book,
                               CheckFindings& out) {
    if (!story.pages) return;
    engine::FontLibrary& fonts = engine::FontLibrary::Shared();
    fonts.RegisterBundleFonts(bundle);
    const std::string language = story.language.value_or("");
    engine::FontChain chain;
    for (const std::string& named : {story.fontFamily.value_or(""), LanguageFont(shelfList, language)})
        if (std::string font = named.empty() ? "" : fonts.FindBundleFont(named); !font.empty())
            chain.fonts.push_back(std::move(font));
    chain.fonts.emplace_back(); // the built-in Andika
    if (const auto written = engine::ScriptOfLanguage(language)) {
        chain.script = std::string(written->script);
        chain.direction = written->direction;
    }
    for (std::size_t p = 0; p < story.pages->size(); ++p) {
        const auto& page = (*story.pages)[p];
        if (!page || !page->texts) continue;
        for (std::size_t t = 0; t < page->texts->size(); ++t) {
            const auto& stanza = (*page->texts)[t];
            if (!stanza || !stanza->text) continue;
            const std::string& text = *stanza->text;
            std::vector<std::string> told;
            for (std::size_t start = 0; start <= text.size();) {
                const std::size_t end = std::min(text.find(' ', start), text.size());
                const std::string word = text.substr(start, end - start);
                start = end + 1;
                if (word.empty() || std::find(told.begin(), told.end(), word) != told.end()) continue;
                const std::vector<char32_t> missing = fonts.MissingGlyphs(chain, word);
                if (missing.empty()) continue;
                told.push_back(word);
                std::string names;
                for (char32_t code : missing)
                    names += (names.empty() ? "" : ", ") + engine::FontLibrary::CodePointName(code);
                out.push_back(CheckFinding::At(
                    engine::LogLevel::Warning, book,
                    "pages[" + std::to_string(p) + "].texts[" + std::to_string(t) + "].text",
                    "the word \"" + word + "\" has " + names +
                        ", which no font of the book has: the reader draws an empty box for " +
                        (missing.size() == 1 ? "it" : "each") +
                        "; give the book a fontFamily (or its language a font on the shelf) of the bundle's "
                        "fonts/ that has " +
                        (missing.size() == 1 ? "it" : "them")));
            }
        }
    }
}
