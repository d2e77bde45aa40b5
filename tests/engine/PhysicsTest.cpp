#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ContactCounter : public Component {
public:
    int enters = 0;
    int exits = 0;
    std::string lastOther;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++enters;
        lastOther = other.name();
    }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

std::vector<std::string> NamesHitAt(Engine& engine, glm::vec2 point) {
    std::vector<std::string> names;
    for (const auto& hit : engine.physics().RaycastAll(point, {0, 0}))
        names.push_back(hit.collider->name());
    return names;
}

} // namespace

TEST(Physics, PointCastHitsTriggerUnderMovedScaledParentAndMissesOutside) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& canvas = scene.CreateGameObject("canvas");
        canvas.transform().SetLocalPosition({10, 0, 0});
        canvas.transform().SetLocalScale({0.5f, 0.5f, 1});
        auto& stanza = canvas.CreateChild("stanza");
        stanza.transform().SetLocalPosition({4, 0, 0});
        auto& word = stanza.CreateChild("word");
        auto& box = word.AddComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {4, 2};
    });
    driver.engine.LoadSceneNow("page");
    // The word's box spans x 10 + (4 ± 2) * 0.5 = 11..13 and y ±0.5.
    struct Case {
        glm::vec2 point;
        bool hit;
    };
    for (const Case& c : {Case{{12, 0}, true}, Case{{11.1f, 0.4f}, true}, Case{{13.2f, 0}, false},
                          Case{{12, 0.6f}, false}, Case{{4, 0}, false}})
        EXPECT_EQ(NamesHitAt(driver.engine, c.point).size(), c.hit ? 1u : 0u)
            << c.point.x << "," << c.point.y;

    driver.engine.Find("word")->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_TRUE(NamesHitAt(driver.engine, {12, 0}).empty()) << "disabled colliders are not hit";
}

TEST(Physics, PolygonPathsAndOverlappingCollidersAllReported) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& triangle = scene.CreateGameObject("triangle");
        triangle.AddComponent<PolygonCollider2D>().SetPath(0, {{0, 0}, {2, 0}, {0, 2}});
        scene.CreateGameObject("square").AddComponent<BoxCollider2D>().size = {1, 1};
    });
    driver.engine.LoadSceneNow("page");
    EXPECT_EQ(NamesHitAt(driver.engine, {0.25f, 0.25f}).size(), 2u);
    EXPECT_EQ(NamesHitAt(driver.engine, {1.5f, 1.5f}).size(), 0u) << "outside the triangle's long side";
    EXPECT_EQ(NamesHitAt(driver.engine, {1.2f, 0.2f}), std::vector<std::string>{"triangle"});
}

TEST(Physics, TriggerContactsNeedABodyAndReachBothObjects) {
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        auto& cat = scene.CreateGameObject("cat");
        cat.AddComponent<BoxCollider2D>().isTrigger = true;
        cat.AddComponent<Rigidbody2D>().SetKinematic(true);
        cat.AddComponent<ContactCounter>();
        auto& ball = scene.CreateGameObject("ball");
        ball.transform().SetPosition({5, 0, 0});
        ball.AddComponent<BoxCollider2D>().isTrigger = true;
        ball.AddComponent<ContactCounter>();
        auto& ghost = scene.CreateGameObject("ghost");
        ghost.transform().SetPosition({5, 0, 0});
        ghost.AddComponent<BoxCollider2D>().isTrigger = true;
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);
    auto* cat = driver.engine.Find("cat")->GetComponent<ContactCounter>();
    auto* ball = driver.engine.Find("ball")->GetComponent<ContactCounter>();
    EXPECT_EQ(ball->enters, 0) << "ball and ghost overlap, but neither has a body";

    driver.engine.Find("cat")->transform().SetPosition({5.5f, 0, 0});
    driver.RunFrames(2);
    EXPECT_EQ(cat->enters, 2);
    EXPECT_EQ(ball->enters, 1);
    EXPECT_EQ(ball->lastOther, "cat");

    driver.engine.Find("cat")->transform().SetPosition({-5, 0, 0});
    driver.RunFrames(1);
    EXPECT_EQ(ball->exits, 1);
}
