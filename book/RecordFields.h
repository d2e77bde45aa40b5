#pragma once

#include "book/CustomFieldAttribute.h"
#include "book/HighlightParams.h"
#include "book/HighlightTextParams.h"
#include "book/MoveParams.h"
#include "book/NavigationParams.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "book/SpriteAnimationParams.h"
#include "book/StoryBookJson.h"
#include "engine/assets/SpriteAnimation.h"

#include <optional>

// How the book-building editor marks a field; the reader ignores it.
struct EditorMarks {
    // The editor shows the field (FieldInfo::Expose).
    bool offered{true};
    // Set when the field's own type does not tell the editor what to offer: AnimationName is kept
    // as a name but stands for an engine::SpriteAnimation. Designated initialisers must follow
    // declaration order, so `offered` has to stay before this member.
    std::optional<Vellora::BookBuilder::CustomFieldAttribute> custom;
};

// The fields of each record of a book description and of a trigger's parameters, declared once:
// BookJsonMapper reads them from JSON, FieldTable describes the parameter records' to the editor.
//
// RecordFields<R>::Visit(visitor) calls, base-record fields first, in declaration order,
//     visitor.Field(name, &R::member, marks)     for a field read from the key `name`,
//     visitor.CodeOnly(name, &R::member, marks)  for a field set in code and never read from text.
// Book records list only the keys they read: their in-memory-only fields are nobody's business.
template <typename Record> struct RecordFields;

template <> struct RecordFields<StoryBookJson> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("id", &StoryBookJson::id);
        v.Field("fontColor", &StoryBookJson::fontColor);
        v.Field("textStartPositionX", &StoryBookJson::textStartPositionX);
        v.Field("textStartPositionY", &StoryBookJson::textStartPositionY);
        v.Field("textFontSize", &StoryBookJson::textFontSize);
        v.Field("storyImageFile", &StoryBookJson::storyImageFile);
        v.Field("backgroundColor", &StoryBookJson::backgroundColor);
        v.Field("arrowColor", &StoryBookJson::arrowColor);
        v.Field("fontFamily", &StoryBookJson::fontFamily);
        v.Field("language", &StoryBookJson::language);
        v.Field("scriptWords", &StoryBookJson::scriptWords);
        v.Field("pageTurn", &StoryBookJson::pageTurn);
        v.Field("pages", &StoryBookJson::pages);
    }
};

template <> struct RecordFields<PageClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("pageNumber", &PageClass::pageNumber);
        v.Field("script", &PageClass::script);
        v.Field("audio", &PageClass::audio);
        v.Field("gameObjects", &PageClass::gameObjects);
        v.Field("texts", &PageClass::texts);
        v.Field("audioFile", &PageClass::audioFile);
        v.Field("timestamps", &PageClass::timestamps);
        v.Field("triggers", &PageClass::triggers);
        v.Field("fontColor", &PageClass::fontColor);
        v.Field("scriptWords", &PageClass::scriptWords);
    }
};

// Position and rotation have three components but scale only two: there is no scaleZ key. `anim`
// and `Animations` are separate keys for separate members, and the capital letter belongs to the
// key.
template <> struct RecordFields<GameObjectClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("id", &GameObjectClass::id);
        v.Field("tag", &GameObjectClass::tag);
        v.Field("posX", &GameObjectClass::posX);
        v.Field("posY", &GameObjectClass::posY);
        v.Field("posZ", &GameObjectClass::posZ);
        v.Field("scaleX", &GameObjectClass::scaleX);
        v.Field("scaleY", &GameObjectClass::scaleY);
        v.Field("rotX", &GameObjectClass::rotX);
        v.Field("rotY", &GameObjectClass::rotY);
        v.Field("rotZ", &GameObjectClass::rotZ);
        v.Field("orderInLayer", &GameObjectClass::orderInLayer);
        v.Field("imageName", &GameObjectClass::imageName);
        v.Field("inText", &GameObjectClass::inText);
        v.Field("label", &GameObjectClass::label);
        v.Field("destroyOnCollision", &GameObjectClass::destroyOnCollision);
        v.Field("draggable", &GameObjectClass::draggable);
        v.Field("anim", &GameObjectClass::anim);
        v.Field("Animations", &GameObjectClass::Animations);
    }
};

