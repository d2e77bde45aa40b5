#include "engine/backends/headless/HeadlessDriver.h"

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
        hidden.SetActive(false);
        hidden.AddComponent<Recorder>(journal);
    });
    driver.engine.LoadSceneNow("page");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"built a", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    journal.clear();
    driver.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));

    journal.clear();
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

    Ref<GameObject> now = driver.engine.Find("now");
    Ref<GameObject> child = driver.engine.Find("child");
    Ref<Recorder> childRecorder = child->GetComponent<Recorder>();
    journal.clear();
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
        middle.SetActive(false);
    });
    driver.engine.LoadSceneNow("page");
    GameObject* top = driver.engine.Find("top");
    GameObject& leaf = top->child(0).child(0);
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), leaf.GetComponent<Recorder>());
    EXPECT_EQ(top->GetComponentsInChildren<Recorder>().size(), 1u) << "inactive children are skipped";
    EXPECT_EQ(top->GetComponentsInChildren<Recorder>(true).size(), 2u);
}
