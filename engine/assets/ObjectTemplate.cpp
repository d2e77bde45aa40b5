#include "engine/assets/ObjectTemplate.h"

#include "engine/assets/BoundedJson.h"
#include "engine/assets/CharacterCount.h"
#include "engine/assets/ContentLimits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationController.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponentTypes.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

using json = nlohmann::json;

// Throws on a wrong count here and on a non-number in get, so Check can call it just to test a
// value.
glm::vec2 Vec2(const json& v) {
    if (!v.is_array() || v.size() != 2) throw std::runtime_error("expected [x, y]");
    return {v.at(0).get<float>(), v.at(1).get<float>()};
}

// The third number may be left out and is then 0: [3, 4] gives (3, 4, 0).
glm::vec3 Vec3(const json& v) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) throw std::runtime_error("expected [x, y, z]");
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.size() > 2 ? v.at(2).get<float>() : 0.0f};
}

// Alpha may be left out and is then 1, so [1, 0, 0] is an opaque red.
glm::vec4 Color(const json& v) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) throw std::runtime_error("expected [r, g, b, a]");
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(),
            v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}

// Tells a missing key (null) from a wrong one (throws). A key written as JSON null counts as
// wrong, not as missing. The pointer refers into the node and lasts as long as the tree does.
const json* Member(const json& node, const char* key, json::value_t type) {
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    if (it->type() != type && !(type == json::value_t::number_float && it->is_number()))
        throw std::runtime_error(std::string("\"") + key + "\" has the wrong type");
    return &*it;
}

// Objects below the root that a walk goes down to. A parsed tree cannot nest deeper (each level
// is two JSON levels); one built in code is cut there, so that no walk exhausts the stack.
constexpr int kMaxObjectDepth = ContentLimits::kMaxJsonDepth;

std::string TooDeepText() {
    return "objects are nested deeper than the limit of " + std::to_string(kMaxObjectDepth) + " levels";
}

// A name or tag becomes an object's, and reaches log lines and analytics labels: it is bounded.
bool NameWithinLimit(const json& node, const char* key) {
    auto it = node.find(key);
    return it == node.end() || !it->is_string() ||
           CharacterCount(it->get_ref<const std::string&>()) <= ContentLimits::kMaxNameCharacters;
}

void CheckNameLength(const json& node, const char* key, const std::string& where) {
    if (NameWithinLimit(node, key)) return;
    throw std::runtime_error(where + ": its \"" + key + "\" has " +
                             std::to_string(CharacterCount(node.at(key).get_ref<const std::string&>())) +
                             " characters, over the limit of " +
                             std::to_string(ContentLimits::kMaxNameCharacters));
}

// How a child is named in the path of objects that leads to a mistake.
std::string ChildName(const json& child) {
    if (!child.is_object() || !NameWithinLimit(child, "name")) return "?";
    return child.value("name", std::string("?"));
}

