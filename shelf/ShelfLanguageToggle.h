#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/Button.h"
#include "shelf/ReaderLanguage.h"

#include <memory>
#include <string>

// A two-state button between two languages. A click only asks for the other language (OnToggle);
// the toggle changes its look when a listener answers with ToggleTo.
class ShelfLanguageToggle : public engine::Component {
public:
    ShelfLanguageToggle();

    // Raised with the language the child asked for.
    engine::Event<ReaderLanguage> OnToggle;

    engine::Ref<engine::Button> m_toggleButton;
    engine::Ref<engine::AnimationController> m_toggleAnimator;
    ReaderLanguage m_firstLanguage{ReaderLanguage::English};
    std::string m_firstLanguageAnimationName;
    ReaderLanguage m_secondLanguage{ReaderLanguage::Swahili};
    std::string m_secondLanguageAnimationName;
    engine::Ref<engine::AudioSource> m_audioSource;
    std::shared_ptr<engine::AudioClip> m_firstLanguageSwitchClip;
    std::shared_ptr<engine::AudioClip> m_secondLanguageSwitchClip;

    // Wires the toggle's click.
    void Initialize();
    // Shows `language`: animated, or its end pose at once; with its switch sound when asked.
    // A language that is neither of the two logs an error and changes nothing.
    void ToggleTo(ReaderLanguage language, bool animate, bool playAudio);

    ReaderLanguage currentLanguage() const { return m_currentLanguage; }

private:
    void onToggleButtonClicked();

    ReaderLanguage m_currentLanguage{ReaderLanguage::English};
};
