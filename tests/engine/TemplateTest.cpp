#include "engine/assets/AssetBundle.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "support/NestedTemplate.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// A registered type that takes a field from its template entry and notes what it saw on waking.
class TemplateMarker : public Component {
public:
    std::string label;
    std::size_t childrenAtAwake = 0;
    bool sawSpriteAtAwake = false;
    // What held at this moment can't be told from the finished object later, so Awake stores a
    // snapshot. A count of 0 or a false flag would mean it ran before the children or the sprite
    // were in place.
    void Awake() override {
        childrenAtAwake = gameObject().childCount();
        auto* renderer = GetComponent<SpriteRenderer>();
        sawSpriteAtAwake = renderer && renderer->sprite;
    }
};

// The name must equal the "type" given in CatTree. The static_cast relies on the configurer
// receiving only components made under this name.
void RegisterMarker() {
    ComponentRegistry::Register<TemplateMarker>("TemplateMarker");
    ComponentRegistry::SetConfigurer("TemplateMarker", [](Component& c, const nlohmann::json& fields) {
        static_cast<TemplateMarker&>(c).label = fields.value("label", "");
    });
}

// The sprite and material are given by name, so a test that uses this tree has to put a "cat"
// sprite and a "Blue" material in its bundle. The child has a rectTransform entry in place of a
// transform entry, which decides the kind of transform it gets.
nlohmann::json CatTree() {
    return {{"name", "cat"},
            {"tag", "Actor"},
            {"transform", {{"position", {1, 2, 3}}, {"rotation", {0, 0, 90}}, {"scale", {2, 2, 1}}}},
            {"spriteRenderer",
             {{"sprite", "cat"}, {"material", "Blue"}, {"sortingOrder", 4}, {"color", {1, 1, 1, 0.5}}}},
            {"components", {{{"type", "TemplateMarker"}, {"label", "hello"}}}},
            {"children",
             {{{"name", "label"},
               {"active", false},
               {"rectTransform",
                {{"anchorMin", {0, 0}},
                 {"anchorMax", {0, 0}},
                 {"pivot", {0, 1}},
                 {"anchoredPosition", {10, -5}},
                 {"size", {200, 40}}}}}}}};
}

} // namespace

TEST(ObjectTemplate, InstantiatesTagRendererRegisteredComponentAndChildren) {
    RegisterMarker();
    auto bundle = TestBundle()
                      .Template("cat", CatTree())
                      .Sprite("cat", TestImage(8, 8))
                      .Material("Blue", {0, 0, 1, 1})
                      .Open();
    auto objectTemplate = bundle->LoadAsset<ObjectTemplate>("cat");
    ASSERT_TRUE(objectTemplate);

    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    auto& parent = driver.engine.activeScene()->CreateGameObject("parent");
    // The offset tells local from world placement: the copy keeps local x = 1, while its world x
    // is 101.
    parent.transform().SetLocalPosition({100, 0, 0});

    GameObject* copy = Instantiate(*objectTemplate, &parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "cat");
    EXPECT_EQ(copy->tag(), "Actor");
    EXPECT_EQ(copy->parent(), &parent);
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(1, 2, 3)); // the template's local placement
    EXPECT_NEAR(copy->transform().localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(copy->transform().localScale(), glm::vec3(2, 2, 1));

    auto* renderer = copy->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sprite, bundle->LoadAsset<Sprite>("cat"));
    EXPECT_EQ(renderer->sharedMaterial(), bundle->LoadAsset<Material>("Blue"));
    EXPECT_EQ(renderer->sortingOrder, 4);
    EXPECT_EQ(renderer->color, glm::vec4(1, 1, 1, 0.5f));

    auto* marker = copy->GetComponent<TemplateMarker>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->typeName(), "TemplateMarker");
    EXPECT_EQ(marker->label, "hello");
    EXPECT_EQ(marker->childrenAtAwake, 1u); // woken once the whole tree was there
    EXPECT_TRUE(marker->sawSpriteAtAwake);

    GameObject* label = copy->FindChild("label");
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->activeSelf());
    auto* rect = dynamic_cast<RectTransform*>(&label->transform());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->pivot(), glm::vec2(0, 1));
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10, -5));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(200, 40));

    // Each copy is a new object; without a parent it sits at the top of the scene.
    GameObject* second = Instantiate(*objectTemplate);
    ASSERT_TRUE(second);
    EXPECT_NE(second, copy);
    EXPECT_EQ(second->parent(), nullptr);
    // With no parent, the template's local position is also the world position.
    EXPECT_EQ(second->transform().position(), glm::vec3(1, 2, 3));
}

TEST(Material, RendererMaterialForChangeIsAnInstanceCopy) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    auto shared = std::make_shared<Material>("Red", glm::vec4(1, 0, 0, 1));
    auto& a = driver.engine.activeScene()->CreateGameObject("a").AddComponent<SpriteRenderer>();
    auto& b = driver.engine.activeScene()->CreateGameObject("b").AddComponent<SpriteRenderer>();
    EXPECT_EQ(a.sharedMaterial()->name, "Sprites-Default");
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The first material() call copies the shared material and puts the copy in this renderer's
    // slot, so sharedMaterial() then returns the copy too. Renderer b keeps the original, and a
    // colour written through the copy leaves that one red.
    const auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Red (Instance)");
    EXPECT_EQ(a.material(), own); // copied once
    EXPECT_EQ(a.sharedMaterial(), own);
    own->color = {0, 1, 0, 1};
    EXPECT_EQ(shared->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);

    // A copy made directly keeps the plain name; the " (Instance)" suffix comes from material().
    auto copy = Instantiate(*shared);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->name, "Red");
}

