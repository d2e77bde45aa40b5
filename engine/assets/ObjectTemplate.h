#pragma once

#include "engine/core/Result.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// A stored tree of objects (JSON, every key optional):
//   {"name", "tag", "active", "transform": {"position", "rotation", "scale"},
//    "rectTransform": {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"},
//    "spriteRenderer": {"sprite", "material", "sortingOrder", "color", "enabled"},
//    "components": [{"type": "<registered name>", "enabled", ...fields}], "children": [...]}
// The sprites and materials it names are resolved when it is loaded from its bundle, so a copy
// can be made after the bundle is gone.
class ObjectTemplate {
public:
    std::string name;
    nlohmann::json tree;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    // Keys of its objects (and of their transform, rectTransform and spriteRenderer) that the
    // format has not, by key path ("children[0].template"): a copy passes them over. At most
    // ContentLimits::kMaxTemplateKeysNamed are named; unknownKeyCount counts them all.
    std::vector<std::string> unknownKeys;
    std::size_t unknownKeyCount = 0;

    // Checks the shape of the tree. With `checkComponentTypes`, every component type must be
    // registered. A failure says which object and value are wrong.
    static Result<ObjectTemplate> Parse(std::string name, std::string_view json, bool checkComponentTypes);
    // The sprite and material names the tree refers to, each once.
    std::vector<std::string> SpriteNames() const;
    std::vector<std::string> MaterialNames() const;
};

// Builds a copy of the template: under `parent` (keeping the template's local placement), or at
// the top of the running scene when there is no parent. Awake and OnEnable run once the whole
// tree is built. Null when there is no scene to build in.
GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& objectTemplate, Scene& scene);
// A new material with the same name and colour.
std::shared_ptr<Material> Instantiate(const Material& material);

// Registers the engine's own component types under their class names ("SpriteRenderer",
// "SpriteAnimator", "AnimationController", "BoxCollider2D", "PolygonCollider2D", "Rigidbody2D").
// Safe to call more than once.
void RegisterEngineComponentTypes();

} // namespace engine
