#include "book/BookTextLimits.h"

#include "book/BookDiagnostics.h"
#include "engine/assets/CharacterCount.h"
#include "engine/assets/ContentLimits.h"

#include <string_view>

namespace {

using engine::CharacterCount;
using engine::ContentLimits;
using engine::FirstCharacters;

class Bounds {
public:
    explicit Bounds(const std::string& assetName) : m_book(assetName) {}

    void FontSize(int& fontSize) const {
        if (fontSize <= ContentLimits::kMaxFontSize) return;
        Report(std::nullopt, "", "textFontSize",
               std::to_string(fontSize) + " is over the limit of " +
                   std::to_string(ContentLimits::kMaxFontSize) + "; the words are drawn at " +
                   std::to_string(ContentLimits::kMaxFontSize));
        fontSize = ContentLimits::kMaxFontSize;
    }

    // Each word cut at the word's limit, then the stanza at its own, the last word that would be
    // cut in two left out.
    void Stanza(std::string& text, int page, const std::string& record) const {
        // One line for all the words of a stanza: there may be a great many.
        std::string bounded;
        std::size_t cut = 0, first = 0, firstLength = 0;
        for (std::size_t start = 0, word = 0;; ++word) {
            const std::size_t space = text.find(' ', start);
            const std::string_view piece = std::string_view(text).substr(
                start, space == std::string::npos ? std::string::npos : space - start);
            if (const std::size_t length = CharacterCount(piece);
                length > ContentLimits::kMaxWordCharacters) {
                if (cut++ == 0) {
                    first = word;
                    firstLength = length;
                }
            }
            bounded += FirstCharacters(piece, ContentLimits::kMaxWordCharacters);
            if (space == std::string::npos) break;
            bounded += ' ';
            start = space + 1;
        }
        if (cut > 0) {
            Report(page, record, "text",
                   "word " + std::to_string(first) + " has " + std::to_string(firstLength) +
                       " characters, over the limit of " + std::to_string(ContentLimits::kMaxWordCharacters) +
                       " per word" +
                       (cut > 1 ? ", and " + std::to_string(cut - 1) + " more words are too" : "") + "; " +
                       (cut > 1 ? "they are" : "it is") + " cut to the first " +
                       std::to_string(ContentLimits::kMaxWordCharacters));
            text = std::move(bounded);
        }

        const std::size_t characters = CharacterCount(text);
        if (characters <= ContentLimits::kMaxStanzaCharacters) return;
        std::string_view kept = FirstCharacters(text, ContentLimits::kMaxStanzaCharacters);
        if (text[kept.size()] != ' ')
            if (const std::size_t space = kept.rfind(' '); space != std::string_view::npos)
                kept = kept.substr(0, space);
        Report(page, record, "text",
               "the stanza has " + std::to_string(characters) + " characters, over the limit of " +
                   std::to_string(ContentLimits::kMaxStanzaCharacters) +
                   " per stanza; only its words within the first " +
                   std::to_string(ContentLimits::kMaxStanzaCharacters) + " are shown");
        text.resize(kept.size());
    }

    void Name(std::optional<std::string>& name, int page, const std::string& record, const char* key) const {
        if (!name) return;
        const std::size_t characters = CharacterCount(*name);
        if (characters <= ContentLimits::kMaxNameCharacters) return;
        Report(page, record, key,
               "it has " + std::to_string(characters) + " characters, over the limit of " +
                   std::to_string(ContentLimits::kMaxNameCharacters) + " per name; it is cut to its first " +
                   std::to_string(ContentLimits::kMaxNameCharacters));
        name->resize(FirstCharacters(*name, ContentLimits::kMaxNameCharacters).size());
    }

private:
    void Report(std::optional<int> page, const std::string& record, const std::string& field,
                std::string message) const {
        BookDiagnostics::Report({engine::LogLevel::Warning, m_book, page, record, field, std::move(message)});
    }

    const std::string& m_book;
};

} // namespace

void BookTextLimits::Apply(StoryBookJson& book, const std::string& assetName) {
    ApplyToBook(book, assetName);
    if (!book.pages) return;
    for (std::size_t p = 0; p < book.pages->size(); ++p)
        if (const auto& page = (*book.pages)[p]) ApplyToPage(*page, static_cast<int>(p), assetName);
}

void BookTextLimits::ApplyToBook(StoryBookJson& book, const std::string& assetName) {
    Bounds(assetName).FontSize(book.textFontSize);
}

void BookTextLimits::ApplyToPage(PageClass& page, int index, const std::string& assetName) {
    const Bounds bounds(assetName);
    if (page.texts)
        for (std::size_t i = 0; i < page.texts->size(); ++i)
            if (const auto& stanza = (*page.texts)[i]; stanza && stanza->text)
                bounds.Stanza(*stanza->text, index, "texts[" + std::to_string(i) + "]");
    if (page.gameObjects)
        for (std::size_t i = 0; i < page.gameObjects->size(); ++i)
            if (const auto& actor = (*page.gameObjects)[i]) {
                const std::string record = "gameObjects[" + std::to_string(i) + "]";
                bounds.Name(actor->label, index, record, "label");
                bounds.Name(actor->tag, index, record, "tag");
            }
}