TEST(ObjectTemplate, ATreeNestedPastTheLimitIsRefusedAtLoadAndCutWhenBuilt) {
    // Far past the limit the parse has to return an error, and the next call, at 63 levels, shows
    // that a tree just inside the limit still loads.
    auto parsed = ObjectTemplate::Parse("deep", testsupport::NestedTemplate(50000), true);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("nested deeper than the limit of 64 levels"), std::string::npos)
        << parsed.error();
    EXPECT_TRUE(ObjectTemplate::Parse("deep-enough", testsupport::NestedTemplate(31), true))
        << "31 objects are 63 JSON levels";

    // A tree made in code is not checked at load: building it stops at the limit instead.
    ObjectTemplate made;
    made.name = "made";
    made.tree = nlohmann::json::object();
    // Each round wraps the tree so far as the single child of a new object, so 100 rounds give a
    // chain of 101 objects. Moving the old tree in avoids a deep copy per round.
    for (int i = 0; i < 100; ++i)
        made.tree = {{"children", nlohmann::json::array({std::move(made.tree)})}};
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene&) {});
    driver.engine.LoadSceneNow("page");
    LogCapture log;
    GameObject* copy = Instantiate(made, *driver.engine.activeScene());
    ASSERT_TRUE(copy);
    ASSERT_EQ(log.Of(LogLevel::Error).size(), 1u);
    EXPECT_NE(
        log.Of(LogLevel::Error)[0].find("\"made\" could not be built: objects are nested deeper than the "
                                        "limit of 64 levels"),
        std::string::npos)
        << log.Of(LogLevel::Error)[0];
    // Counts steps down from the root, so 64 means 65 objects in the chain, root included; the
    // other 36 of the 101 were left out.
    int levels = 0;
    for (GameObject* object = copy; object->childCount() > 0; object = &object->child(0))
        ++levels;
    EXPECT_EQ(levels, 64);
    EXPECT_TRUE(made.SpriteNames().empty());
}

// A name or tag becomes an object's and reaches log lines and analytics labels.
TEST(ObjectTemplate, ANameOrTagOverTheLimitIsRefusedAtLoad) {
    const std::string atLimit(256, 'n'), over(257, 'n');
    struct Case {
        nlohmann::json tree;
        const char* reason; // empty: the template loads
    } cases[] = {
        {{{"name", atLimit}, {"tag", atLimit}}, ""},
        {{{"name", over}}, "cat: its \"name\" has 257 characters, over the limit of 256"},
        {{{"name", "cat"}, {"tag", over}}, "cat: its \"tag\" has 257 characters, over the limit of 256"},
        {{{"name", "cat"}, {"children", {{{"name", over}}}}}, "cat/?: its \"name\" has 257 characters"},
    };
    for (const auto& c : cases) {
        const auto parsed = ObjectTemplate::Parse("cat", c.tree.dump(), true);
        EXPECT_EQ(parsed.ok(), std::string(c.reason).empty()) << c.tree.dump().substr(0, 80);
        if (!parsed) {
            EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
        }
    }
}

TEST(ObjectTemplate, KeysNoObjectHasAreNamedByTheirPathUpToTheLimit) {
    // Every key the format has, at every level, is no finding; a component's fields are its type's.
    auto known = ObjectTemplate::Parse("cat", CatTree().dump(), false);
    ASSERT_TRUE(known) << known.error();
    EXPECT_EQ(known->unknownKeyCount, 0u);

    nlohmann::json tree = {
        {"prefab", "dog"},
        {"transform", {{"positon", {0, 0, 0}}}},
        {"spriteRenderer", {{"colour", {1, 1, 1}}}},
        {"children", {{{"name", "tail"}}, {{"template", "tail"}, {"rectTransform", {{"Size", {1, 1}}}}}}}};
    auto parsed = ObjectTemplate::Parse("cat", tree.dump(), false);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->unknownKeys,
              (std::vector<std::string>{"prefab", "transform.positon", "spriteRenderer.colour",
                                        "children[1].template", "children[1].rectTransform.Size"}));

    // Past the limit the rest are counted, and the bundle says so in one more line.
    nlohmann::json many = nlohmann::json::object();
    for (int i = 0; i <= ContentLimits::kMaxTemplateKeysNamed; ++i)
        many["key" + std::to_string(100 + i)] = i;
    LogCapture log;
    const auto bundle = TestBundle().Template("many", many).Open();
    auto loaded = bundle->LoadAsset<ObjectTemplate>("many");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->unknownKeys.size(), static_cast<std::size_t>(ContentLimits::kMaxTemplateKeysNamed));
    EXPECT_EQ(loaded->unknownKeyCount, static_cast<std::size_t>(ContentLimits::kMaxTemplateKeysNamed) + 1);
    const auto warnings = log.Of(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), static_cast<std::size_t>(ContentLimits::kMaxTemplateKeysNamed) + 1);
    EXPECT_NE(warnings.front().find(
                  "object template \"templates/many.json\": \"key100\" is no key of an object template"),
              std::string::npos)
        << warnings.front();
    EXPECT_NE(warnings.back().find(
                  "has 21 keys that are no keys of an object template, over the limit of 20 named"),
              std::string::npos)
        << warnings.back();
}
