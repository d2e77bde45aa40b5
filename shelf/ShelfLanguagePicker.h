#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shelf/ReaderLanguage.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <vector>

// The reader-language control of a shelf with more than two languages: one button per language,
// showing its picture and its name, the chosen one marked, so that a child who cannot read yet
// finds a language by its picture. A click only asks for its language (OnPick); the mark moves
// when a listener answers with MarkChosen, as the two-language toggle does.
class ShelfLanguagePicker : public engine::Component {
public:
    struct Choice {
        ReaderLanguage language{ReaderLanguage::English};
        engine::Ref<engine::Button> button;
        // Tinted and scaled by state: the button's own image and object.
        engine::Ref<engine::Image> background;
        engine::Ref<engine::GameObject> rectTransform;
    };

    ShelfLanguagePicker();

    // Raised with the language of the button the child pressed.
    engine::Event<ReaderLanguage> OnPick;

    // In the shelf list's order; set by the scene.
    std::vector<Choice> m_choices;
    glm::vec4 m_colorWhenChosen{1, 1, 1, 1};
    glm::vec2 m_scaleWhenChosen{1.15f, 1.15f};
    glm::vec4 m_colorWhenNotChosen{0.75f, 0.75f, 0.75f, 1};
    glm::vec2 m_scaleWhenNotChosen{1, 1};
    engine::Ref<engine::AudioSource> m_audioSource;
    std::shared_ptr<engine::AudioClip> m_pickClip;

    // Wires every button's click.
    void Initialize();
    // Marks `language` and unmarks the others; with the pick sound when asked. A language that no
    // button offers logs an error and leaves every button unmarked.
    void MarkChosen(ReaderLanguage language, bool playAudio);

    // The marked language; none before the first MarkChosen or after one no button offers.
    std::optional<ReaderLanguage> chosenLanguage() const { return m_chosenLanguage; }

private:
    void showLook(const Choice& choice, bool chosen) const;

    std::optional<ReaderLanguage> m_chosenLanguage;
};
