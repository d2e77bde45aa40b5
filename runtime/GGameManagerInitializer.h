#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GGameManager;

// Prepares the tweening library when the book scene starts. It creates no dispatcher: the scene
// holds one on "GameManager", so its two fields are kept only as scene data.
class GGameManagerInitializer : public engine::Component {
public:
    engine::Ref<GGameManager> gameManager;
    bool makePersistent = true;

    // Notes when the scene has no registered dispatcher.
    void Awake() override;
    // The tweening library with its own default settings.
    void Start() override;
};
