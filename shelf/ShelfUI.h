#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shelf/ReaderLanguage.h"
#include "shelf/ReaderLanguageList.h"
#include "shelf/ShelfBookLevelButton.h"
#include "shelf/ShelfLanguagePicker.h"
#include "shelf/ShelfLanguageToggle.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The bookshelf screen: level buttons, the reader-language toggle (or, with more than two
// languages, the picker), the load and auto-narrate buttons, their pictures and sounds. The selected book is
// the active level's book in the stored reader language; every change of either raises OnBookFileNameChanged.
// The reader language is kept in the preferences store under "reader_language"; every visit starts on the
// first level.
class ShelfUI : public engine::Component {
public:
    ShelfUI();

    engine::Event<const std::string&> OnBookFileNameChanged;
    engine::Event<> OnSceneLoadButtonClick;
    engine::Event<> OnAutoNarrateButtonClick;

    engine::Ref<engine::Button> m_bookSelectionSceneLoadButton;
    // The load button's picture is dimmed to this colour while the selection names no book.
    glm::vec4 m_bookLoadButtonColorWhenUnavailable{1, 1, 1, 0.35f};
    // Tinted with the active level's colour.
    engine::Ref<engine::Image> m_bookSelectionBackgroundImage;
    // Shows the picture of the reader language.
    engine::Ref<engine::Image> m_bookSelectionImage;
    std::shared_ptr<engine::Sprite> m_bookSelectionSpriteEnglish;
    std::shared_ptr<engine::Sprite> m_bookSelectionSpriteSwahili;
    // Inactive in the scene until a launch.
    engine::Ref<engine::GameObject> m_bookLoadingOverlayWithLoadingSpinner;
    engine::Ref<engine::AudioSource> m_bookLoadAudioSource;
    // In level order; must hold at least one.
    std::vector<engine::Ref<ShelfBookLevelButton>> m_bookLevelButtons;
    engine::Ref<engine::Image> m_bookAutoNarrateImage;
    std::shared_ptr<engine::Sprite> m_bookAutoNarrateSpriteOn;
    std::shared_ptr<engine::Sprite> m_bookAutoNarrateSpriteOff;
    engine::Ref<engine::Button> m_bookAutoNarrateButton;
    engine::Ref<engine::AudioSource> m_bookAutoNarrateClickAudioSource;
    engine::Ref<ShelfLanguageToggle> m_readerLanguageToggle;
    // Takes the toggle's place on a shelf of more than two languages.
    engine::Ref<ShelfLanguagePicker> m_readerLanguagePicker;
    // The shelf's languages; the stored reader language is a position in it.
    ReaderLanguageList m_readerLanguages{ReaderLanguageList::BuiltIn()};

    // Wires and shows the whole screen; raises OnBookFileNameChanged with the first selection.
    // Called once per visit, after the controller has subscribed.
    void Initialize();
    void ToggleAutoNarrateButtonImage(bool autoNarrate);
    void PlayBookLoadAudio();
    void EnableBookLoadingSpinnerAndOverlay();
    void PlayAutoNarrateToggleAudio();

    std::int32_t currentlyActiveBookLevel() const { return m_currentlyActiveBookLevel; }

private:
    // Every change of the selection goes through here: the load button shows whether there is a
    // book to open, then the event is raised.
    void raiseBookFileNameChanged(const std::string& bookFileName);
    ReaderLanguage getSelectedReaderLanguagePreference() const;
    void setSelectedReaderLanguagePreference(ReaderLanguage language);
    void onLevelButtonClicked(ShelfBookLevelButton& sender, std::int32_t indexOfSender);
    void onReaderLanguageToggle(ReaderLanguage language);
    void onReaderLanguagePicked(ReaderLanguage language);
    // Stores the language and selects the active level's book in it.
    void changeReaderLanguage(ReaderLanguage language);
    void setBookSelectionBackgroundImageBasedOnLanguage(ReaderLanguage language);
    // The level button at `index`, or null when there is none there.
    ShelfBookLevelButton* levelButtonAt(std::int32_t index) const;

    std::int32_t m_currentlyActiveBookLevel{0};
    std::optional<glm::vec4> m_bookLoadButtonColorWhenAvailable;
    std::string m_readerLanguagePrefsKeyword{"reader_language"};
};
