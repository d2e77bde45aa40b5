#include "shelf/ShelfUI.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

ShelfUI::ShelfUI() {
    // Raising an event nobody listens to is then a plain no-op.
    OnBookFileNameChanged.Subscribe([](const std::string&) {});
    OnSceneLoadButtonClick.Subscribe([] {});
    OnAutoNarrateButtonClick.Subscribe([] {});
}

void ShelfUI::Initialize() {
    if (m_bookLevelButtons.empty()) {
        engine::Log::Error("Book level buttons are empty on object: " + gameObject().name());
        return;
    }
    if (!m_readerLanguageToggle && !m_readerLanguagePicker)
        engine::Log::Error("Reader language toggle is not assigned on object: " + gameObject().name());

    const ReaderLanguage storedLanguage = getSelectedReaderLanguagePreference();

    engine::Ref<ShelfUI> self(this);
    for (const auto& levelButton : m_bookLevelButtons) {
        if (!levelButton) continue;
        levelButton->Initialize();
        levelButton->Deactivate();
        levelButton->OnClick.Subscribe([self](ShelfBookLevelButton& sender) {
            if (!self) return;
            const auto& buttons = self->m_bookLevelButtons;
            for (std::size_t index = 0; index < buttons.size(); ++index)
                if (buttons[index].get() == &sender) {
                    self->onLevelButtonClicked(sender, static_cast<std::int32_t>(index));
                    return;
                }
        });
    }

    if (ShelfBookLevelButton* active = levelButtonAt(m_currentlyActiveBookLevel)) {
        active->Activate();
        if (m_bookSelectionBackgroundImage) m_bookSelectionBackgroundImage->color = active->LevelColor;
        raiseBookFileNameChanged(active->GetBookTitleForLanguage(storedLanguage));
    }

    if (m_bookSelectionSceneLoadButton)
        m_bookSelectionSceneLoadButton->onClick.AddListener([self] {
            if (self) self->OnSceneLoadButtonClick.Raise();
        });
    if (m_bookAutoNarrateButton)
        m_bookAutoNarrateButton->onClick.AddListener([self] {
            if (self) self->OnAutoNarrateButtonClick.Raise();
        });

    setBookSelectionBackgroundImageBasedOnLanguage(storedLanguage);

    if (m_readerLanguagePicker) {
        m_readerLanguagePicker->Initialize();
        m_readerLanguagePicker->MarkChosen(storedLanguage, false);
        m_readerLanguagePicker->OnPick.Subscribe([self](ReaderLanguage language) {
            if (self) self->onReaderLanguagePicked(language);
        });
    }
    if (!m_readerLanguageToggle) return;
    m_readerLanguageToggle->Initialize();
    // Shown at once and silently: this is the stored state, not a change.
    m_readerLanguageToggle->ToggleTo(storedLanguage, false, false);
    m_readerLanguageToggle->OnToggle.Subscribe([self](ReaderLanguage language) {
        if (self) self->onReaderLanguageToggle(language);
    });
}

void ShelfUI::ToggleAutoNarrateButtonImage(bool autoNarrate) {
    if (m_bookAutoNarrateImage)
        m_bookAutoNarrateImage->sprite = autoNarrate ? m_bookAutoNarrateSpriteOn : m_bookAutoNarrateSpriteOff;
}

void ShelfUI::PlayBookLoadAudio() {
    if (m_bookLoadAudioSource) m_bookLoadAudioSource->Play();
}

void ShelfUI::EnableBookLoadingSpinnerAndOverlay() {
    if (m_bookLoadingOverlayWithLoadingSpinner) m_bookLoadingOverlayWithLoadingSpinner->SetActive(true);
}

void ShelfUI::PlayAutoNarrateToggleAudio() {
    if (m_bookAutoNarrateClickAudioSource) m_bookAutoNarrateClickAudioSource->Play();
}

void ShelfUI::raiseBookFileNameChanged(const std::string& bookFileName) {
    if (m_bookSelectionSceneLoadButton)
        if (auto* image = m_bookSelectionSceneLoadButton->gameObject().GetComponent<engine::Image>()) {
            if (!m_bookLoadButtonColorWhenAvailable) m_bookLoadButtonColorWhenAvailable = image->color;
            image->color = bookFileName.empty() ? m_bookLoadButtonColorWhenUnavailable
                                                : *m_bookLoadButtonColorWhenAvailable;
        }
    OnBookFileNameChanged.Raise(bookFileName);
}

ReaderLanguage ShelfUI::getSelectedReaderLanguagePreference() const {
    return static_cast<ReaderLanguage>(engine().preferences().GetInt(m_readerLanguagePrefsKeyword, 0));
}

void ShelfUI::setSelectedReaderLanguagePreference(ReaderLanguage language) {
    engine().preferences().SetInt(m_readerLanguagePrefsKeyword, static_cast<int>(language));
}

void ShelfUI::onLevelButtonClicked(ShelfBookLevelButton& sender, std::int32_t indexOfSender) {
    if (indexOfSender == m_currentlyActiveBookLevel) return;

    raiseBookFileNameChanged(sender.GetBookTitleForLanguage(getSelectedReaderLanguagePreference()));
    if (m_bookSelectionBackgroundImage) m_bookSelectionBackgroundImage->color = sender.LevelColor;
    sender.Activate();
    if (ShelfBookLevelButton* previous = levelButtonAt(m_currentlyActiveBookLevel)) previous->Deactivate();
    m_currentlyActiveBookLevel = indexOfSender;
}

void ShelfUI::onReaderLanguageToggle(ReaderLanguage language) {
    changeReaderLanguage(language);
    if (m_readerLanguageToggle) m_readerLanguageToggle->ToggleTo(language, true, true);
}

void ShelfUI::onReaderLanguagePicked(ReaderLanguage language) {
    // The chosen one again changes nothing, as the active level does.
    if (m_readerLanguagePicker && m_readerLanguagePicker->chosenLanguage() == language) return;
    changeReaderLanguage(language);
    if (m_readerLanguagePicker) m_readerLanguagePicker->MarkChosen(language, true);
}

void ShelfUI::changeReaderLanguage(ReaderLanguage language) {
    engine::Log::Info("Reader language changed to: " + m_readerLanguages.NameOf(language));
    setSelectedReaderLanguagePreference(language);

    std::string title;
    if (ShelfBookLevelButton* active = levelButtonAt(m_currentlyActiveBookLevel))
        title = active->GetBookTitleForLanguage(getSelectedReaderLanguagePreference());
    setBookSelectionBackgroundImageBasedOnLanguage(language);
    raiseBookFileNameChanged(title);
}

void ShelfUI::setBookSelectionBackgroundImageBasedOnLanguage(ReaderLanguage language) {
    if (!m_bookSelectionImage) return;
    if (language == ReaderLanguage::Swahili)
        m_bookSelectionImage->sprite = m_bookSelectionSpriteSwahili;
    else if (language == ReaderLanguage::English)
        m_bookSelectionImage->sprite = m_bookSelectionSpriteEnglish;
}

ShelfBookLevelButton* ShelfUI::levelButtonAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_bookLevelButtons.size()) return nullptr;
    return m_bookLevelButtons[static_cast<std::size_t>(index)].get();
}
