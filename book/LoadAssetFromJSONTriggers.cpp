#include "book/BookChecks.h"
#include "book/BookDiagnostics.h"
#include "book/BookJsonMapper.h"
#include "book/BookKeyCheck.h"
#include "book/LoadAssetFromJSON.h"
#include "book/PageClass.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteAnimator.h"
#include "performance/HighlightActorPerformance.h"
#include "performance/HighlightParams.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/MoveActorPerformance.h"
#include "performance/MoveParams.h"
#include "performance/NavigationParams.h"
#include "performance/NavigationPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/RotateActorPerformance.h"
#include "performance/RotateParams.h"
#include "performance/ScaleActorPerformance.h"
#include "performance/ScaleParams.h"
#include "performance/SpriteAnimationParams.h"
#include "performance/SpriteAnimationPerformance.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

using Vellora::Performance::HighlightActorPerformance;
using Vellora::Performance::HighlightParams;
using Vellora::Performance::HighlightTextPerformance;
using Vellora::Performance::MoveActorPerformance;
using Vellora::Performance::MoveParams;
using Vellora::Performance::Performance;
using Vellora::Performance::PerformanceParams;
using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;
using Vellora::Performance::RotateActorPerformance;
using Vellora::Performance::RotateParams;
using Vellora::Performance::ScaleActorPerformance;
using Vellora::Performance::ScaleParams;
using Vellora::Performance::SpriteAnimationParams;
using Vellora::Performance::TweenActorParams;

