#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

using namespace engine;

namespace {

class ContactCounter : public Component {
public:
    int enters = 0;
    int exits = 0;
    std::string lastOther;
    bool HearsContacts() const override { return true; }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++enters;
        lastOther = other.name();
    }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// Writes "self+other" as a contact begins and "self-other" as it ends into a log the test reads.
class ContactLog : public Component {
public:
    std::string* log = nullptr;
    bool HearsContacts() const override { return true; }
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

// Contacts are worked out only where a component hears them, and one that starts to hear comes in
// on the contacts already there.
TEST(Physics, ContactsReachOnlyComponentsThatHearThem) {
    class Deaf : public Component {
    public:
        int calls = 0;
        void OnTriggerEnter2D(Collider2D&) override { ++calls; }
    };
    HeadlessDriver driver;
    driver.engine.RegisterScene("page", [](Scene& scene) {
        for (const char* name : {"cat", "ball"}) {
            auto& actor = scene.CreateGameObject(name);
            actor.AddComponent<BoxCollider2D>().isTrigger = true;
            actor.AddComponent<Rigidbody2D>().SetKinematic(true);
            actor.AddComponent<Deaf>();
        }
    });
    driver.engine.LoadSceneNow("page");
    driver.RunFrames(2);
    GameObject* cat = driver.engine.Find("cat");
    EXPECT_EQ(cat->GetComponent<Deaf>()->calls, 0);

    auto& counter = cat->AddComponent<ContactCounter>();
    driver.RunFrames(2);
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(counter.lastOther, "ball");
    EXPECT_EQ(cat->GetComponent<Deaf>()->calls, 0);
    EXPECT_EQ(driver.engine.Find("ball")->GetComponent<Deaf>()->calls, 0);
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

// Heaps and scatterings of actors that move, turn, switch their trigger flag, body and collider
// on and off, frame after frame. Every frame must report exactly what a test of every pair of
// outlines says began and ended: the same pairs, in the order the colliders were switched on,
// beginnings before endings.
TEST(Physics, ContactsOfEveryChangeMatchATestOfEveryPair) {
    const std::vector<Polygon2D> outlines = {
        {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, // square
        {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}},
        {{-1, -1}, {1, -1}, {1, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}}, // an L
        {{-0.25f, -0.25f}, {0.25f, -0.25f}, {0.25f, 0.25f}, {-0.25f, 0.25f}}, // small
    };
    struct Actor {
        GameObject* object = nullptr;
        Collider2D* collider = nullptr;
        std::string name;
    };
    constexpr int kActors = 48;
    std::mt19937 random(24);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Heaps sit on a grid of quarter units, so that edges often lie exactly on each other; they
    // lie in a row, and for a while in a column.
    bool column = false;
    auto somewhere = [&] {
        const float heap = static_cast<float>(pick(3)) * 6.0f - 6.0f;
        const float jitter =
            pick(2) ? 0.25f * static_cast<float>(pick(5)) : static_cast<float>(pick(1000)) / 1000;
        const glm::vec3 placed(heap + jitter, 0.25f * static_cast<float>(pick(5)), 0);
        return column ? glm::vec3(placed.y, placed.x, 0) : placed;
    };

    HeadlessDriver driver;
    std::string log;
    std::vector<Actor> actors(kActors);
    driver.engine.RegisterScene("page", [&](Scene& scene) {
        GameObject& group = scene.CreateGameObject("group");
        group.AddComponent<Rigidbody2D>().SetKinematic(true);
        for (int i = 0; i < kActors; ++i) {
            Actor& actor = actors[i];
            actor.name = "a" + std::to_string(i);
            // A few hang under a group that moves, and take their body from it.
            GameObject& object =
                i % 8 == 7 ? group.CreateChild(actor.name) : scene.CreateGameObject(actor.name);
            object.transform().SetPosition(somewhere());
            object.transform().SetLocalEulerAngles({0, 0, static_cast<float>(pick(4)) * 45.0f});
            if (pick(3) != 0) object.AddComponent<Rigidbody2D>().SetKinematic(true);
            if (i % 5 == 0) {
                auto& box = object.AddComponent<BoxCollider2D>();
                box.size = {0.5f + 0.25f * static_cast<float>(pick(6)), 1};
                actor.collider = &box;
            } else {
                auto& polygon = object.AddComponent<PolygonCollider2D>();
                polygon.SetPath(0, outlines[static_cast<std::size_t>(pick(4))]);
                if (i % 7 == 0) polygon.SetPath(1, outlines[3]); // a hole, or an island of its own
                actor.collider = &polygon;
            }
            actor.collider->isTrigger = pick(4) != 0;
            object.AddComponent<ContactLog>().log = &log;
            actor.object = &object;
        }
    });
    driver.engine.LoadSceneNow("page");

    std::vector<int> order(kActors); // the actors by the time their colliders were switched on
    for (int i = 0; i < kActors; ++i)
        order[i] = i;
    auto touching = [&] {
        std::set<std::pair<int, int>> pairs;
        for (int i = 0; i < kActors; ++i)
            for (int j = i + 1; j < kActors; ++j) {
                const Collider2D& a = *actors[i].collider;
                const Collider2D& b = *actors[j].collider;
                if (!a.isActiveAndEnabled() || !b.isActiveAndEnabled()) continue;
                if (!(a.isTrigger || b.isTrigger) || !(a.attachedRigidbody() || b.attachedRigidbody()))
                    continue;
                auto box = [](const std::vector<Polygon2D>& shapes) {
                    glm::vec2 low(1e30f), high(-1e30f);
                    for (const auto& shape : shapes)
                        for (glm::vec2 p : shape) {
                            low = glm::min(low, p);
                            high = glm::max(high, p);
                        }
                    return std::pair{low, high};
                };
                const auto shapesA = a.WorldShapes(), shapesB = b.WorldShapes();
                const auto [lowA, highA] = box(shapesA);
                const auto [lowB, highB] = box(shapesB);
                if (highA.x < lowB.x || highB.x < lowA.x || highA.y < lowB.y || highB.y < lowA.y) continue;
                if (Physics2D::ShapesOverlap(shapesA, shapesB)) pairs.insert({i, j});
            }
        return pairs;
    };
    // What the frame should have said, pair by pair in the order of `by`.
    auto heard = [&](const std::set<std::pair<int, int>>& from, const std::set<std::pair<int, int>>& without,
                     const std::vector<int>& by, const char* sign) {
        std::vector<int> place(kActors);
        for (std::size_t k = 0; k < by.size(); ++k)
            place[static_cast<std::size_t>(by[k])] = static_cast<int>(k);
        std::vector<std::pair<int, int>> pairs;
        for (auto [i, j] : from)
            if (!without.contains({i, j}))
                pairs.push_back(place[i] < place[j] ? std::pair{i, j} : std::pair{j, i});
        std::sort(pairs.begin(), pairs.end(), [&](auto x, auto y) {
            return std::pair{place[x.first], place[x.second]} < std::pair{place[y.first], place[y.second]};
        });
        std::string said;
        for (auto [i, j] : pairs)
            said +=
                " " + actors[i].name + sign + actors[j].name + " " + actors[j].name + sign + actors[i].name;
        return said;
    };

    std::set<std::pair<int, int>> before;
    std::vector<int> orderBefore = order;
    int contactsSeen = 0;
    for (int frame = 0; frame < 300; ++frame) {
        log.clear();
        column = frame >= 150;
        for (int change = frame % 50 == 25 ? kActors : 3; change > 0; --change) {
            Actor& actor = actors[static_cast<std::size_t>(pick(kActors))];
            Transform& transform = actor.object->transform();
            switch (pick(9)) {
            case 0:
                transform.SetPosition(somewhere());
                break;
            case 1:
                transform.SetPosition(transform.position() +
                                      glm::vec3(0.25f * static_cast<float>(pick(3) - 1), 0, 0));
                break;
            case 2: // turned in the page, or tilted out of it, which squeezes the outline
                transform.SetLocalEulerAngles(
                    {static_cast<float>(pick(3)) * 30.0f, 0, static_cast<float>(pick(360))});
                break;
            case 3:
                transform.SetLocalScale({0.5f + static_cast<float>(pick(4)) * 0.5f,
                                         0.5f + static_cast<float>(pick(4)) * 0.5f, 1});
                break;
            case 4:
                actor.collider->isTrigger = !actor.collider->isTrigger;
                break;
            case 5:
                if (auto* body = actor.object->GetComponent<Rigidbody2D>())
                    DestroyImmediate(body);
                else
                    actor.object->AddComponent<Rigidbody2D>();
                break;
            case 6: {
                // Off, and maybe on again before the frame: it comes back last either way.
                const int id = static_cast<int>(&actor - actors.data());
                const bool wasOn = actor.collider->enabled();
                actor.collider->SetEnabled(!wasOn);
                if (wasOn && pick(2)) actor.collider->SetEnabled(true);
                std::erase(order, id);
                if (actor.collider->enabled()) order.push_back(id);
                break;
            }
            case 7:
                driver.engine.Find("group")->transform().SetPosition(somewhere());
                break;
            default:
                break; // stays as it is
            }
        }
        driver.RunFrames(1);
        const auto now = touching();
        EXPECT_EQ(log, heard(now, before, order, "+") + heard(before, now, orderBefore, "-"))
            << "frame " << frame;
        contactsSeen += static_cast<int>(now.size());
        before = now;
        orderBefore = order;
    }
    EXPECT_GT(contactsSeen, 300 * 20) << "the scene should keep a good many pairs touching";
}
