#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GSManager.h"
#include "support/BookStage.h"

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// Templates, a material whose name has the copy suffix, and two frame animations.
TestBundle ActorBundle() {
    TestBundle bundle;
    bundle.Sprite("cat", TestImage(8, 8))
        .Sprite("bird-1", TestImage(4, 4))
        .Sprite("bird-2", TestImage(4, 4))
        .Template("cat", {{"name", "cat"}, {"tag", "Pet"}, {"spriteRenderer", {{"sprite", "cat"}}}})
        .Template("painted", {{"spriteRenderer", {{"sprite", "cat"}, {"material", "paint (Instance)"}}}})
        .Material("paint", {1, 0, 0, 1})
        .Material("paint (Instance)", {0, 0, 1, 1})
        .Animation("fly", {"bird-1", "bird-2"})
        .Animation("sit", {"bird-2"});
    return bundle;
}

json ActorRecord(json fields = json::object()) {
    json actor = {{"imageName", "cat"}, {"label", "actor"}, {"tag", ""}, {"scaleX", 1}, {"scaleY", 1}};
    actor.update(fields);
    return actor;
}

class PageGraphicsTest : public testsupport::BookStage {};

} // namespace

TEST_F(PageGraphicsTest, EveryRecordBecomesAnActorAtItsIndex) {
    const json actors = json::array({
        ActorRecord({{"imageName", "no-such-template"}, {"label", "ghost"}, {"orderInLayer", 4}}),
        ActorRecord({{"label", "cat"},
                     {"tag", ""},
                     {"scaleX", 2},
                     {"scaleY", 3},
                     {"posX", 1.5},
                     {"posY", -2},
                     {"posZ", 3}}),
        ActorRecord({{"label", "hero"}, {"tag", "Hero"}, {"rotZ", 90}, {"orderInLayer", 7}}),
        ActorRecord({{"label", "bird"}, {"Animations", {"fly", "sit"}}}),
        ActorRecord({{"label", "still"}, {"Animations", json::array()}}),
        ActorRecord({{"label", "painted"}, {"imageName", "painted"}, {"destroyOnCollision", "NIL"}}),
        ActorRecord({{"label", ""}, {"destroyOnCollision", ""}}),
    });
    Open(ActorBundle(), Book({{{"gameObjects", actors}}}));
    ASSERT_EQ(loader->quibGraphicObjects.size(), actors.size());

    const auto& records = *(*LoadAssetFromJSON::storyBookJson()->pages)[0]->gameObjects;
    struct Case {
        const char* name;
        const char* tag;
        bool hasSprite;
        bool hasBody;
        int sortingOrder;
    };
    const std::vector<Case> cases = {
        {"ghost", "Untagged", false, true, 4},
        {"cat", "Pet", true, true, 0},
        {"hero", "Hero", true, true, 7},
        {"bird", "Pet", true, true, 0},
        {"still", "Pet", true, true, 0},
        {"painted", "Untagged", true, false, 0},
        {"", "Pet", true, true, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        engine::GameObject* actor = Actor(i);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->name(), cases[i].name);
        EXPECT_EQ(actor->tag(), cases[i].tag);
        EXPECT_EQ(actor->parent(), nullptr) << "actors sit at the top of the scene";
        auto* renderer = actor->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->sprite != nullptr, cases[i].hasSprite);
        EXPECT_EQ(renderer->sortingOrder, cases[i].sortingOrder);
        auto* body = actor->GetComponent<engine::Rigidbody2D>();
        EXPECT_EQ(body != nullptr, cases[i].hasBody);
        if (body) {
            EXPECT_TRUE(body->isKinematic());
        }
        auto* collider = actor->GetComponent<engine::PolygonCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        EXPECT_EQ(collider->pathCount() > 0, cases[i].hasSprite) << "the outline comes from the sprite shown";
        auto* graphic = actor->GetComponent<GQuibGraphic>();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->dataQuibGraphic, records[i]) << "the record is shared, not copied";
        EXPECT_EQ(graphic->myCanvas.get(), canvas->GetComponent<engine::Canvas>());
        ASSERT_NE(graphic->sceneManager.get(), nullptr);
        EXPECT_EQ(graphic->sceneManager->gameObject().name(), "SceneManager0");
    }
    EXPECT_FALSE(Actor(0)->GetComponent<engine::PolygonCollider2D>()->OverlapPoint({0, 0}));
}

TEST_F(PageGraphicsTest, PlacementScaleAndRotationComeFromTheRecord) {
    Open(ActorBundle(),
         Book({{{"gameObjects",
                 {ActorRecord({{"scaleX", 2}, {"scaleY", 3}, {"posX", 1.5}, {"posY", -2}, {"posZ", 3}}),
                  ActorRecord({{"rotZ", 90}}), ActorRecord({{"rotX", 30}, {"rotY", 45}, {"rotZ", 60}})}}}}));
    const engine::Transform& scaled = Actor(0)->transform();
    EXPECT_EQ(scaled.localScale(), glm::vec3(2, 3, 0)) << "the z scale is 0, not 1";
    EXPECT_EQ(scaled.position(), glm::vec3(1.5f, -2, 3));

    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(Actor(1)->transform().rotation(), quarterTurn)), 1.0f, 1e-5f);
    const glm::vec3 euler = Actor(1)->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 90, 1e-3f);

    // z first, then x, then y.
    const glm::quat composed = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(Actor(2)->transform().rotation(), composed)), 1.0f, 1e-5f);
}