namespace {

using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

bool InRange(const ObjectList& list, int index) {
    // The sign is tested before the cast, so a negative index is never compared as a huge unsigned
    // number.
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The object at `index`, or null when the index is out of range or the object is gone.
engine::GameObject* At(const ObjectList& list, int index) {
    return InRange(list, index) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

// Completion callback that puts the actor back to the performance's start values. It holds the
// performance weakly: the actor's registry owns it, and a strong hold would keep it forever.
std::function<void()> ResetStep(const std::shared_ptr<Performance>& performance, engine::GameObject* actor) {
    std::weak_ptr<Performance> weakPerformance = performance;
    engine::Ref<engine::GameObject> actorRef(actor);
    return [weakPerformance, actorRef] {
        // `lock` keeps the performance alive while UnPerform runs. If the performance or the actor
        // is gone by the time the callback comes, nothing happens.
        if (auto held = weakPerformance.lock(); held && actorRef) held->UnPerform(actorRef.get());
    };
}

// One trigger being wired: the actor that performs and the objects allowed to set it off.
struct TriggerWiring {
    // The loader and the trigger are references, so a wiring must not outlive the pass of the
    // LoadTriggers loop that made it. LoadTriggers has checked `actor` and `quibGraphic` for null
    // by then, which is why the functions taking a wiring use them without a test.
    LoadAssetFromJSON& loader;
    const TriggerClass& trigger;
    int index;
    engine::GameObject* actor;
    GQuibGraphic* quibGraphic;
    ObjectList invokingObjects;
};

// The trigger's invokers that exist on the page; each missing one is a warning and is left out.
ObjectList ResolveInvokers(const LoadAssetFromJSON& loader, const TriggerClass& trigger, int triggerIndex) {
    // The result has no gaps, so its positions do not match those in trigger.invokers: of three
    // invokers with the second missing, the third ends up at 1. Code that needs an invoker's type
    // or flags has to go back to the trigger's own list.
    ObjectList invokingObjects;
    if (!trigger.invokers) return invokingObjects;
    for (std::size_t i = 0; i < trigger.invokers->size(); ++i) {
        const auto& invoker = (*trigger.invokers)[i];
        if (!invoker) continue;
        const int kind = static_cast<int>(invoker->invokerType);
        if (kind != 0 && kind != 1)
            loader.ReportBookProblem(
                "triggers[" + std::to_string(triggerIndex) + "]",
                "invokers[" + std::to_string(i) + "].invokerType",
                std::to_string(kind) +
                    " is no invoker type (0 a word, 1 an actor): it is looked up as an actor "
                    "and pairs nothing");
        if (invoker->invokerType == TriggerInvokerType::Text) {
            if (engine::GameObject* word = At(loader.quibTextObjects, invoker->invokerID))
                invokingObjects.emplace_back(word);
            else
                engine::Log::Warning("Unable to find text object ({0}) on page ({1}) from trigger ({2})",
                                     invoker->invokerID, LoadAssetFromJSON::pageNumber, triggerIndex);
        } else {
            if (engine::GameObject* actor = At(loader.quibGraphicObjects, invoker->invokerID))
                invokingObjects.emplace_back(actor);
            else
                engine::Log::Warning("Unable to find graphic object ({0}) on page ({1}) from trigger ({2})",
                                     invoker->invokerID, LoadAssetFromJSON::pageNumber, triggerIndex);
        }
    }
    return invokingObjects;
}

// A navigation is a click on the actor whatever the trigger's prompts say.
void WireNavigation(const TriggerWiring& wiring) {
    auto params = BookJsonMapper::ParseParams<NavigationParams>(wiring.trigger.Params);
    if (!params) return;
    if (params->deactivateNextButton) wiring.loader.setPageTurnRightArrowActive(false);
    if (!wiring.loader.ValidatePageNumber(params->pageNumber)) {
        engine::Log::Info("Error: trigger " + std::to_string(wiring.index) +
                          " pointed to invalid page number " + std::to_string(params->pageNumber));
        // The line above keeps its fixed words; this one says where the mistake is.
        const auto& story = LoadAssetFromJSON::storyBookJson;
        if (auto problem =
                BookChecks::NavigationTarget(wiring.loader.BookAssetName(), LoadAssetFromJSON::pageNumber,
                                             static_cast<std::size_t>(wiring.index), params->pageNumber,
                                             story && story->pages ? story->pages->size() : 0))
            BookDiagnostics::Report(*problem);
        return;
    }
    engine::GameObject* actor = wiring.actor;
    auto performance = PerformanceSystem::GetNavigationPerformance(&params.value());
    if (!PerformanceSystem::AddPerformance(actor, performance, PromptType::Click, actor, {}))
        engine::Log::Error("could not add NavigationPerformance to {0}!", actor->name());
}

// The two early returns are silent because ReportIneffectiveTrigger has already reported
// unreadable Params and an actor without an animator.
void WireAnimation(const TriggerWiring& wiring, PromptType prompt) {
    auto params = BookJsonMapper::ParseParams<SpriteAnimationParams>(wiring.trigger.Params);
    if (!params) return;
    auto* animator = wiring.actor->GetComponent<engine::SpriteAnimator>();
    if (!animator) return;
    // Fills the InvokerList inside the params, so it must come before they are handed to the
    // performance.
    wiring.loader.UpdateInvokers(*params, prompt, wiring.trigger.invokers, wiring.invokingObjects,
                                 wiring.quibGraphic);
    auto performance = PerformanceSystem::GetSpriteAnimationPerformance(animator, &params.value());
    if (!PerformanceSystem::AddPerformance(wiring.actor, performance, prompt))
        engine::Log::Warning("Failed to add Animation {0} to {1} with prompt type {2}",
                             params->AnimationName.value_or(""), wiring.actor->name(),
                             Vellora::Performance::ToText(prompt));
}

// What sets the tweened kinds apart: their performance, the actor's values they start from,
// whether they honour "Reset", and their name in the failure line.
template <typename Params> struct TweenKind;

template <> struct TweenKind<HighlightParams> {
    using Performance = HighlightActorPerformance;
    static constexpr const char* kName = "Highlight";
    // Reset is not among the fields a highlight uses (HighlightParams).
    static constexpr bool kHonoursReset = false;
    static glm::vec3 StartValues(const engine::Transform& transform) { return transform.localScale(); }
};

template <> struct TweenKind<MoveParams> {
    using Performance = MoveActorPerformance;
    static constexpr const char* kName = "Move Performance";
    static constexpr bool kHonoursReset = true;
    // The same position that CreateGameObject sets with SetPosition, whereas the other kinds start
    // from local values.
    static glm::vec3 StartValues(const engine::Transform& transform) { return transform.position(); }
};

template <> struct TweenKind<RotateParams> {
    using Performance = RotateActorPerformance;
    static constexpr const char* kName = "Rotate Performance";
    static constexpr bool kHonoursReset = true;
    // Euler angles rather than a quaternion, so that the value fits the vec3 shared by all kinds.
    static glm::vec3 StartValues(const engine::Transform& transform) { return transform.localEulerAngles(); }
};

template <> struct TweenKind<ScaleParams> {
    using Performance = ScaleActorPerformance;
    static constexpr const char* kName = "Scale Performance";
    static constexpr bool kHonoursReset = true;
    static glm::vec3 StartValues(const engine::Transform& transform) { return transform.localScale(); }
};

// The trigger's record is parsed again for every prompt: each performance gets its own.
template <typename Params> void WireTween(const TriggerWiring& wiring, PromptType prompt) {
    using Kind = TweenKind<Params>;
    // Failure ends quietly here, since ReportIneffectiveTrigger has already told the reason.
    auto params = BookJsonMapper::ParseParams<Params>(wiring.trigger.Params);
    if (!params) return;
    engine::GameObject* actor = wiring.actor;
    // Read while the page is being wired, so the actors must have their final placement before
    // LoadTriggers runs.
    params->StartValues = Kind::StartValues(actor->transform());
    wiring.loader.UpdateInvokers(*params, prompt, wiring.trigger.invokers, wiring.invokingObjects,
                                 wiring.quibGraphic);
    auto performance = PerformanceSystem::GetTweenPerformance<typename Kind::Performance>();
    // The order matters: the callback needs the performance to exist, and OnComplete has to be in
    // the params before Init receives them. For HighlightParams the first operand is false, so a
    // Reset in the book is ignored.
    if (Kind::kHonoursReset && params->Reset) params->OnComplete = ResetStep(performance, actor);
    performance->Init(&params.value());
    if (!PerformanceSystem::AddPerformance(actor, performance, prompt))
        engine::Log::Warning("Failed to add {0} to ({1}) with prompt type ({2})", Kind::kName, actor->name(),
                             Vellora::Performance::ToText(prompt));
}

// Why the trigger's Params text yields no record of its type, or none when it does. Types that
// read no Params have nothing to say.
std::optional<std::string> UnreadableParams(const TriggerClass& trigger) {
    // Generic because each ParseParams call returns a result for a different record type. Mind the
    // reversed sense: an empty optional means the Params were read, a value is the error text.
    auto why = [](const auto& parsed) -> std::optional<std::string> {
        if (parsed) return std::nullopt;
        return parsed.error();
    };
    switch (trigger.type) {
    case TriggerType::Navigation:
        return why(BookJsonMapper::ParseParams<NavigationParams>(trigger.Params));
    case TriggerType::Animation:
        return why(BookJsonMapper::ParseParams<SpriteAnimationParams>(trigger.Params));
    case TriggerType::Highlight:
        return why(BookJsonMapper::ParseParams<HighlightParams>(trigger.Params));
    case TriggerType::Move:
        return why(BookJsonMapper::ParseParams<MoveParams>(trigger.Params));
    case TriggerType::Rotate:
        return why(BookJsonMapper::ParseParams<RotateParams>(trigger.Params));
    case TriggerType::Scale:
        return why(BookJsonMapper::ParseParams<ScaleParams>(trigger.Params));
    default:
        return std::nullopt;
    }
}

// Mistakes that leave a wired trigger without effect and would otherwise pass unseen.
void ReportIneffectiveTrigger(const TriggerWiring& wiring) {
    const TriggerClass& trigger = wiring.trigger;
    const std::string where = "triggers[" + std::to_string(wiring.index) + "]";
    // The return ends only the reporting. LoadTriggers still goes on to wire the trigger, and the
    // wiring functions then stop at their own parse of the same text.
    if (auto why = UnreadableParams(trigger)) {
        wiring.loader.ReportBookProblem(where, "Params", *why + "; the trigger is skipped");
        return;
    }
    // The text is a JSON object of the right shape by now; keys it has that the record lacks are not read.
    const auto document = nlohmann::json::parse(*trigger.Params, nullptr, false);
    for (const BookKeyCheck::Finding& finding : BookKeyCheck::CheckParams(trigger.type, document, "Params"))
        wiring.loader.ReportBookProblem(where, finding.path, finding.message);
    // This relies on the order of the enum: a type inserted between Animation and Scale counts as
    // per prompt and needs its own case in WirePrompt. Navigation is left out because it is wired
    // without prompts.
    const bool perPrompt = trigger.type >= TriggerType::Animation && trigger.type <= TriggerType::Scale;
    if (perPrompt && (!trigger.prompts || trigger.prompts->empty()))
        wiring.loader.ReportBookProblem(where, "prompts", "no prompts, so nothing sets the trigger off");
    if (perPrompt && trigger.prompts)
        for (std::size_t i = 0; i < trigger.prompts->size(); ++i) {
            const PromptType prompt = (*trigger.prompts)[i];
            const int value = static_cast<int>(prompt);
            const std::string field = "prompts[" + std::to_string(i) + "]";
            // Nothing is filtered here; LoadTriggers passes the prompt to WirePrompt all the same.
            // A value of 7 gets the first message, and one from 0 to 4 that is neither Click nor
            // PairedClick gets the second. Testing the range first means ToText sees only values
            // from 0 to 4.
            if (value < 0 || value > 4)
                wiring.loader.ReportBookProblem(where, field,
                                                std::to_string(value) + " is no prompt: it never comes");
            else if (prompt != PromptType::Click && prompt != PromptType::PairedClick)
                wiring.loader.ReportBookProblem(
                    where, field,
                    Vellora::Performance::ToText(prompt) +
                        " is never sent to an actor: this performance never runs");
        }
    if (trigger.type != TriggerType::Animation) return;
    // The same condition on which WireAnimation returns without a word, so a change to one has to
    // be made in the other.
    if (!wiring.actor->GetComponent<engine::SpriteAnimator>()) {
        wiring.loader.ReportBookProblem(where, "sceneObjectId",
                                        "the actor \"" + wiring.actor->name() +
                                            "\" has no Animations, so this animation trigger is skipped");
        return;
    }
    auto params = BookJsonMapper::ParseParams<SpriteAnimationParams>(trigger.Params);
    // No check is needed: UnreadableParams has parsed this text as the same type above, and a
    // failure would have returned there.
    const std::string name = params->AnimationName.value_or("");
    const auto& record = wiring.quibGraphic->dataQuibGraphic;
    // The conditional yields a temporary optional, which the reference keeps alive to the end of
    // the function. A null record thus counts as having no animations and is reported below.
    const auto& animations = record ? record->Animations : std::nullopt;
    // The names must match exactly, including case. A missing AnimationName is looked up as the
    // empty string.
    if (!animations || std::find(animations->begin(), animations->end(), name) == animations->end())
        wiring.loader.ReportBookProblem(where, "Params.AnimationName",
                                        "\"" + name + "\" is none of the Animations of the actor \"" +
                                            wiring.actor->name() + "\"; the animation never plays");
}

// Called once for each prompt of a trigger. A navigation does not come this way, as LoadTriggers
// wires it beforehand.
void WirePrompt(const TriggerWiring& wiring, PromptType prompt) {
    switch (wiring.trigger.type) {
    case TriggerType::Animation:
        WireAnimation(wiring, prompt);
        break;
    case TriggerType::Highlight:
        WireTween<HighlightParams>(wiring, prompt);
        break;
    case TriggerType::Move:
        WireTween<MoveParams>(wiring, prompt);
        break;
    case TriggerType::Rotate:
        WireTween<RotateParams>(wiring, prompt);
        break;
    case TriggerType::Scale:
        WireTween<ScaleParams>(wiring, prompt);
        break;
    default:
        // Activate, Deactivate, FadeIn, FadeOut and unknown values have nothing to wire.
        break;
    }
}

} // namespace

void LoadAssetFromJSON::LoadTriggers() {
    if (!ValidatePageNumber(pageNumber)) {
        engine::Log::Error("Unable to validate page index");
        return;
    }
    const auto& page = storyBookJson->pages->at(static_cast<std::size_t>(pageNumber));
    if (!page || !page->triggers) {
        engine::Log::Error("Page triggers object is null, not loading any triggers");
        return;
    }

    const auto& triggers = *page->triggers;
    for (std::size_t index = 0; index < triggers.size(); ++index) {
        const auto& trigger = triggers[index];
        if (!trigger) continue;
        const int t = static_cast<int>(index);
        // Invokers are resolved (and their absence reported) even when the actor turns out missing.
        ObjectList invokingObjects = ResolveInvokers(*this, *trigger, t);

        if (!ValidateQuibGraphicObject(trigger->sceneObjectId)) {
            engine::Log::Error("Unable to validate quib graphic object ({0})", trigger->sceneObjectId);
            // The line above keeps its fixed words; this one says where the mistake is.
            if (auto problem = BookChecks::PerformingActor(BookAssetName(), pageNumber, index,
                                                           trigger->sceneObjectId, quibGraphicObjects.size()))
                BookDiagnostics::Report(*problem);
            continue;
        }
        engine::GameObject* actor = At(quibGraphicObjects, trigger->sceneObjectId);
        if (!actor) {
            engine::Log::Error("Unable to find graphic object ({0}) on page ({1}) from trigger ({2})",
                               trigger->sceneObjectId, pageNumber, t);
            continue;
        }
        GQuibGraphic* quibGraphic = actor->GetComponent<GQuibGraphic>();
        if (!quibGraphic) {
            engine::Log::Error("Unable to get GQuibGraphic component from graphic object");
            continue;
        }

        const TriggerWiring wiring{*this, *trigger, t, actor, quibGraphic, std::move(invokingObjects)};
        ReportIneffectiveTrigger(wiring);
        if (trigger->type == TriggerType::Navigation) {
            WireNavigation(wiring);
            continue;
        }
        if (!trigger->prompts) continue;
        for (PromptType prompt : *trigger->prompts)
            WirePrompt(wiring, prompt);
    }
}

// Fills the performance's InvokerList and, for PairedClick, tells the invokers whom they are
// paired with. Take actor 2 with word 5 and actor 1 as invokers. Click puts just actor 2 in the
// list and ignores the trigger's invokers. PairedClick puts word 5 and actor 1 in it, and each of
// those two then records actor 2 as its partner. Any other prompt fills the list in the same way
// but makes no pairs.
void LoadAssetFromJSON::UpdateInvokers(
    PerformanceParams& i_rcParams, PromptType i_ePrompt,
    const std::optional<std::vector<std::shared_ptr<PerformanceInvoker>>>& i_InvokerData,
    const std::vector<engine::Ref<engine::GameObject>>& i_InvokingObjects, GQuibGraphic* i_rcQuibGraphic) {
    if (i_ePrompt == PromptType::Click) {
        if (i_rcQuibGraphic) i_rcParams.InvokerList.emplace_back(&i_rcQuibGraphic->gameObject());
        return;
    }
    for (const auto& invoking : i_InvokingObjects)
        i_rcParams.InvokerList.push_back(invoking);
    if (i_ePrompt != PromptType::PairedClick || !i_InvokerData) return;

    // Goes through the trigger's own records again, because the resolved objects do not carry the
    // invoker type or symmetricallyPaired. An invoker that ResolveInvokers could not find is
    // passed over here too, and one whose type is neither Actor nor Text makes no pair.
    for (const auto& invoker : *i_InvokerData) {
        if (!invoker) continue;
        if (invoker->invokerType == TriggerInvokerType::Actor) {
            if (!ValidateQuibGraphicObject(invoker->invokerID)) continue;
            engine::GameObject* other = At(quibGraphicObjects, invoker->invokerID);
            // The link is stored on the invoking actor and points to the performing one.
            // symmetricallyPaired is not read for actors, so the opposite link takes a trigger of
            // its own.
            GQuibGraphic* otherGraphic = other ? other->GetComponent<GQuibGraphic>() : nullptr;
            if (otherGraphic && i_rcQuibGraphic)
                otherGraphic->AddPairedObject(&i_rcQuibGraphic->gameObject());
        } else if (invoker->invokerType == TriggerInvokerType::Text) {
            if (!ValidateQuibTextObject(invoker->invokerID)) continue;
            engine::GameObject* word = At(quibTextObjects, invoker->invokerID);
            GQuibText* quibText = word ? word->GetComponent<GQuibText>() : nullptr;
            if (!quibText) continue;
            // Added without a check for repeats: two PairedClick triggers that join the same word
            // and actor leave two entries, and LoadTextHighlights then calls AddInvoker twice for
            // that actor.
            quibText->pairedGraphics.emplace_back(i_rcQuibGraphic);
            // With the flag set the link runs both ways, and the performing actor knows the word
            // as its partner as well.
            if (invoker->symmetricallyPaired && i_rcQuibGraphic) i_rcQuibGraphic->AddPairedObject(word);
        }
    }
}

// Gives every word that still exists one highlight performance, registered both for a click on the
// word itself and for a paired click. Both registrations share the same object, so a change to its
// settings affects both.
void LoadAssetFromJSON::LoadTextHighlights() {
    for (const auto& wordRef : quibTextObjects) {
        engine::GameObject* word = wordRef.get();
        if (!word) continue;
        auto performance = PerformanceSystem::GetTweenPerformance<HighlightTextPerformance>();
        PerformanceSystem::AddPerformance(word, performance, PromptType::Click, word, {});
        performance->Init(HighlightTextPerformance::Yellow, 1.5f, 0.0f, 1.0f, 0.0f, true, {}, {});
        // The pairs come from the PairedClick triggers wired earlier. A word without any is still
        // registered for PairedClick below, but with no invoker added here.
        if (auto* quibText = word->GetComponent<GQuibText>())
            for (const auto& graphic : quibText->pairedGraphics)
                if (graphic) performance->AddInvoker(&graphic->gameObject());
        PerformanceSystem::AddPerformance(word, performance, PromptType::PairedClick, nullptr, {});
    }
}
