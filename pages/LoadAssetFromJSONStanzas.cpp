#include "book/BookDiagnostics.h"
#include "book/FontColor.h"
#include "engine/assets/CharacterCount.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LanguageScript.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GQuibText.h"
#include "runtime/GStanzaManager.h"
#include "runtime/RuntimeComponentTypes.h"
#include "runtime/StanzaObject.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kStanzaTemplate = "Prefabs/StanzaObject";

// Every space cuts, so doubled, leading and trailing spaces give empty words; "" is one empty word.
std::vector<std::string> SplitAtSpaces(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// Why a fontColor is passed over, with the start of the value (a value may be a book long).
std::string NoColour(const std::string& value, const std::string& failure, const std::string& instead) {
    const std::string_view shown = engine::FirstCharacters(value, 24);
    return "\"" + std::string(shown) + (shown.size() < value.size() ? "..." : "") +
           "\" is no colour: " + failure + "; " + instead;
}

} // namespace

void LoadAssetFromJSON::LoadStanzaData() {
    if (!storyBookJson()) {
        engine::Log::Error("Unable to load stanza data due to Story Book Json being null");
        return;
    }
    startingY() = storyBookJson()->textStartPositionY;
    if (stanzaManager) stanzaManager->stanzas.clear();
    if (!ValidatePageNumber(pageNumber())) {
        engine::Log::Error("Unable to validate page index while loading stanza data");
        return;
    }
    const auto& page = (*storyBookJson()->pages)[static_cast<std::size_t>(pageNumber())];
    if (!page) return;
    m_vTextColor = PageTextColor(*page);
    m_textFonts = WordFonts();
    if (!page->texts) {
        // Triggers and timestamps that count words then find none: this says why.
        ReportBookProblem("", "texts", "the page has no \"texts\", so it shows no words");
        return;
    }

    // A copy: the records stay shared, the list may not change under the loop.
    const auto records = *page->texts;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i]) {
            engine::Log::Warning("Stanza record {0} is null on page: {1}", i, pageNumber());
            continue;
        }
        StanzaObject* stanza = CreateStanza(0, 0);
        if (!stanza) {
            engine::Log::Error("Unable to create stanza object");
            return;
        }
        stanza->stanzaManager = gameObject().GetComponent<GStanzaManager>();
        stanzaObjects.emplace_back(&stanza->gameObject());
        if (stanzaManager) stanzaManager->stanzas.emplace_back(stanza);
        stanza->stanzaValue = records[i];
        TokenizeStanza(stanza);
        const std::string where = "texts[" + std::to_string(i) + "]";
        for (const auto& word : stanza->quibTexts)
            if (word) ReportMissingGlyphs(where, word->gameObject().GetComponent<engine::Text>()->text);
        if (records.size() > 1) startingY() -= height + minLineSpace;
    }
}

glm::vec4 LoadAssetFromJSON::PageTextColor(const PageClass& page) {
    glm::vec4 colour = FontColor::kDefault;
    // An empty value chooses no colour, as an absent one.
    const auto& bookColour = storyBookJson()->fontColor;
    if (bookColour && !bookColour->empty()) {
        auto parsed = FontColor::Parse(*bookColour);
        if (parsed)
            colour = *parsed;
        else if (m_rcTextColorBook.lock() != storyBookJson())
            BookDiagnostics::Report(
                {engine::LogLevel::Warning, BookAssetName(), std::nullopt, "", "fontColor",
                 NoColour(*bookColour, parsed.error(),
                          "the words are black where a page has no fontColor of its own")});
    }
    m_rcTextColorBook = storyBookJson();
    if (page.fontColor && !page.fontColor->empty()) {
        auto parsed = FontColor::Parse(*page.fontColor);
        if (parsed)
            colour = *parsed;
        else
            ReportBookProblem(
                "", "fontColor",
                NoColour(*page.fontColor, parsed.error(),
                         colour == FontColor::kDefault
                             ? std::string("the page's words are black")
                             : "the page's words take the book's fontColor, " + FontColor::Hex(colour)));
    }
    return colour;
}

