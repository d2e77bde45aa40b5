// Every kind of trigger the table says is wired (book/TriggerKinds.def) leaves a performance on its
// actor for a tap, and every kind it says is not leaves none: a kind added to the table without its
// wiring in the page loader fails here.
#include "book/TriggerType.h"
#include "performance/PerformanceComponent.h"
#include "support/BookStage.h"

#include <string>

using nlohmann::json;
using testsupport::TestBundle;
using testsupport::TestImage;

namespace {

// The least Params that wire a kind of its wiring.
std::string ParamsFor(WiredAs wiredAs) {
    switch (wiredAs) {
    case WiredAs::Unwired:
        return "{}";
    case WiredAs::Navigation:
        return json{{"pageNumber", 1}}.dump();
    case WiredAs::Animation:
        return json{{"AnimationName", "wave"}}.dump();
    case WiredAs::Tween:
        return json{{"duration", 0.5}}.dump();
    }
    return "{}";
}

class TriggerKindWiringTest : public testsupport::BookStage {};

} // namespace

TEST_F(TriggerKindWiringTest, EveryWiredKindGivesItsActorAPerformanceForATapAndNoOtherKindDoes) {
    for (const TriggerKind& kind : kTriggerKinds) {
        SCOPED_TRACE(kind.name);
        TestBundle bundle;
        bundle.Sprite("cat", TestImage(8, 8))
            .Template("cat", {{"spriteRenderer", {{"sprite", "cat"}}}})
            .Animation("wave", {"cat"});
        const json actor = {
            {"imageName", "cat"}, {"label", "cat"}, {"scaleX", 1}, {"scaleY", 1}, {"Animations", {"wave"}}};
        const json trigger = {{"type", static_cast<int>(kind.type)},
                              {"prompts", {0}},
                              {"sceneObjectId", 0},
                              {"Params", ParamsFor(kind.wiredAs)}};
        json pages = json::array({{{"gameObjects", {actor}}, {"triggers", {trigger}}},
                                  {{"gameObjects", {actor}}, {"triggers", json::array()}}});
        Open(bundle, Book(pages));
        ASSERT_NE(loader, nullptr);
        auto* registry = Actor(0)->GetComponent<Vellora::Performance::PerformanceComponent>();
        const auto* onTap =
            registry ? registry->PerformancesOf(Vellora::Performance::PromptType::Click) : nullptr;
        EXPECT_EQ(onTap && !onTap->empty(), kind.wiredAs != WiredAs::Unwired);
        TearDown();
    }
}
