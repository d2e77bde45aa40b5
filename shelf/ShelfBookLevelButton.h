#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shelf/BookTitleTranslation.h"
#include "shelf/ReaderLanguage.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <vector>

// One reading level on the shelf: its book in each language, and an active and an inactive look.
// Its object also carries the UI image, the button and the rect transform it drives.
class ShelfBookLevelButton : public engine::Component {
public:
    ShelfBookLevelButton();

    // Raised with this button when its button is clicked.
    engine::Event<ShelfBookLevelButton&> OnClick;

    // Set by the scene; at most one entry per language.
    std::vector<BookTitleTranslation> BookFileNameTranslations;
    // Tints the shelf background while this level is active.
    glm::vec4 LevelColor{1, 1, 1, 1};
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Image> m_backgroundImage;
    // Rect transforms have no handles of their own: these name the objects whose rect is scaled.
    engine::Ref<engine::GameObject> m_rectTransform;
    glm::vec4 m_imageColorWhenActive{1, 1, 1, 1};
    glm::vec2 m_scaleWhenActive{1, 1};
    glm::vec4 m_imageColorWhenInactive{1, 1, 1, 1};
    glm::vec2 m_scaleWhenInactive{1, 1};
    engine::Ref<engine::GameObject> m_graphicsRectTransform;
    glm::vec2 m_graphicsScaleWhenActive{1, 1};
    glm::vec2 m_graphicsScaleWhenInactive{1, 1};

    // Builds the language table and wires the button's click to OnClick.
    void Initialize();
    // The level's book in that language; empty when it has none.
    std::string GetBookTitleForLanguage(ReaderLanguage language) const;
    void Activate();
    void Deactivate();

private:
    void showLook(const glm::vec2& scale, const glm::vec4& color, const glm::vec2& graphicsScale);

    std::map<ReaderLanguage, std::string> m_bookFileNameTranslationsDictionary;
};