// x and y are listed independently of customPosition, so a stanza can carry x = 40 and still be
// centred because customPosition is false.
template <> struct RecordFields<TextClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("id", &TextClass::id);
        v.Field("text", &TextClass::text);
        v.Field("customPosition", &TextClass::customPosition);
        v.Field("x", &TextClass::x);
        v.Field("y", &TextClass::y);
    }
};

// wordIdx is listed although position decides the word: an entry at index 2 with wordIdx 5 still
// times word 2, so reordering entries in the text moves their timings to other words. `audio`
// yields the clip's name; the loaded AudioClip and AudioData stay out of the list.
template <> struct RecordFields<TimeStampClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("start", &TimeStampClass::start);
        v.Field("wordIdx", &TimeStampClass::wordIdx);
        v.Field("audio", &TimeStampClass::audio);
        v.Field("end", &TimeStampClass::end);
        v.Field("starWord", &TimeStampClass::starWord);
    }
};

// `Params` is JSON inside a JSON string, and this list takes it as plain text. Its inner keys are
// those of the parameter records listed further down, and which record applies depends on `type`.
// The member PerformanceParams is a separate, in-memory object and has no key here.
template <> struct RecordFields<TriggerClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("stanzaID", &TriggerClass::stanzaID);
        v.Field("type", &TriggerClass::type);
        v.Field("prompts", &TriggerClass::prompts);
        v.Field("invokers", &TriggerClass::invokers);
        v.Field("timing", &TriggerClass::timing);
        v.Field("animId", &TriggerClass::animId);
        v.Field("timestamp", &TriggerClass::timestamp);
        v.Field("sceneObjectId", &TriggerClass::sceneObjectId);
        v.Field("symmetricPairingId", &TriggerClass::symmetricPairingId);
        v.Field("Params", &TriggerClass::Params);
    }
};

// invokerID means nothing without invokerType: 2 points to word 2 of the page when the type is 0
// (Text), and to entry 2 of gameObjects when it is 1 (Actor).
template <> struct RecordFields<PerformanceInvoker> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("invokerType", &PerformanceInvoker::invokerType);
        v.Field("invokerID", &PerformanceInvoker::invokerID);
        v.Field("symmetricallyPaired", &PerformanceInvoker::symmetricallyPaired);
    }
};

// `sequences` continues the nesting with Sequence, which in turn holds a Movable.
template <> struct RecordFields<Anim> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("id", &Anim::id);
        v.Field("animName", &Anim::animName);
        v.Field("startX", &Anim::startX);
        v.Field("startY", &Anim::startY);
        v.Field("startZ", &Anim::startZ);
        v.Field("startIndex", &Anim::startIndex);
        v.Field("endIndex", &Anim::endIndex);
        v.Field("onTouch", &Anim::onTouch);
        v.Field("onStart", &Anim::onStart);
        v.Field("secPerFrame", &Anim::secPerFrame);
        v.Field("sequences", &Anim::sequences);
    }
};

// `movable` is a shared pointer that starts out null, so a sequence may exist without one.
template <> struct RecordFields<Sequence> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("startFrame", &Sequence::startFrame);
        v.Field("endFrame", &Sequence::endFrame);
        v.Field("noOfLoops", &Sequence::noOfLoops);
        v.Field("movable", &Sequence::movable);
    }
};

template <> struct RecordFields<Movable> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("finalx", &Movable::finalx);
        v.Field("finaly", &Movable::finaly);
        v.Field("speed", &Movable::speed);
    }
};

template <> struct RecordFields<ScriptWords> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("day", &ScriptWords::day);
        v.Field("night", &ScriptWords::night);
    }
};

template <> struct RecordFields<AudioClass> {
    template <typename Visitor> static void Visit(Visitor& v) {
        v.Field("audioName", &AudioClass::audioName);
        v.Field("isAnim", &AudioClass::isAnim);
        v.Field("objectId", &AudioClass::objectId);
    }
};

