#include "shelf/ShelfLanguagePicker.h"

#include "engine/log/Log.h"

ShelfLanguagePicker::ShelfLanguagePicker() {
    OnPick.Subscribe([](ReaderLanguage) {});
}

void ShelfLanguagePicker::Initialize() {
    engine::Ref<ShelfLanguagePicker> self(this);
    for (const Choice& choice : m_choices) {
        if (!choice.button) continue;
        choice.button->onClick.AddListener([self, language = choice.language] {
            if (self) self->OnPick.Raise(language);
        });
    }
}

void ShelfLanguagePicker::MarkChosen(ReaderLanguage language, bool playAudio) {
    bool offered = false;
    for (const Choice& choice : m_choices) {
        offered = offered || choice.language == language;
        showLook(choice, choice.language == language);
    }
    if (!offered) {
        engine::Log::Error("Attempted to pick undefined language {0} for picker on GameObject: {1}",
                           static_cast<std::int32_t>(language), gameObject().name());
        m_chosenLanguage.reset();
        return;
    }
    m_chosenLanguage = language;
    if (playAudio && m_audioSource && m_pickClip) {
        m_audioSource->SetClip(m_pickClip);
        m_audioSource->Play();
    }
}

void ShelfLanguagePicker::showLook(const Choice& choice, bool chosen) const {
    if (choice.background) choice.background->color = chosen ? m_colorWhenChosen : m_colorWhenNotChosen;
    // Depth stays 1, as on the level buttons: a flat one cannot be inverted for the pointer.
    const glm::vec2 scale = chosen ? m_scaleWhenChosen : m_scaleWhenNotChosen;
    if (choice.rectTransform) choice.rectTransform->transform().SetLocalScale({scale.x, scale.y, 1});
}