TEST_F(PageGraphicsTest, AnimationsGiveAnIdleAnimatorThatKnowsThemAll) {
    Open(ActorBundle(), Book({{{"gameObjects",
                                {ActorRecord({{"Animations", {"fly", "sit", "missing"}}}),
                                 ActorRecord({{"Animations", json::array()}}), ActorRecord()}}}}));
    auto* animator = Actor(0)->GetComponent<engine::SpriteAnimator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->enabled());
    ASSERT_EQ(animator->animations().size(), 3u);
    EXPECT_NE(animator->FindAnimation("fly"), nullptr);
    EXPECT_NE(animator->FindAnimation("sit"), nullptr);
    EXPECT_EQ(animator->animations()[2], nullptr) << "an animation the bundle lacks is an empty entry";
    ASSERT_NE(animator->currentAnimation(), nullptr);
    EXPECT_EQ(animator->currentAnimation()->name, "fly");
    EXPECT_FALSE(animator->isPlaying());
    driver->RunFrames(3);
    EXPECT_FALSE(animator->isPlaying()) << "it waits for a performance to start it";

    EXPECT_EQ(Actor(1)->GetComponent<engine::SpriteAnimator>(), nullptr);
    EXPECT_EQ(Actor(2)->GetComponent<engine::SpriteAnimator>(), nullptr);
}

TEST_F(PageGraphicsTest, AnInstanceMaterialIsReplacedByAFreshCopyOfTheBundleMaterial) {
    auto bundle = ActorBundle();
    Open(bundle, Book({{{"gameObjects", {ActorRecord({{"imageName", "painted"}}), ActorRecord()}}}}));
    const auto& painted = Actor(0)->GetComponent<engine::SpriteRenderer>()->sharedMaterial();
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->name, "paint");
    EXPECT_EQ(painted->color, glm::vec4(1, 0, 0, 1));
    EXPECT_NE(painted, ShelfManager::LoadedAssetBundle()->LoadAsset<engine::Material>("paint"))
        << "a copy, so that changing it leaves the bundle's material alone";
    // "Sprites-Default" is no bundle material: the renderer keeps it.
    EXPECT_EQ(Actor(1)->GetComponent<engine::SpriteRenderer>()->sharedMaterial(),
              engine::Material::SpritesDefault());
}

TEST_F(PageGraphicsTest, IndexesOfActorsAreValidWithinTheList) {
    Open(ActorBundle(), Book({{{"gameObjects", {ActorRecord(), ActorRecord()}}}}));
    for (const auto& [index, valid] :
         std::vector<std::pair<int, bool>>{{-1, false}, {0, true}, {1, true}, {2, false}})
        EXPECT_EQ(loader->ValidateQuibGraphicObject(index), valid) << index;
}

TEST_F(PageGraphicsTest, FailuresAreLoggedAndLeaveNoActor) {
    struct Case {
        const char* name;
        json pages;
        int page;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no gameObjects", json::array({json::object()}), 0, "GameObjects reference is null on page: 0"},
        {"null gameObjects", json::array({{{"gameObjects", nullptr}}}), 0,
         "GameObjects reference is null on page: 0"},
        {"no pages", json::array(), 0, "Unable to validate page index while loading page data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Open(ActorBundle(), Book(c.pages));
        log.Clear();
        loader->LoadPageData(c.page);
        EXPECT_EQ(log.Of(engine::LogLevel::Error), std::vector<std::string>{c.line});
        EXPECT_TRUE(loader->quibGraphicObjects.empty());
    }
}

TEST_F(PageGraphicsTest, AnImageSequenceFillsTheSpriteArrayFromStartPlusOne) {
    Open(ActorBundle(), Book({{{"gameObjects", {ActorRecord()}}}}));
    auto* graphic = Actor(0)->GetComponent<GQuibGraphic>();
    const auto bird1 = ShelfManager::LoadedAssetBundle()->LoadAsset<engine::Sprite>("bird-1");
    const auto bird2 = ShelfManager::LoadedAssetBundle()->LoadAsset<engine::Sprite>("bird-2");

    LoadAssetFromJSON::LoadAssetImages(graphic, "bird", 0, 2, 4, 5, 6);
    EXPECT_EQ(graphic->transform().position(), glm::vec3(4, 5, 6));
    EXPECT_EQ(graphic->sprite, (std::vector<std::shared_ptr<engine::Sprite>>{bird1, bird2, nullptr}));

    LoadAssetFromJSON::LoadAssetImages(graphic, "bird", 3, 2, 0, 0, 0);
    EXPECT_TRUE(graphic->sprite.empty());
    LoadAssetFromJSON::LoadAssetImages(graphic, "bird", 3, 0, 0, 0, 0);
    EXPECT_TRUE(graphic->sprite.empty());

    // Loading a single image changes nothing on the page.
    const auto shown = Actor(0)->GetComponent<engine::SpriteRenderer>()->sprite;
    LoadAssetFromJSON::LoadAssetImage(graphic, "bird-1");
    EXPECT_EQ(Actor(0)->GetComponent<engine::SpriteRenderer>()->sprite, shown);
}

TEST_F(PageGraphicsTest, ATemplateFromTheBundleCanBePlacedUnregistered) {
    Open(ActorBundle(), Book({{{"gameObjects", json::array()}}}));
    loader->LoadAssetFromBundle("cat");
    loader->LoadAssetFromBundle("no-such-template");
    engine::GameObject* copy = driver->engine.Find("cat");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_TRUE(loader->quibGraphicObjects.empty());
}
