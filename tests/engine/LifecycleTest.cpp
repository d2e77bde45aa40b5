/*
 * Pins down when components hear of waking, starting, updating, switching and destruction, and how
 * activity spreads through the object tree. Scenes are built in a registered callback and loaded
 * at once, then frames are run by hand through the headless driver. Recorder components write each
 * callback into a journal owned by the test, which is compared as a whole, so a missing, extra or
 * misplaced call fails. Journals are cleared between phases to keep each comparison to one change.
 */
#include "engine/backends/headless/HeadlessDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every lifecycle step it sees, tagged with its object's name.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& journal) : m_journal(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Only the first update is noted, so a journal does not depend on how many frames a test
        // runs.
        if (!m_updated) Note("Update");
        m_updated = true;
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) { m_journal.push_back(gameObject().name() + "." + step); }
    std::vector<std::string>& m_journal;
    bool m_updated = false;
};

} // namespace

// The builder's own "built a" line comes before "a.Awake", although the recorder was added
// earlier: while a scene is being built, AddComponent does not wake anything. Waking then goes
// object by object, with Awake and OnEnable together, not all Awakes first.
TEST(Lifecycle, SceneLoadBuildsEverythingBeforeWakingObjectsInCreationOrder) {
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        auto& a = scene.CreateGameObject("a");
        a.AddComponent<Recorder>(journal);
        journal.push_back("built a");
        auto& b = a.CreateChild("b");
        b.AddComponent<Recorder>(journal);
        auto& hidden = scene.CreateGameObject("hidden");
        // Switched off before the load finishes, so its recorder is not woken with the others and
        // stays silent through the first frame too.
        hidden.SetActive(false);
        hidden.AddComponent<Recorder>(journal);
    });
    driver.engine.LoadSceneNow("page");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"built a", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    journal.clear();
    driver.RunFrames(1);
    // Every Start runs before the first Update, so an Update may rely on what another object's
    // Start has set up.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));

    journal.clear();
    // Reached through the scene's roots because Find passes over inactive objects. It is the last
    // root, since it was created last and b is a child.
    driver.engine.Find("a")->scene().roots().back()->SetActive(true); // "hidden" wakes on activation
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

TEST(Lifecycle, ComponentAddedAtRunTimeWakesInsideAddAndStartsNextFrame) {
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) { scene.CreateGameObject("host"); });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);

    driver.engine.Find("host")->AddComponent<Recorder>(journal);
    // The scene is already loaded and the host active, so both calls have happened by the time
    // AddComponent returns. Start waits for the next frame and comes ahead of that frame's Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"host.Awake", "host.OnEnable"}));
    driver.RunFrames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"host.Awake", "host.OnEnable", "host.Start", "host.Update"}));
}

TEST(Lifecycle, HandlesEmptyAtOnceOnDestroyImmediateAndAtFrameEndOnDestroy) {
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        scene.CreateGameObject("now").CreateChild("child").AddComponent<Recorder>(journal);
        scene.CreateGameObject("later").AddComponent<Recorder>(journal);
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);

    // Handles are taken while the objects live, since Find could no longer return them afterwards.
    Ref<GameObject> now = driver.engine.Find("now");
    Ref<GameObject> child = driver.engine.Find("child");
    Ref<Recorder> childRecorder = child->GetComponent<Recorder>();
    journal.clear();
    // Destroying the parent takes its child along. Only the child has a recorder, so the journal
    // shows its two steps alone, OnDisable before OnDestroy.
    DestroyImmediate(now.get());
    EXPECT_FALSE(now);
    EXPECT_FALSE(child);
    EXPECT_FALSE(childRecorder);
    EXPECT_TRUE(childRecorder.destroyed());
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(driver.engine.Find("child"), nullptr);

    Ref<GameObject> later = driver.engine.Find("later");
    Destroy(later.get());
    EXPECT_TRUE(later) << "a deferred destroy waits for the end of the frame";
    driver.RunFrames(1);
    EXPECT_FALSE(later);
}

