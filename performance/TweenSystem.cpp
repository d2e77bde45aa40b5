#include "performance/TweenSystem.h"

#include "book/GameObjectClass.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationController.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "performance/BookSystem.h"
#include "performance/PictureLoader.h"

namespace Vellora::Performance {

namespace {

using engine::Log;

// A destroyed object that a caller still points at counts as missing.
const void* Present(const engine::GameObject* object) {
    // Returned as an untyped pointer so that it fits in the list ValidateArgs checks, next to the
    // addresses of other arguments.
    return object && object->alive() ? object : nullptr;
}

// The options every stand-alone tween here shares; registers it under the actor and plays it.
void Finish(engine::Tween& tween, engine::GameObject& actor, float speed,
            const TweenSystem::TweenCallback& callBack, bool yoyo) {
    // LengthOrSpeed has already passed the speed as the tween's length; this makes the engine read
    // that number as a speed. Both must treat exactly 0 as no speed.
    if (speed != 0.0f) tween.SetSpeedBased();
    if (callBack) tween.OnComplete(callBack);
    // Two loops are one way out and one way back, so the actor ends where it began.
    if (yoyo) tween.SetLoops(2, engine::LoopType::Yoyo);
    // Set before Play, so the tween can be found by its actor from the moment it runs.
    tween.SetId(engine::TweenKey(&actor));
    tween.Play();
}

// With duration 1 and speed 0 the result is 1, a time; with duration 1 and speed 3 it is 3, and
// the duration is ignored.
float LengthOrSpeed(float duration, float speed) {
    return speed == 0.0f ? duration : speed;
}

// How lit a word is, 0 (at rest) to 1 (at the top of its pulse), following its colour. While lit
// it is drawn over everything else on the canvas (the lines round it, which it grows across) and
// edged in dark, fading in and out with the yellow: yellow alone is unreadable on a pale sky.
std::shared_ptr<engine::Tween> LitTween(engine::TweenManager& tweens, engine::Text& text, float length) {
    engine::Ref<engine::Text> textRef(&text);
    return engine::Tweens::To<float>(
        tweens, [] { return 0.0f; },
        [textRef](const float& lit) {
            if (!textRef) return;
            engine::Text& word = *textRef;
            word.drawnOnTop = lit > 0.0f;
            word.outlineWidth =
                lit > 0.0f ? TweenSystem::kLitWordOutlineShare * static_cast<float>(word.fontSize) : 0.0f;
            word.outlineColor = glm::vec4(glm::vec3(TweenSystem::kLitWordOutline), lit);
        },
        1.0f, length, engine::TweenKey(&text));
}

} // namespace

bool TweenSystem::ValidateArgs(std::initializer_list<const void*> i_params) {
    for (const void* param : i_params) {
        if (!param) {
            Log::Warning("One or more required arguments of this tween are null, please specify a value");
            return false;
        }
    }
    return true;
}

void TweenSystem::Move(engine::GameObject* i_rcActor, glm::vec3 i_endValues, float i_duration, float i_speed,
                       TweenCallback i_callBack, bool i_yoyo) {
    if (!ValidateArgs({Present(i_rcActor), &i_endValues})) {
        Log::Error("TweenSystem.Move failed due to invalid arguments!");
        return;
    }
    // The request is dropped without a log line, and its callback is not called. Scale, Rotate and
    // Highlight make no such test, so they can start beside a tween that is already running.
    if (i_rcActor->engine().tweens().IsTweening(engine::TweenKey(i_rcActor))) return;
    auto tween =
        engine::Tweens::Move(i_rcActor->transform(), i_endValues, LengthOrSpeed(i_duration, i_speed));
    Finish(*tween, *i_rcActor, i_speed, i_callBack, i_yoyo);
}

void TweenSystem::Scale(engine::GameObject* i_rcActor, glm::vec3 i_endValues, float i_duration, float i_speed,
                        TweenCallback i_callBack, bool i_yoyo) {
    if (!ValidateArgs({Present(i_rcActor), &i_endValues})) {
        Log::Error("TweenSystem.Scale failed due to invalid arguments!");
        return;
    }
    auto tween =
        engine::Tweens::Scale(i_rcActor->transform(), i_endValues, LengthOrSpeed(i_duration, i_speed));
    Finish(*tween, *i_rcActor, i_speed, i_callBack, i_yoyo);
}

void TweenSystem::Rotate(engine::GameObject* i_rcActor, glm::vec3 i_endValues,
                         engine::RotateMode i_rotateMode, float i_duration, float i_speed,
                         TweenCallback i_callBack, bool i_yoyo) {
    if (!ValidateArgs({Present(i_rcActor), &i_endValues})) {
        Log::Error("TweenSystem.Rotate failed due to invalid arguments!");
        return;
    }
    // The mode decides how the end values are read: as an amount to add to the present rotation,
    // or as the rotation to reach.
    auto tween = engine::Tweens::Rotate(i_rcActor->transform(), i_endValues,
                                        LengthOrSpeed(i_duration, i_speed), i_rotateMode);
    Finish(*tween, *i_rcActor, i_speed, i_callBack, i_yoyo);
}

void TweenSystem::Highlight(engine::GameObject* i_rcActor, float i_scaleMultiplier, float i_duration,
                            float i_speed, TweenCallback i_callBack) {
    if (!ValidateArgs({Present(i_rcActor)})) {
        Log::Error("TweenSystem.Highlight failed due to invalid arguments!");
        return;
    }
    // Relative to the scale at the time of the call: a local scale of 2 with multiplier 1.5 rises
    // to 3, then comes back to 2.
    glm::vec3 target = i_rcActor->transform().localScale() * i_scaleMultiplier;
    auto tween = engine::Tweens::Scale(i_rcActor->transform(), target, LengthOrSpeed(i_duration, i_speed));
    Finish(*tween, *i_rcActor, i_speed, i_callBack, true);
}

void TweenSystem::HighlightText(engine::GameObject* i_rcActor, glm::vec4 i_color, float i_scaleMultiplier,
                                float i_delay, float i_duration, float i_speed, TweenCallback i_callBack,
                                bool /*i_yoyo*/) {
    if (!ValidateArgs({Present(i_rcActor), &i_scaleMultiplier})) {
        Log::Error("HighlightText failed due to one of the following parameters being null: {0}, {1}",
                   Present(i_rcActor) ? i_rcActor->name() : std::string(), i_scaleMultiplier);
        return;
    }
    engine::GameObject& actor = *i_rcActor;
    // The text animation would fight the pulse over the scale.
    if (auto* controller = actor.GetComponent<engine::AnimationController>()) controller->SetEnabled(false);

    engine::RectTransform* rect = engine::RectTransform::Of(actor);
    engine::Text* text = actor.GetComponent<engine::Text>();
    // Drawn on top of the other words of its stanza.
    actor.SetAsLastSibling();
    if (!rect) return;

    glm::vec3 targetScale = rect->localScale() * i_scaleMultiplier;
    engine::TweenManager& tweens = actor.engine().tweens();
    float length = LengthOrSpeed(i_duration, i_speed);

    auto scale = engine::Tweens::Scale(*rect, targetScale, length);
    if (i_speed != 0.0f) scale->SetSpeedBased();
    scale->SetDelay(i_delay).SetLoops(2, engine::LoopType::Yoyo);
    if (i_callBack) scale->OnComplete(i_callBack);

    auto sequence = engine::Tweens::NewSequence(tweens);
    sequence->Insert(0.0f, scale);
    if (text) {
        engine::Ref<engine::Text> textRef(text);
        auto colour = engine::Tweens::To<glm::vec4>(
            tweens, [textRef] { return textRef ? textRef->color : glm::vec4(0.0f); },
            [textRef](const glm::vec4& value) {
                if (textRef) textRef->color = value;
            },
            i_color, length, engine::TweenKey(text));
        if (i_speed != 0.0f) colour->SetSpeedBased();
        colour->SetDelay(i_delay).SetLoops(2, engine::LoopType::Yoyo);
        sequence->Insert(0.0f, colour);
        auto lit = LitTween(tweens, *text, length);
        lit->SetDelay(i_delay).SetLoops(2, engine::LoopType::Yoyo);
        sequence->Insert(0.0f, lit);
    }
    sequence->SetId(engine::TweenKey(&actor));
    sequence->Play();
}

void TweenSystem::Reset(engine::GameObject* i_rcActor, const GameObjectClass* i_initialValues,
                        TweenCallback i_callBack) {
    if (!ValidateArgs({Present(i_rcActor), i_initialValues, i_callBack ? &i_callBack : nullptr})) {
        Log::Error("TweenSystem.Reset failed due to invalid arguments!");
        return;
    }
    engine::Transform& transform = i_rcActor->transform();
    i_rcActor->engine().tweens().Kill(engine::TweenKey(&transform));
    transform.SetPosition({i_initialValues->posX, i_initialValues->posY, i_initialValues->posZ});
    transform.SetEulerAngles({i_initialValues->rotX, i_initialValues->rotY, i_initialValues->rotZ});
    // z scale 0, as when the page was built.
    transform.SetLocalScale({i_initialValues->scaleX, i_initialValues->scaleY, 0.0f});
    if (PictureLoader* pictures = BookSystem::GetPictureLoader())
        pictures->LoadActorPicture(i_rcActor, i_initialValues->imageName.value_or(""));
}

void TweenSystem::SetFaceColor(engine::GameObject* i_rcActor, glm::vec4 i_color) {
    if (!ValidateArgs({Present(i_rcActor)})) {
        Log::Error("TweenSystem.SetFaceColor failed due to invalid arguments!");
        return;
    }
    // Text is drawn from its colour every frame: nothing to rebuild.
    if (auto* text = i_rcActor->GetComponent<engine::Text>()) text->color = i_color;
}

bool TweenSystem::IsTweening(engine::GameObject* i_rcActor) {
    // A missing or destroyed actor counts as not tweening, and no warning is logged.
    if (!Present(i_rcActor)) return false;
    return i_rcActor->engine().tweens().IsTweeningObject(*i_rcActor);
}

} // namespace Vellora::Performance
