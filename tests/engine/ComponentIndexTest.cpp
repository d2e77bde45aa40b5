// Look-ups and walks that skip work: remembered casts, counts of roles per subtree, and frames
// that update only components with an Update of their own. Each must answer exactly as a full
// search would.
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Interfaces at offsets other than zero within their components.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
class Tappable : public Component, public Padding, public PointerHandler {};
class TappableText : public Text, public PointerHandler {};
class Plain : public Component {};

template <typename T> std::vector<T*> Casted(const GameObject& object) {
    std::vector<T*> found;
    for (const auto& c : object.components())
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    return found;
}

TEST(ComponentIndex, LookUpsAnswerAsADynamicCastDoes) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& a = scene.CreateGameObject("a");
        a.AddComponent<Plain>();
        a.AddComponent<TappableText>();
        a.AddComponent<Tappable>();
        auto& b = scene.CreateGameObject("b");
        b.AddComponent<Tappable>();
        b.AddComponent<Image>();
        b.AddComponent<Plain>();
    });
    driver.engine.LoadSceneNow("page");
    for (const char* name : {"a", "b"})
        for (int round = 0; round < 2; ++round) { // the second round reads what the first remembered
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            const GameObject& object = *driver.engine.Find(name);
            EXPECT_EQ(object.GetComponents<PointerHandler>(), Casted<PointerHandler>(object));
            EXPECT_EQ(object.GetComponents<Padding>(), Casted<Padding>(object));
            EXPECT_EQ(object.GetComponents<Graphic>(), Casted<Graphic>(object));
            EXPECT_EQ(object.GetComponents<LayoutElement>(), Casted<LayoutElement>(object));
            EXPECT_EQ(object.GetComponents<Text>(), Casted<Text>(object));
            EXPECT_EQ(object.GetComponents<Plain>(), Casted<Plain>(object));
            EXPECT_EQ(object.GetComponent<SpriteRenderer>(), nullptr);
            EXPECT_EQ(object.GetComponent<const Tappable>(), Casted<Tappable>(object).front());
        }
}

