/*
 * Checks point queries against colliders and the begin and end of trigger contacts. Scenes are
 * loaded into a headless driver, objects are moved or switched by the test, and the contacts show
 * up in the frames run afterwards. Small components on the objects count or log what they hear,
 * which lets the tests see which side was told and in what order.
 */
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// Writes "self+other" as a contact begins and "self-other" as it ends into a log the test reads.
class ContactLog : public Component {
public:
    // Must be set before the first frame that finds a contact, as both handlers write through it.
    std::string* log = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override { *log += " " + name() + "+" + other.name(); }
    void OnTriggerExit2D(Collider2D& other) override { *log += " " + name() + "-" + other.name(); }
};

// With a zero direction the ray has no length, so the cast asks which colliders contain the point.
// Names are listed in the order of the hits.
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
    // The second point lies just inside a corner, the next two just past the right and upper
    // edges. The last would be hit if the canvas's offset and scale were ignored, since the box
    // would then span x 2..6.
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
        // The long side runs along x + y = 2. (1.5, 1.5) adds up to 3 and lies beyond it; (1.2,
        // 0.2) adds up to 1.4 and is inside, but outside the square, which ends at 0.5.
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
        // The only body in this scene, so contacts can arise only in pairs with the cat.
        cat.AddComponent<Rigidbody2D>().SetKinematic(true);
        cat.AddComponent<ContactCounter>();
        auto& ball = scene.CreateGameObject("ball");
        ball.transform().SetPosition({5, 0, 0});
        ball.AddComponent<BoxCollider2D>().isTrigger = true;
        ball.AddComponent<ContactCounter>();
        auto& ghost = scene.CreateGameObject("ghost");
        // Exactly where the ball is, to prove that overlap alone makes no contact.
        ghost.transform().SetPosition({5, 0, 0});
        ghost.AddComponent<BoxCollider2D>().isTrigger = true;
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(1);
    auto* cat = driver.engine.Find("cat")->GetComponent<ContactCounter>();
    auto* ball = driver.engine.Find("ball")->GetComponent<ContactCounter>();
    EXPECT_EQ(ball->enters, 0) << "ball and ghost overlap, but neither has a body";

    // The cat now overlaps both others and enters twice. The ball enters once, as its pair with
    // the ghost still lacks a body. The second frame adds nothing to the counts: a lasting contact
    // is reported only as it begins.
    driver.engine.Find("cat")->transform().SetPosition({5.5f, 0, 0});
    driver.RunFrames(2);
    EXPECT_EQ(cat->enters, 2);
    EXPECT_EQ(ball->enters, 1);
    EXPECT_EQ(ball->lastOther, "cat");

    driver.engine.Find("cat")->transform().SetPosition({-5, 0, 0});
    driver.RunFrames(1);
    EXPECT_EQ(ball->exits, 1);
}

// Three actors on top of each other, each with a kinematic body and a trigger box. Every frame
// reports what began and ended in it, pair by pair in the order the colliders were switched on.
TEST(Physics, TriggerContactsBeginAndEndWithEachChangeInOrder) {
    HeadlessDriver driver;
    std::string log;
    driver.engine.RegisterScene("page", [&log](Scene& scene) {
        for (const char* name : {"a", "b", "c"}) {
            auto& actor = scene.CreateGameObject(name);
            actor.AddComponent<Rigidbody2D>().SetKinematic(true);
            // The boxes come to life in the order a, b, c, which sets the order of the pairs in
            // the log.
            actor.AddComponent<BoxCollider2D>().isTrigger = true;
            actor.AddComponent<ContactLog>().log = &log;
        }
    });
    driver.engine.LoadSceneNow("page");
    // Looked up by name at each call, so a step must not ask for an actor that an earlier one
    // destroyed or switched off.
    auto object = [&](const char* name) { return driver.engine.Find(name); };
    auto box = [&](const char* name) { return object(name)->GetComponent<BoxCollider2D>(); };
    auto place = [&](const char* name, float x) { object(name)->transform().SetPosition({x, 0, 0}); };

    // Steps build on each other, each starting from the contacts the one before has left. "heard"
    // covers the change itself and the one frame run after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* heard;
    };
    // Each pair tells both sides, one after the other. Switching a off and on within one step
    // reports nothing, but moves a behind b and c, so from then on its pairs read b-a and c-a
    // where they began as a+b and a+c. Destroying c while it touches a is silent: a hears no end
    // of that contact.
    const Step steps[] = {
        {"the first frame", [] {}, " a+b b+a a+c c+a b+c c+b"},
        {"nothing changes", [] {}, ""},
        {"b moves within the heap", [&] { place("b", 0.2f); }, ""},
        {"b leaves", [&] { place("b", 5); }, " a-b b-a b-c c-b"},
        {"b comes back", [&] { place("b", 0.1f); }, " a+b b+a b+c c+b"},
        {"a is switched off and on between two frames: the same contacts, a now last",
         [&] {
             box("a")->SetEnabled(false);
             box("a")->SetEnabled(true);
         },
         ""},
        {"a leaves", [&] { place("a", 5); }, " b-a a-b c-a a-c"},
        {"a comes back", [&] { place("a", 0); }, " b+a a+b c+a a+c"},
        {"b and c are no triggers: a, the trigger, still touches both",
         [&] {
             // A pair needs a trigger on at least one side. b and c now have none between them and
             // part, while a's trigger keeps its two pairs alive.
             box("b")->isTrigger = false;
             box("c")->isTrigger = false;
         },
         " b-c c-b"},
        {"a loses its body: b and c still have theirs",
         [&] { DestroyImmediate(object("a")->GetComponent<Rigidbody2D>()); }, ""},
        {"b and c lose theirs: no body is left",
         [&] {
             // One body in a pair is enough, whichever side has it, so a's contacts outlasted the
             // loss of its own body and end only here.
             DestroyImmediate(object("b")->GetComponent<Rigidbody2D>());
             DestroyImmediate(object("c")->GetComponent<Rigidbody2D>());
         },
         " b-a a-b c-a a-c"},
        {"c gets a body again", [&] { object("c")->AddComponent<Rigidbody2D>(); }, " c+a a+c"},
        {"c is destroyed", [&] { DestroyImmediate(object("c")); }, ""},
        {"b, a trigger again, meets a; a is switched off and its components hear nothing",
         [&] {
             // This step runs a frame of its own so that the contact begins before a is switched
             // off. The loop's frame then reports the end to b alone, because a is inactive by
             // then.
             box("b")->isTrigger = true;
             object("b")->AddComponent<Rigidbody2D>();
             driver.RunFrames(1);
             object("a")->SetActive(false);
         },
         " b+a a+b b-a"},
    };
    for (const Step& step : steps) {
        log.clear();
        step.change();
        driver.RunFrames(1);
        EXPECT_EQ(log, step.heard) << step.what;
    }
}
