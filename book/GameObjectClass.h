#pragma once

#include "book/Anim.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One graphic actor of a page. The actor built from it keeps a reference to this record.
class GameObjectClass {
public:
    bool Show{false};  // in memory only
    int ImageIndex{0}; // in memory only
    int id{0};
    // Engine tag of the actor's scene object; empty or absent leaves the tag alone.
    std::optional<std::string> tag;
    float posX{0.0f};
    float posY{0.0f};
    float posZ{0.0f};
    float scaleX{0.0f};
    float scaleY{0.0f};
    float rotX{0.0f};
    float rotY{0.0f};
    float rotZ{0.0f};
    int orderInLayer{0};
    // The object template in the bundle the actor is made from.
    std::optional<std::string> imageName;
    engine::Ref<engine::GameObject> editorImageObject; // in memory only
    bool inText{false};
    // Name of the actor's scene object and its analytics label.
    std::optional<std::string> label;
    // "NIL" means no rigid body; anything else, absent included, gives a kinematic one.
    std::optional<std::string> destroyOnCollision;
    bool draggable{false};
    std::optional<std::vector<std::shared_ptr<Anim>>> anim;
    // Frame animations in the bundle; the first is the start animation.
    std::optional<std::vector<std::string>> Animations;
    std::optional<std::vector<int>> AnimationsID; // in memory only
};