// Counts every role's components in a subtree the slow way.
std::uint32_t Recount(const GameObject& object, TreeRole role) {
    std::uint32_t count = 0;
    for (const auto& c : object.components()) {
        switch (role) {
        case TreeRole::Updates:
            continue; // follows what frames find, checked apart
        case TreeRole::Canvas:
            count += dynamic_cast<Canvas*>(c.get()) != nullptr;
            break;
        case TreeRole::Graphic:
            count += dynamic_cast<Graphic*>(c.get()) != nullptr;
            break;
        case TreeRole::SpriteRenderer:
            count += dynamic_cast<SpriteRenderer*>(c.get()) != nullptr;
            break;
        case TreeRole::Rigidbody:
            count += dynamic_cast<Rigidbody2D*>(c.get()) != nullptr;
            break;
        case TreeRole::Camera:
            count += dynamic_cast<Camera*>(c.get()) != nullptr;
            break;
        }
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        count += Recount(object.child(i), role);
    return count;
}

void ExpectCountsOfEveryObject(const GameObject& object) {
    for (std::size_t role = 1; role < kTreeRoleCount; ++role)
        EXPECT_EQ(object.CountInTree(static_cast<TreeRole>(role)),
                  Recount(object, static_cast<TreeRole>(role)))
            << object.name() << ", role " << role;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        ExpectCountsOfEveryObject(object.child(i));
}

// The body an object's colliders belong to, found through the counts, is the one a walk up the
// ancestors finds.
void ExpectBodyOfEveryObject(const GameObject& object) {
    const Rigidbody2D* walked = nullptr;
    for (const GameObject* o = &object; o && !walked; o = o->parent())
        walked = o->GetComponent<Rigidbody2D>();
    EXPECT_EQ(object.GetComponentInParent<Rigidbody2D>(), walked) << object.name();
    for (std::size_t i = 0; i < object.childCount(); ++i)
        ExpectBodyOfEveryObject(object.child(i));
}

struct TreeChange {
    const char* name;
    std::function<void(Engine&)> change;
};

TEST(ComponentIndex, SubtreeCountsFollowEveryChangeToTheTree) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& stanza = canvas.CreateChild("stanza");
        stanza.CreateChild("word").AddComponent<Text>();
        stanza.CreateChild("picture").AddComponent<Image>();
        auto& world = scene.CreateGameObject("world");
        auto& actor = world.CreateChild("actor");
        actor.AddComponent<SpriteRenderer>();
        actor.AddComponent<Rigidbody2D>();
        world.CreateChild("camera").AddComponent<Camera>();
    });
    driver.engine.LoadSceneNow("page");
    Engine& engine = driver.engine;
    auto find = [&](const char* name) { return engine.Find(name); };
    const std::vector<TreeChange> changes = {
        {"nothing yet", [](Engine&) {}},
        {"a word moves to the world", [&](Engine&) { find("word")->SetParent(find("actor")); }},
        {"a picture goes to the root", [&](Engine&) { find("picture")->SetParent(nullptr); }},
        {"the world moves under the canvas", [&](Engine&) { find("world")->SetParent(find("stanza")); }},
        {"a component is added deep down",
         [&](Engine&) { find("word")->CreateChild("letter").AddComponent<TappableText>(); }},
        {"a component is destroyed now",
         [&](Engine&) { DestroyImmediate(find("actor")->GetComponent<SpriteRenderer>()); }},
        {"a body is added above a word", [&](Engine&) { find("stanza")->AddComponent<Rigidbody2D>(); }},
        {"the body an actor had is destroyed now",
         [&](Engine&) { DestroyImmediate(find("actor")->GetComponent<Rigidbody2D>()); }},
        {"an object is destroyed now", [&](Engine&) { DestroyImmediate(find("word")); }},
        {"an object is switched off (counts keep it)", [&](Engine&) { find("camera")->SetActive(false); }},
        {"an object is destroyed at the frame's end",
         [&](Engine& e) {
             Destroy(find("stanza"));
             e.Step();
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change(engine);
        for (GameObject* root : engine.activeScene()->roots()) {
            ExpectCountsOfEveryObject(*root);
            ExpectBodyOfEveryObject(*root);
        }
    }
}

// Notes its object's name in each Update.
class Ticker : public Component {
public:
    explicit Ticker(std::vector<std::string>& journal) : m_journal(journal) {}
    void Update() override { m_journal.push_back(gameObject().name()); }

private:
    std::vector<std::string>& m_journal;
};

TEST(ComponentIndex, FramesUpdateWhatHasAnUpdateInTreeOrderAsTheTreeChanges) {
    std::vector<std::string> journal;
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        auto& a = scene.CreateGameObject("a");
        a.AddComponent<Plain>();
        a.CreateChild("a1").AddComponent<Ticker>(journal);
        auto& quiet = scene.CreateGameObject("quiet");
        for (int i = 0; i < 3; ++i)
            quiet.CreateChild("still" + std::to_string(i)).AddComponent<Plain>();
        scene.CreateGameObject("b").AddComponent<Ticker>(journal);
    });
    driver.engine.LoadSceneNow("page");
    Engine& engine = driver.engine;
    auto frame = [&] {
        journal.clear();
        driver.RunFrames(1);
        return journal;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a1", "b"}));
    // Components without an Update of their own are no longer counted once they have run.
    EXPECT_EQ(engine.Find("quiet")->CountInTree(TreeRole::Updates), 0u);
    EXPECT_EQ(engine.Find("a")->CountInTree(TreeRole::Updates), 1u);

    // A ticker added at run time in the quiet branch starts next frame and updates in its place.
    engine.Find("still1")->AddComponent<Ticker>(journal);
    EXPECT_EQ(frame(), (Names{"a1", "still1", "b"}));
    // Moved to the end of another branch, it follows the tree.
    engine.Find("still1")->SetParent(engine.Find("a"));
    EXPECT_EQ(frame(), (Names{"a1", "still1", "b"}));
    engine.Find("a1")->SetParent(engine.Find("quiet"));
    EXPECT_EQ(frame(), (Names{"still1", "a1", "b"}));
    GameObject* still1 = engine.Find("still1");
    still1->SetActive(false);
    EXPECT_EQ(frame(), (Names{"a1", "b"}));
    still1->SetActive(true);
    DestroyImmediate(engine.Find("b")->GetComponent<Ticker>());
    EXPECT_EQ(frame(), (Names{"still1", "a1"}));
    EXPECT_EQ(engine.Find("b")->CountInTree(TreeRole::Updates), 0u);
}

struct CameraCase {
    const char* name;
    std::function<void(Scene&)> build;
    const char* expected; // the main camera's object, or null
};

TEST(ComponentIndex, TheMainCameraIsTheFirstTaggedActiveObjectWhoseFirstCameraIsOn) {
    auto camera = [](GameObject& parent, const char* name, bool tagged = true) -> Camera& {
        auto& object = parent.CreateChild(name);
        if (tagged) object.SetTag("MainCamera");
        return object.AddComponent<Camera>();
    };
    const std::vector<CameraCase> cases = {
        {"a tagged camera deep down",
         [&](Scene& s) { camera(s.CreateGameObject("rig").CreateChild("arm"), "eye"); }, "eye"},
        {"an untagged camera is no main camera",
         [&](Scene& s) { camera(s.CreateGameObject("rig"), "eye", false); }, nullptr},
        {"under a switched-off parent",
         [&](Scene& s) {
             auto& rig = s.CreateGameObject("rig");
             camera(rig, "eye");
             rig.SetActive(false);
             camera(s.CreateGameObject("other"), "spare");
         },
         "spare"},
        {"an object whose first camera is off",
         [&](Scene& s) {
             auto& rig = s.CreateGameObject("rig");
             camera(rig, "eye").SetEnabled(false);
             rig.child(0).AddComponent<Camera>();
             camera(s.CreateGameObject("other"), "spare");
         },
         "spare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver;
        driver.engine.RegisterScene("page", c.build);
        driver.engine.LoadSceneNow("page");
        Camera* found = driver.engine.mainCamera();
        if (!c.expected)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found ? found->gameObject().name() : "none", c.expected);
    }
}

} // namespace
