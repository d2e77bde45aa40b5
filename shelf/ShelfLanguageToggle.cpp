/*
 * Switches between two languages, with the request kept apart from the change. A click only raises
 * OnToggle with the other language; the current one changes when ToggleTo is called, which then
 * drives the animator and the sound. A click's listener has to call ToggleTo, or the next click
 * raises the same language again. ToggleTo raises no event itself, so calling it from a listener
 * does not loop.
 */
#include "shelf/ShelfLanguageToggle.h"

#include "engine/log/Log.h"

ShelfLanguageToggle::ShelfLanguageToggle() {
    // An empty subscriber, so that raising the event does nothing until someone listens.
    OnToggle.Subscribe([](ReaderLanguage) {});
}

void ShelfLanguageToggle::Initialize() {
    if (!m_toggleButton) {
        engine::Log::Error("Language toggle {0} has no button to click.", name());
        return;
    }
    // The handle keeps a click after this component is gone from reaching it.
    m_toggleButton->onClick.AddListener([self = engine::Ref<ShelfLanguageToggle>(this)] {
        if (self) self->onToggleButtonClicked();
    });
}

void ShelfLanguageToggle::onToggleButtonClicked() {
    // If the current language is neither of the two, the click raises nothing.
    if (m_currentLanguage == m_firstLanguage)
        OnToggle.Raise(m_secondLanguage);
    else if (m_currentLanguage == m_secondLanguage)
        OnToggle.Raise(m_firstLanguage);
}

void ShelfLanguageToggle::ToggleTo(ReaderLanguage language, bool animate, bool playAudio) {
    // Both accepted languages set this pointer and any other value returns early, so it is not
    // null when the animator uses it.
    const std::string* animationName = nullptr;
    std::shared_ptr<engine::AudioClip> clip;
    if (language == m_firstLanguage) {
        animationName = &m_firstLanguageAnimationName;
        clip = m_firstLanguageSwitchClip;
    } else if (language == m_secondLanguage) {
        animationName = &m_secondLanguageAnimationName;
        clip = m_secondLanguageSwitchClip;
    } else {
        engine::Log::Error("Attempted to toggle undefined language for toggle on GameObject: " +
                           gameObject().name());
        return;
    }
    // Stored only once the language is accepted, so an undefined one leaves the state, pose and
    // sound untouched.
    m_currentLanguage = language;

    if (m_toggleAnimator) {
        // Without animation the toggle jumps to the state's end pose.
        if (animate)
            m_toggleAnimator->Play(*animationName);
        else
            m_toggleAnimator->Play(*animationName, 0, 1.0f);
    }
    if (playAudio && m_audioSource) {
        m_audioSource->SetClip(clip);
        m_audioSource->Play();
    }
}