// Reads every value the builder will read, so that a bad tree fails at load and never halfway
// through building a copy.
void Check(const json& node, bool checkTypes, const std::string& where, int depth = 0) {
    if (!node.is_object()) throw std::runtime_error(where + ": an object is a JSON object");
    if (depth > kMaxObjectDepth) throw std::runtime_error(where + ": " + TooDeepText());
    Member(node, "name", json::value_t::string);
    Member(node, "tag", json::value_t::string);
    CheckNameLength(node, "name", where);
    CheckNameLength(node, "tag", where);
    Member(node, "active", json::value_t::boolean);
    try {
        if (auto* t = Member(node, "transform", json::value_t::object)) {
            if (t->contains("position")) Vec3(t->at("position"));
            if (t->contains("rotation")) Vec3(t->at("rotation"));
            if (t->contains("scale")) Vec3(t->at("scale"));
        }
        if (auto* r = Member(node, "rectTransform", json::value_t::object))
            for (const char* key : {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"})
                if (r->contains(key)) Vec2(r->at(key));
        if (auto* s = Member(node, "spriteRenderer", json::value_t::object)) {
            Member(*s, "sprite", json::value_t::string);
            Member(*s, "material", json::value_t::string);
            if (s->contains("sortingOrder")) s->at("sortingOrder").get<int>();
            if (s->contains("color")) Color(s->at("color"));
            Member(*s, "enabled", json::value_t::boolean);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    if (auto* components = Member(node, "components", json::value_t::array))
        for (const auto& c : *components) {
            if (!c.is_object() || !c.contains("type") || !c.at("type").is_string())
                throw std::runtime_error(where + ": a component entry needs a \"type\" name");
            const auto type = c.at("type").get<std::string>();
            if (checkTypes && !ComponentRegistry::Has(type))
                throw std::runtime_error(where + ": unknown component type \"" + type + "\"");
            if (c.contains("enabled") && !c.at("enabled").is_boolean())
                throw std::runtime_error(where + ": \"enabled\" of a component is true or false");
        }
    if (auto* children = Member(node, "children", json::value_t::array))
        for (const auto& child : *children)
            Check(child, checkTypes, where + "/" + ChildName(child), depth + 1);
}

// The keys each part of an object may have; components take the fields of their type.
constexpr std::array<std::string_view, 8> kObjectKeys{
    "name", "tag", "active", "transform", "rectTransform", "spriteRenderer", "components", "children"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};
constexpr std::array<std::string_view, 5> kRectTransformKeys{"anchorMin", "anchorMax", "pivot",
                                                             "anchoredPosition", "size"};
constexpr std::array<std::string_view, 5> kSpriteRendererKeys{"sprite", "material", "sortingOrder", "color",
                                                              "enabled"};

template <std::size_t N>
void UnknownKeysOf(const json& part, const std::array<std::string_view, N>& known, const std::string& path,
                   ObjectTemplate& objectTemplate) {
    if (!part.is_object()) return;
    for (const auto& [key, value] : part.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        if (objectTemplate.unknownKeyCount++ < static_cast<std::size_t>(ContentLimits::kMaxTemplateKeysNamed))
            objectTemplate.unknownKeys.push_back(path + key);
    }
}

// A misspelt or invented key ("prefab" in a child) would otherwise make a copy without a word.
// The tree has passed Check: its objects and their parts are objects.
void FindUnknownKeys(const json& node, const std::string& path, ObjectTemplate& objectTemplate,
                     int depth = 0) {
    UnknownKeysOf(node, kObjectKeys, path, objectTemplate);
    if (auto it = node.find("transform"); it != node.end())
        UnknownKeysOf(*it, kTransformKeys, path + "transform.", objectTemplate);
    if (auto it = node.find("rectTransform"); it != node.end())
        UnknownKeysOf(*it, kRectTransformKeys, path + "rectTransform.", objectTemplate);
    if (auto it = node.find("spriteRenderer"); it != node.end())
        UnknownKeysOf(*it, kSpriteRendererKeys, path + "spriteRenderer.", objectTemplate);
    if (depth >= kMaxObjectDepth) return;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i)
            FindUnknownKeys((*it)[i], path + "children[" + std::to_string(i) + "].", objectTemplate,
                            depth + 1);
}

// Gathers the names under one spriteRenderer key, a parent before its children, in the order first
// met: sprites a, b, a give a, b. It tests types with find instead of throwing, so a tree that
// never went through Check is walked too and its misfits are passed over.
void Collect(const json& node, const char* key, std::vector<std::string>& names, std::set<std::string>& seen,
             int depth = 0) {
    if (auto it = node.find("spriteRenderer"); it != node.end() && it->is_object())
        if (auto v = it->find(key); v != it->end() && v->is_string() && !v->get<std::string>().empty())
            if (seen.insert(v->get<std::string>()).second) names.push_back(v->get<std::string>());
    // An object at the limit still has its own name collected; just its children are left out.
    if (depth >= kMaxObjectDepth) return;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& child : *it)
            Collect(child, key, names, seen, depth + 1);
}

// Fills an existing object from its node: transform first, then the renderer, the other components
// and last the children. It expects a tree that Check accepts; a bad value throws out of the whole
// recursion to BuildCopy.
void Build(const ObjectTemplate& source, const json& node, GameObject& object, int depth = 0) {
    object.SetName(node.value("name", std::string()));
    if (node.contains("tag")) object.SetTag(node.at("tag").get<std::string>());

    Transform* transform = &object.transform();
    // The kind of transform is settled before any placement, and everything below goes through the
    // returned pointer, so the values land on the transform the object ends up with.
    if (node.contains("rectTransform")) transform = &object.UseTransform<RectTransform>();
    if (auto it = node.find("transform"); it != node.end()) {
        if (it->contains("position")) transform->SetLocalPosition(Vec3(it->at("position")));
        if (it->contains("rotation")) transform->SetLocalEulerAngles(Vec3(it->at("rotation")));
        if (it->contains("scale")) transform->SetLocalScale(Vec3(it->at("scale")));
    }
    if (auto it = node.find("rectTransform"); it != node.end()) {
        // The cast holds because the same key made the object use a RectTransform above.
        auto& rect = static_cast<RectTransform&>(*transform);
        // SetAnchors takes both corners at once, so a corner the template leaves out is passed
        // back with its current value.
        glm::vec2 anchorMin = it->contains("anchorMin") ? Vec2(it->at("anchorMin")) : rect.anchorMin();
        glm::vec2 anchorMax = it->contains("anchorMax") ? Vec2(it->at("anchorMax")) : rect.anchorMax();
        rect.SetAnchors(anchorMin, anchorMax);
        if (it->contains("pivot")) rect.SetPivot(Vec2(it->at("pivot")));
        if (it->contains("size")) rect.SetSizeDelta(Vec2(it->at("size")));
        if (it->contains("anchoredPosition")) rect.SetAnchoredPosition(Vec2(it->at("anchoredPosition")));
    }

    // The renderer comes before the other components: a polygon collider takes its outline from
    // the sprite shown when it wakes.
    if (auto it = node.find("spriteRenderer"); it != node.end()) {
        auto& renderer = object.AddComponent<SpriteRenderer>();
        // A name that is missing from the template's map is no error: the renderer keeps what it
        // had. The same goes for the material below.
        if (auto name = it->value("sprite", std::string()); !name.empty())
            if (auto found = source.sprites.find(name); found != source.sprites.end())
                renderer.sprite = found->second;
        if (auto name = it->value("material", std::string()); !name.empty())
            if (auto found = source.materials.find(name); found != source.materials.end())
                renderer.SetSharedMaterial(found->second);
        renderer.sortingOrder = it->value("sortingOrder", 0);
        if (it->contains("color")) renderer.color = Color(it->at("color"));
        if (!it->value("enabled", true)) renderer.SetEnabled(false);
    }
    if (auto it = node.find("components"); it != node.end())
        for (const auto& entry : *it) {
            const auto type = entry.at("type").get<std::string>();
            auto component = ComponentRegistry::Create(type);
            if (!component) {
                Log::Error("Object template \"{0}\": unknown component type \"{1}\"", source.name, type);
                continue;
            }
            // The registry made the component and the object now owns it, so the rest of the loop
            // works through this reference.
            Component& added = object.AddComponent(std::move(component));
            if (!entry.value("enabled", true)) added.SetEnabled(false);
            // A bad field costs only the rest of its own component. For a BoxCollider2D with
            // isTrigger true and offset [1], isTrigger is set, offset throws, size is never read,
            // and the loop goes on to the next entry.
            try {
                ComponentRegistry::Configure(added, entry);
            } catch (const std::exception& e) {
                Log::Error("Object template \"{0}\": bad fields for component \"{1}\": {2}", source.name,
                           type, std::string(e.what()));
            }
        }
    if (auto it = node.find("children"); it != node.end() && !it->empty()) {
        // Reached only by a tree that did not pass Check. An object at the limit is fine as long
        // as it has no children.
        if (depth >= kMaxObjectDepth) throw std::runtime_error(TooDeepText());
        for (const auto& childNode : *it) {
            // The child hangs under the switched-off root before it is filled, so it is not active
            // in the scene while its components are added.
            GameObject& child = object.CreateChild(childNode.value("name", std::string()));
            Build(source, childNode, child, depth + 1);
        }
    }
    // Children are switched off as they are built; the root is switched on by the caller.
    if (object.parent() && !node.value("active", true)) object.SetActive(false);
}

// The scene is used only when there is no parent, and must not be null then.
GameObject* BuildCopy(const ObjectTemplate& objectTemplate, Scene* scene, GameObject* parent) {
    // A tree can be put together in code without Parse, so the types are registered here as well.
    RegisterEngineComponentTypes();
    const json& tree = objectTemplate.tree;
    const std::string name = tree.is_object() ? tree.value("name", objectTemplate.name) : objectTemplate.name;
    GameObject& root = parent ? parent->CreateChild(name) : scene->CreateGameObject(name);
    // Built switched off, so that Awake and OnEnable run once the whole tree is there.
    root.SetActive(false);
    // An error is logged and the objects built so far stay. The root is still switched on and
    // returned, so a non-null result does not prove that the copy is complete.
    try {
        Build(objectTemplate, tree, root);
    } catch (const std::exception& e) {
        Log::Error("Object template \"{0}\" could not be built: {1}", objectTemplate.name,
                   std::string(e.what()));
    }
    // Build names the root from the tree alone and so sets an empty name when the key is missing;
    // this puts the template's name back.
    if (!tree.contains("name")) root.SetName(objectTemplate.name);
    root.SetActive(tree.is_object() ? tree.value("active", true) : true);
    return &root;
}

} // namespace

Result<ObjectTemplate> ObjectTemplate::Parse(std::string name, std::string_view text,
                                             bool checkComponentTypes) {
    RegisterEngineComponentTypes();
    try {
        ObjectTemplate objectTemplate;
        objectTemplate.tree = BoundedJson::Parse(text);
        // The check throws at the first bad value, with the path of objects that leads to it.
        // The root's own name, unless it is too long to print (its check then says so).
        const std::string where =
            NameWithinLimit(objectTemplate.tree, "name") ? objectTemplate.tree.value("name", name) : name;
        Check(objectTemplate.tree, checkComponentTypes, where);
        FindUnknownKeys(objectTemplate.tree, "", objectTemplate);
        objectTemplate.name = std::move(name);
        return objectTemplate;
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

std::vector<std::string> ObjectTemplate::SpriteNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    Collect(tree, "sprite", names, seen);
    return names;
}

std::vector<std::string> ObjectTemplate::MaterialNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    Collect(tree, "material", names, seen);
    return names;
}

// With a parent the running scene is not looked up at all, so a copy can be built there even when
// no scene is active.
GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
    if (parent) return BuildCopy(objectTemplate, nullptr, parent);
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    if (!scene) {
        Log::Error("Object template \"{0}\" cannot be built: no scene is loaded", objectTemplate.name);
        return nullptr;
    }
    return BuildCopy(objectTemplate, scene, nullptr);
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, Scene& scene) {
    return BuildCopy(objectTemplate, &scene, nullptr);
}

