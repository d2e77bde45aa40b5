/*
 * Holds one level's book names by language, relays clicks of its UI button as its own event and
 * switches between two looks. Initialize has to run after the scene has filled the translation
 * list and the button handle, and before a lookup or click is expected to work. Activate and
 * Deactivate each hand their own scales and colour to showLook, which skips any part whose handle
 * is missing.
 */
#include "shelf/ShelfBookLevelButton.h"

#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

ShelfBookLevelButton::ShelfBookLevelButton() {
    // Raising with no subscriber is then a plain no-op.
    OnClick.Subscribe([](ShelfBookLevelButton&) {});
}

void ShelfBookLevelButton::Initialize() {
    m_bookFileNameTranslationsDictionary.clear();
    for (const BookTitleTranslation& translation : BookFileNameTranslations) {
        // emplace does not overwrite, so the first entry for a language wins: given "a" then "b"
        // for English, "a" stays and the warning names it.
        auto [entry, added] = m_bookFileNameTranslationsDictionary.emplace(
            translation.BookLanguage, translation.BookAssetBundleFileName);
        if (!added)
            engine::Log::Warning("Level button {0} has more than one book for {1}; keeping \"{2}\".", name(),
                                 ReaderLanguageName(translation.BookLanguage), entry->second);
    }
    // The table is complete by now, so lookups work even without a button.
    if (!m_button) {
        engine::Log::Error("Level button {0} has no button to click.", name());
        return;
    }
    // Each call adds another listener, so Initialize should run once per button. The captured
    // handle is tested at click time, in case this component is gone by then.
    m_button->onClick.AddListener([self = engine::Ref<ShelfBookLevelButton>(this)] {
        if (self) self->OnClick.Raise(*self);
    });
}

std::string ShelfBookLevelButton::GetBookTitleForLanguage(ReaderLanguage language) const {
    auto found = m_bookFileNameTranslationsDictionary.find(language);
    // find leaves the table unchanged, where operator[] would add an empty entry and could not be
    // used in a const method.
    return found != m_bookFileNameTranslationsDictionary.end() ? found->second : std::string();
}

void ShelfBookLevelButton::Activate() {
    showLook(m_scaleWhenActive, m_imageColorWhenActive, m_graphicsScaleWhenActive);
}

void ShelfBookLevelButton::Deactivate() {
    showLook(m_scaleWhenInactive, m_imageColorWhenInactive, m_graphicsScaleWhenInactive);
}

void ShelfBookLevelButton::showLook(const glm::vec2& scale, const glm::vec4& color,
                                    const glm::vec2& graphicsScale) {
    // Depth stays 1: a flat (zero) depth cannot be inverted, and the pointer would miss the button.
    if (m_rectTransform) m_rectTransform->transform().SetLocalScale({scale.x, scale.y, 1});
    if (m_backgroundImage) m_backgroundImage->color = color;
    if (m_graphicsRectTransform)
        m_graphicsRectTransform->transform().SetLocalScale({graphicsScale.x, graphicsScale.y, 1});
}