engine::FontChain LoadAssetFromJSON::WordFonts() {
    const StoryBookJson& book = *storyBookJson();
    engine::FontChain chain;
    if (book.fontFamily && !book.fontFamily->empty()) {
        std::string font = engine::FontLibrary::Shared().FindBundleFont(*book.fontFamily);
        if (!font.empty())
            chain.fonts.push_back(std::move(font));
        else if (m_rcTextFontBook.lock() != storyBookJson())
            BookDiagnostics::Report(
                {engine::LogLevel::Warning, BookAssetName(), std::nullopt, "", "fontFamily",
                 "no font \"" + std::string(engine::FirstCharacters(*book.fontFamily, 64)) +
                     "\" in the book bundle (fonts/<fontFamily>.ttf or .otf); the words "
                     "are drawn with the built-in font"});
        m_rcTextFontBook = storyBookJson();
    }
    if (m_bookLanguageOnShelf && !m_bookLanguageOnShelf->font.empty())
        // Its mistakes are the shelf's to report.
        if (std::string font = engine::FontLibrary::Shared().FindBundleFont(m_bookLanguageOnShelf->font);
            !font.empty() && std::find(chain.fonts.begin(), chain.fonts.end(), font) == chain.fonts.end())
            chain.fonts.push_back(std::move(font));
    // Andika last, for what the other fonts lack (digits, Latin punctuation); alone it is the font
    // every word always had.
    chain.fonts.emplace_back();
    if (auto written = engine::ScriptOfLanguage(book.language.value_or(""))) {
        chain.script = std::string(written->script);
        chain.direction = written->direction;
    }
    if (m_bookLanguageOnShelf && m_bookLanguageOnShelf->rightToLeft)
        chain.direction = engine::TextDirection::RightToLeft;
    return chain;
}

void LoadAssetFromJSON::ReportMissingGlyphs(const std::string& record, const std::string& word) const {
    if (m_glyphsCheckedWith != m_textFonts) {
        m_missingGlyphs.clear();
        m_glyphsCheckedWith = m_textFonts;
    }
    auto checked = m_missingGlyphs.find(word);
    if (checked == m_missingGlyphs.end())
        checked =
            m_missingGlyphs.emplace(word, engine::FontLibrary::Shared().MissingGlyphs(m_textFonts, word))
                .first;
    const std::vector<char32_t>& missing = checked->second;
    if (missing.empty()) return;
    std::string codePoints;
    for (char32_t codePoint : missing)
        codePoints += (codePoints.empty() ? "" : ", ") + engine::FontLibrary::CodePointName(codePoint);
    ReportBookProblem(
        record, "text",
        "the word \"" + std::string(engine::FirstCharacters(word, 64)) + "\" has " + codePoints +
            ", which no font of the book draws: " + (missing.size() > 1 ? "they show" : "it shows") +
            " as an empty box; give the book a fontFamily that has " + (missing.size() > 1 ? "them" : "it"));
}

StanzaObject* LoadAssetFromJSON::CreateStanza(float /*x*/, float /*y*/) {
    // The template names the StanzaObject type; make sure it is known before the template is read.
    RegisterRuntimeComponentTypes();
    auto stanzaTemplate = engine().resources().Load<engine::ObjectTemplate>(kStanzaTemplate);
    engine::GameObject* copy = stanzaTemplate ? engine::Instantiate(*stanzaTemplate, &gameObject()) : nullptr;
    if (!copy) {
        engine::Log::Error("Unable to load StanzaObject");
        return nullptr;
    }
    auto* stanza = copy->GetComponent<StanzaObject>();
    if (!stanza) {
        engine::Log::Error("Unable to get StanzaObject component from newly instantiated Stanza prefab. "
                           "Destroying game object");
        engine::DestroyImmediate(copy);
        return nullptr;
    }
    return stanza;
}

