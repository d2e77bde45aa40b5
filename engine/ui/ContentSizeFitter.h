#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// Sizes its own rect from the layout elements on the same object when the layout is rebuilt.
class ContentSizeFitter : public Component, public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsSelf() const override { return true; }

protected:
    void OnAttach() override;
};

} // namespace engine