std::shared_ptr<Material> Instantiate(const Material& material) {
    return material.Clone();
}

void RegisterEngineComponentTypes() {
    // A local static is initialised once, also when threads race to it, so later calls skip the
    // whole registration.
    static const bool registered = [] {
        ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
        ComponentRegistry::Register<SpriteAnimator>("SpriteAnimator");
        ComponentRegistry::Register<AnimationController>("AnimationController");
        ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
        ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
        ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
        // Reads the fields both colliders share. The configurers outlive this function, so each
        // captures its own copy of the lambda.
        auto collider = [](Collider2D& c, const json& fields) {
            if (fields.contains("isTrigger")) c.isTrigger = fields.at("isTrigger").get<bool>();
            if (fields.contains("offset")) c.offset = Vec2(fields.at("offset"));
        };
        // The name must match the one the type was registered under: the cast inside relies on
        // getting that very type.
        ComponentRegistry::SetConfigurer("BoxCollider2D", [collider](Component& c, const json& fields) {
            auto& box = static_cast<BoxCollider2D&>(c);
            collider(box, fields);
            if (fields.contains("size")) box.size = Vec2(fields.at("size"));
        });
        ComponentRegistry::SetConfigurer("PolygonCollider2D", [collider](Component& c, const json& fields) {
            collider(static_cast<PolygonCollider2D&>(c), fields);
        });
        ComponentRegistry::SetConfigurer("Rigidbody2D", [](Component& c, const json& fields) {
            if (fields.contains("isKinematic"))
                static_cast<Rigidbody2D&>(c).SetKinematic(fields.at("isKinematic").get<bool>());
        });
        // Serves renderers listed under "components". Their sprite and material names are not read
        // here; those come from the "spriteRenderer" key alone.
        ComponentRegistry::SetConfigurer("SpriteRenderer", [](Component& c, const json& fields) {
            auto& renderer = static_cast<SpriteRenderer&>(c);
            renderer.sortingOrder = fields.value("sortingOrder", renderer.sortingOrder);
            if (fields.contains("color")) renderer.color = Color(fields.at("color"));
        });
        ComponentRegistry::SetConfigurer("AnimationController", [](Component& c, const json& fields) {
            // A missing speed sets 1, whereas the audio fields below keep the component's current
            // value.
            static_cast<AnimationController&>(c).speed = fields.value("speed", 1.0f);
        });
        ComponentRegistry::Register<AudioSource>("AudioSource");
        ComponentRegistry::SetConfigurer("AudioSource", [](Component& c, const json& fields) {
            auto& player = static_cast<AudioSource&>(c);
            player.loop = fields.value("loop", player.loop);
            player.volume = fields.value("volume", player.volume);
        });
        RegisterUiComponentTypes();
        return true;
    }();
    (void)registered;
}

} // namespace engine