void LoadAssetFromJSON::TokenizeStanza(StanzaObject* i_stanzaObject) {
    if (!i_stanzaObject) return;
    const std::string text =
        i_stanzaObject->stanzaValue ? i_stanzaObject->stanzaValue->text.value_or("") : "";
    const std::vector<std::string> words = SplitAtSpaces(text);
    const int bookFontSize = storyBookJson() ? storyBookJson()->textFontSize : 0;
    for (j = 0; j < static_cast<int>(words.size()); ++j) {
        GQuibText* word = CreateText(i_stanzaObject, startingXText + width, startingYText,
                                     words[static_cast<std::size_t>(j)], bookFontSize, m_vTextColor);
        i_stanzaObject->quibTexts.emplace_back(word);
    }
    if (auto* rect = engine::RectTransform::Of(i_stanzaObject->gameObject()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    width = 0;
    // Less the gap after the last word.
    const float length = stanzaLength - minWordSpace;
    if (WritesRightToLeft()) {
        // Read from the right: the first word ends the line on the right, the last begins it on the
        // left. The words stay in the order of the text, which the narration and the word indexes
        // follow.
        for (const auto& word : i_stanzaObject->quibTexts) {
            if (!word) continue;
            engine::RectTransform& rect = word->gameObject().GetComponent<engine::Text>()->rectTransform();
            const glm::vec2 at = rect.anchoredPosition();
            rect.SetAnchoredPosition({2 * startingXText + length - at.x, at.y});
        }
    }
    alignText(length, i_stanzaObject);
}

bool LoadAssetFromJSON::WritesRightToLeft() const {
    return m_textFonts.direction == engine::TextDirection::RightToLeft;
}

GQuibText* LoadAssetFromJSON::CreateText(StanzaObject* parent, float x, float y,
                                         const std::string& textToPrint, int /*fontSize*/,
                                         glm::vec4 textColor) {
    if (!parent) return nullptr;
    engine::GameObject& word = parent->gameObject().CreateChild("Text_" + textToPrint);

    auto& text = word.AddComponent<engine::Text>();
    text.text = textToPrint;
    if (!m_textFonts.fonts.empty()) {
        text.fontPath = m_textFonts.fonts.front();
        // A lone Andika keeps no fallbacks: it draws as every word always did.
        text.fallbackFonts.assign(m_textFonts.fonts.begin() + 1, m_textFonts.fonts.end());
    }
    text.script = m_textFonts.script;
    text.direction = m_textFonts.direction;
    text.color = textColor;
    // A word is touched through its collider, which the input dispatcher picks; as a canvas
    // graphic it would count as a control and take the touch from the dispatcher.
    text.raycastTarget = false;
    text.fontSize = storyBookJson() ? storyBookJson()->textFontSize : text.fontSize;
    engine::RectTransform& rect = text.rectTransform();
    rect.SetLocalScale({1, 1, 1});

    auto& fitter = word.AddComponent<engine::ContentSizeFitter>();
    fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& group = word.AddComponent<engine::VerticalLayoutGroup>();
    group.childControlHeight = true;
    group.childControlWidth = true;
    text.alignment = engine::TextAnchor::UpperLeft;

    // The width is known only once the rect is sized as its fitter sizes it; then the left edge
    // goes to x. The word has no children for its group to lay out, so the fitter's own sizing is
    // all a layout rebuild would do here, and the stanza's rebuild after its words does it again.
    rect.SetAnchoredPosition({x, y});
    rect.SetPivot({0.5f, 0.5f});
    if (fitter.isActiveAndEnabled()) {
        using Axis = engine::RectTransform::Axis;
        rect.SetSizeWithCurrentAnchors(Axis::Horizontal,
                                       engine::LayoutUtility::GetPreferredSize(word, Axis::Horizontal));
        rect.SetSizeWithCurrentAnchors(Axis::Vertical,
                                       engine::LayoutUtility::GetPreferredSize(word, Axis::Vertical));
    }
    rect.SetAnchoredPosition({x + rect.rect().width * 0.5f, y});
    width += rect.rect().width + minWordSpace;
    stanzaLength = width;

    // The word's text animation controller is made at its first reaction (GQuibText::Animator).
    auto& quibText = word.AddComponent<GQuibText>();
    quibText.stanza = word.GetComponentInParent<StanzaObject>();

    quibTextObjects.emplace_back(&word);
    return &quibText;
}

void LoadAssetFromJSON::alignText(float length, StanzaObject* parent) {
    if (!parent || !parent->stanzaValue) return;
    const TextClass& record = *parent->stanzaValue;
    if (record.customPosition) {
        startingX() = record.x;
        // Where the first word begins: its right edge when the line is read from the right.
        const float left = WritesRightToLeft() ? record.x - length : record.x;
        parent->transform().SetLocalPosition({left, record.y, 0});
    } else {
        startingX() = -0.5f * length;
        parent->transform().SetLocalPosition({startingX(), startingY(), 0});
    }
}

bool LoadAssetFromJSON::ValidateQuibTextObject(int i_nObjectNumber) const {
    return i_nObjectNumber >= 0 && i_nObjectNumber < static_cast<int>(quibTextObjects.size());
}