// The common start of every parameter record below, reached directly or through TweenActorParams.
// InvokerList is CodeOnly: visitors learn that it exists, but a key of that name in a trigger's
// Params must not fill it.
template <> struct RecordFields<Vellora::Performance::PerformanceParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        using Vellora::Performance::PerformanceParams;
        v.CodeOnly("InvokerList", &PerformanceParams::InvokerList);
        v.Field("AllowInterrupt", &PerformanceParams::AllowInterrupt);
    }
};

template <> struct RecordFields<Vellora::Performance::TweenActorParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        using Vellora::Performance::TweenActorParams;
        // Visits the base list with the same visitor, so InvokerList and AllowInterrupt come
        // before the fields below. Without this call they would be missing from every tween
        // record.
        RecordFields<Vellora::Performance::PerformanceParams>::Visit(v);
        // Always overwritten by the page loader, so the editor does not offer it either.
        v.CodeOnly("StartValues", &TweenActorParams::StartValues, {.offered = false});
        v.Field("duration", &TweenActorParams::duration);
        v.Field("speed", &TweenActorParams::speed);
        // Kept from text like StartValues, but passed without marks of its own.
        v.CodeOnly("OnComplete", &TweenActorParams::OnComplete);
        v.Field("Reset", &TweenActorParams::Reset);
        v.Field("YoYo", &TweenActorParams::YoYo);
        v.Field("EndValues", &TweenActorParams::EndValues);
    }
};

// Adds no fields: Visit is inherited, and its pointers still have the type of TweenActorParams
// members. A field added to MoveParams needs a Visit here that calls the base list first, or it is
// neither read nor described.
template <>
struct RecordFields<Vellora::Performance::MoveParams> : RecordFields<Vellora::Performance::TweenActorParams> {
};
// Needed even though it is empty, because template lookup does not fall back from a derived record
// to its base's specialisation.
template <>
struct RecordFields<Vellora::Performance::ScaleParams>
    : RecordFields<Vellora::Performance::TweenActorParams> {};
template <>
struct RecordFields<Vellora::Performance::RotateParams>
    : RecordFields<Vellora::Performance::TweenActorParams> {};

template <> struct RecordFields<Vellora::Performance::HighlightParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        using Vellora::Performance::HighlightParams;
        RecordFields<Vellora::Performance::TweenActorParams>::Visit(v);
        // Spelled with a capital S, unlike the `scaleMultiplier` of HighlightTextParams; keys are
        // separate strings per record, so the two must not be unified.
        v.Field("ScaleMultiplier", &HighlightParams::ScaleMultiplier);
    }
};

// Made in code only: no text is read into it, the editor still describes it.
template <> struct RecordFields<Vellora::Performance::HighlightTextParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        using Vellora::Performance::HighlightTextParams;
        // Brings in the base and tween fields first, giving nine entries before the three declared
        // here.
        RecordFields<Vellora::Performance::TweenActorParams>::Visit(v);
        v.Field("scaleMultiplier", &HighlightTextParams::scaleMultiplier);
        v.Field("delay", &HighlightTextParams::delay);
        v.Field("color", &HighlightTextParams::color);
    }
};

template <> struct RecordFields<Vellora::Performance::SpriteAnimationParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        using Vellora::Performance::SpriteAnimationParams;
        // Goes straight to the base record, not through TweenActorParams, so duration, speed, YoYo
        // and the start and end values are not part of this record's list.
        RecordFields<Vellora::Performance::PerformanceParams>::Visit(v);
        // The editor picks one of the actor's frame animations; the text keeps its name.
        v.Field("AnimationName", &SpriteAnimationParams::AnimationName,
                {.custom = Vellora::BookBuilder::CustomFieldAttribute{typeid(engine::SpriteAnimation)}});
    }
};

// Also built directly on the base record. Its pageNumber is a different member from
// PageClass::pageNumber, despite the identical key.
template <> struct RecordFields<NavigationParams> {
    template <typename Visitor> static void Visit(Visitor& v) {
        RecordFields<Vellora::Performance::PerformanceParams>::Visit(v);
        v.Field("pageNumber", &NavigationParams::pageNumber);
        v.Field("deactivateNextButton", &NavigationParams::deactivateNextButton);
    }
};