TEST(Lifecycle, FindSkipsInactiveObjects) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& parent = scene.CreateGameObject("parent");
        // The word's own switch stays on throughout; it drops out of the searches below only
        // because its parent is switched off.
        parent.CreateChild("word").SetTag("star");
        scene.CreateGameObject("other").SetTag("star");
    });
    driver.engine.LoadSceneNow("page");
    EXPECT_NE(driver.engine.Find("word"), nullptr);
    EXPECT_EQ(driver.engine.FindGameObjectsWithTag("star").size(), 2u);

    driver.engine.Find("parent")->SetActive(false);
    EXPECT_EQ(driver.engine.Find("word"), nullptr);
    EXPECT_EQ(driver.engine.Find("parent"), nullptr);
    EXPECT_EQ(driver.engine.FindGameObjectsWithTag("star").size(), 1u);
    EXPECT_EQ(driver.engine.FindWithTag("star")->name(), "other");
}

TEST(Lifecycle, ComponentLookUpsSearchParentsAndChildren) {
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        auto& top = scene.CreateGameObject("top");
        top.AddComponent<Recorder>(journal);
        auto& middle = top.CreateChild("middle");
        auto& leaf = middle.CreateChild("leaf");
        leaf.AddComponent<Recorder>(journal);
        // The leaf becomes inactive through its parent, though it was not switched off itself.
        middle.SetActive(false);
    });
    driver.engine.LoadSceneNow("page");
    GameObject* top = driver.engine.Find("top");
    // Walked down by index, because Find would not return an inactive leaf.
    GameObject& leaf = top->child(0).child(0);
    // The search begins at the object itself: the leaf has a recorder of its own, so that one is
    // returned and not the one on top.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), leaf.GetComponent<Recorder>());
    // The starting object counts too. The single hit is top's own recorder; asking for inactive
    // ones adds the leaf's.
    EXPECT_EQ(top->GetComponentsInChildren<Recorder>().size(), 1u) << "inactive children are skipped";
    EXPECT_EQ(top->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

// Switching an object, or moving it under another, reaches its whole subtree: which objects are
// active in the hierarchy, and the order in which their components hear of it.
TEST(Lifecycle, SwitchingAndMovingAnObjectReachesItsWholeSubtreeInOrder) {
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    std::vector<GameObject*> objects;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        auto& top = scene.CreateGameObject("top");
        auto& mid = top.CreateChild("mid");
        auto& leaf = mid.CreateChild("leaf");
        auto& off = top.CreateChild("off");
        auto& under = off.CreateChild("under");
        auto& elsewhere = scene.CreateGameObject("elsewhere");
        // These two are off before the load, so off, under and elsewhere get their Awake only in
        // the steps that first make them active.
        off.SetActive(false);
        elsewhere.SetActive(false);
        // The references below rely on these positions, so new objects may only be appended.
        objects = {&top, &mid, &leaf, &off, &under, &elsewhere};
        for (GameObject* object : objects)
            object->AddComponent<Recorder>(journal);
    });
    driver.engine.LoadSceneNow("page");
    GameObject& top = *objects[0];
    GameObject& mid = *objects[1];
    GameObject& off = *objects[3];
    GameObject& under = *objects[4];
    GameObject& elsewhere = *objects[5];
    // Names come in the order of the list above, not in tree order, which keeps the text stable
    // when objects change parents.
    auto active = [&] {
        std::string names;
        for (GameObject* object : objects)
            if (object->activeInHierarchy()) names += (names.empty() ? "" : " ") + object->name();
        return names;
    };

    // Steps build on each other: each starts from the tree the one before has left, so they can't
    // be reordered or removed singly. An empty "heard" demands that the change calls nothing.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
        const char* activeAfter;
    };
    // Awake comes once in a component's life, OnEnable at each return. When elsewhere is switched
    // on it gets both, being new to it, while mid and leaf below it get OnEnable only, as they
    // woke at the load. Moves that leave an object's activity as it was are silent: mid is active
    // both under elsewhere and as a root.
    const Step steps[] = {
        {"top off", [&] { top.SetActive(false); }, {"top.OnDisable", "mid.OnDisable", "leaf.OnDisable"}, ""},
        {"top on",
         [&] { top.SetActive(true); },
         {"top.OnEnable", "mid.OnEnable", "leaf.OnEnable"},
         "top mid leaf"},
        {"off on",
         [&] { off.SetActive(true); },
         {"off.Awake", "off.OnEnable", "under.Awake", "under.OnEnable"},
         "top mid leaf off under"},
        {"mid moves under a switched-off root",
         [&] { mid.SetParent(&elsewhere); },
         {"mid.OnDisable", "leaf.OnDisable"},
         "top off under"},
        {"that root on",
         [&] { elsewhere.SetActive(true); },
         {"elsewhere.Awake", "elsewhere.OnEnable", "mid.OnEnable", "leaf.OnEnable"},
         "top mid leaf off under elsewhere"},
        {"mid becomes a root", [&] { mid.SetParent(nullptr); }, {}, "top mid leaf off under elsewhere"},
        {"under off, then off off, then off on: under stays off",
         [&] {
             // An object's own switch outlives changes above it. With under switched off first,
             // neither change of off reaches it.
             under.SetActive(false);
             off.SetActive(false);
             off.SetActive(true);
         },
         {"under.OnDisable", "off.OnDisable", "off.OnEnable"},
         "top mid leaf off elsewhere"},
        {"under moves under mid", [&] { under.SetParent(&mid); }, {}, "top mid leaf off elsewhere"},
        {"a child made under a switched-off object, then switched on",
         [&] {
             // The recorder is added while its object is inactive, so it wakes only as off
             // returns. off itself woke earlier and hears OnEnable alone. under is no longer here,
             // having moved under mid.
             off.SetActive(false);
             GameObject& child = off.CreateChild("child");
             child.AddComponent<Recorder>(journal);
             // Listed so that the names of the active objects include it; the list is read again
             // after the change.
             objects.push_back(&child);
             off.SetActive(true);
         },
         {"off.OnDisable", "off.OnEnable", "child.Awake", "child.OnEnable"},
         "top mid leaf off elsewhere child"},
    };
    for (const Step& step : steps) {
        journal.clear();
        step.change();
        EXPECT_EQ(journal, step.heard) << step.what;
        EXPECT_EQ(active(), step.activeAfter) << step.what;
    }
}

// A chain thousands of objects deep follows its top without running out of stack.
TEST(Lifecycle, ADeepChainFollowsItsTop) {
    HeadlessDriver driver;
    GameObject* top = nullptr;
    GameObject* bottom = nullptr;
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        top = &scene.CreateGameObject("link");
        bottom = top;
        // With the top this makes 2001 objects of one name, so the test keeps pointers to both
        // ends instead of using Find.
        for (int i = 0; i < 2000; ++i)
            bottom = &bottom->CreateChild("link");
    });
    driver.engine.LoadSceneNow("page");
    EXPECT_TRUE(bottom->activeInHierarchy());
    // Switching the second link leaves the top itself active and must reach the 1999 links below
    // it.
    top->child(0).SetActive(false);
    EXPECT_FALSE(bottom->activeInHierarchy());
    EXPECT_TRUE(top->activeInHierarchy());
    top->child(0).SetActive(true);
    EXPECT_TRUE(bottom->activeInHierarchy());
    // Cuts off the last two links as a tree of their own, so switching the top off must reach only
    // the 1999 that remain.
    bottom->parent()->SetParent(nullptr);
    top->SetActive(false);
    EXPECT_TRUE(bottom->activeInHierarchy()) << "no longer under the top";
}
