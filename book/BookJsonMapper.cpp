#include "book/BookJsonMapper.h"

#include "performance/HighlightParams.h"
#include "performance/MoveParams.h"
#include "performance/NavigationParams.h"
#include "performance/RotateParams.h"
#include "performance/ScaleParams.h"
#include "performance/SpriteAnimationParams.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

using nlohmann::json;
using namespace Vellora::Performance;

class MappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader;

// One overload per record: the keys it reads. In-memory-only fields are deliberately missing.
void ReadRecord(Reader& r, const json& o, StoryBookJson& book);
void ReadRecord(Reader& r, const json& o, PageClass& page);
void ReadRecord(Reader& r, const json& o, GameObjectClass& actor);
void ReadRecord(Reader& r, const json& o, TextClass& stanza);
void ReadRecord(Reader& r, const json& o, TimeStampClass& stamp);
void ReadRecord(Reader& r, const json& o, TriggerClass& trigger);
void ReadRecord(Reader& r, const json& o, PerformanceInvoker& invoker);
void ReadRecord(Reader& r, const json& o, Anim& anim);
void ReadRecord(Reader& r, const json& o, Sequence& sequence);
void ReadRecord(Reader& r, const json& o, Movable& movable);
void ReadRecord(Reader& r, const json& o, AudioClass& audio);
void ReadRecord(Reader& r, const json& o, PerformanceParams& params);
void ReadRecord(Reader& r, const json& o, TweenActorParams& params);
void ReadRecord(Reader& r, const json& o, HighlightParams& params);
void ReadRecord(Reader& r, const json& o, SpriteAnimationParams& params);
void ReadRecord(Reader& r, const json& o, NavigationParams& params);

// Converts JSON values into fields and keeps the key path for error messages.
class Reader {
public:
    template <typename T> void Field(const json& object, const char* key, T& out) {
        auto found = object.find(key);
        if (found == object.end()) return;
        m_path.emplace_back(std::string(".") + key);
        Value(*found, out);
        m_path.pop_back();
    }

    template <typename Record> void Root(const json& value, Record& out) {
        if (!value.is_object()) Fail(value, "an object");
        ReadRecord(*this, value, out);
    }

private:
    void Value(const json& v, int& out) {
        if (v.is_number_integer()) {
            bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                            : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) Fail(v, "a 32-bit integer");
            out = static_cast<int>(v.get<std::int64_t>());
            return;
        }
        if (v.is_number_float()) {
            // 3.0 is still the integer 3; 3.5 is not an integer at all.
            double d = v.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(d);
                return;
            }
        }
        Fail(v, "an integer");
    }

    void Value(const json& v, float& out) {
        if (!v.is_number()) Fail(v, "a number");
        out = static_cast<float>(v.get<double>());
    }

    void Value(const json& v, bool& out) {
        if (!v.is_boolean()) Fail(v, "true or false");
        out = v.get<bool>();
    }

    void Value(const json& v, std::string& out) {
        if (!v.is_string()) Fail(v, "a string");
        out = v.get_ref<const std::string&>();
    }

    void Value(const json& v, std::optional<std::string>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) Fail(v, "a string");
        out = v.get_ref<const std::string&>();
    }

    template <typename E>
    requires std::is_enum_v<E>
    void Value(const json& v, E& out) {
        int number = 0;
        Value(v, number);
        out = static_cast<E>(number);
    }

    void Value(const json& v, glm::vec3& out) {
        if (!v.is_object()) Fail(v, "an object with x, y and z");
        glm::vec3 read{0.0f};
        Field(v, "x", read.x);
        Field(v, "y", read.y);
        Field(v, "z", read.z);
        out = read;
    }

    template <typename T> void Value(const json& v, std::optional<std::vector<T>>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_array()) Fail(v, "an array");
        std::vector<T> items;
        items.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            m_path.emplace_back("[" + std::to_string(i) + "]");
            T item{};
            Value(v[i], item);
            items.push_back(std::move(item));
            m_path.pop_back();
        }
        out = std::move(items);
    }

    // A null record stays null: users of the records skip absent entries.
    template <typename Record> void Value(const json& v, std::shared_ptr<Record>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_object()) Fail(v, "an object");
        auto record = std::make_shared<Record>();
        ReadRecord(*this, v, *record);
        out = std::move(record);
    }

    [[noreturn]] void Fail(const json& found, std::string_view expected) const {
        std::string path;
        for (const auto& part : m_path)
            path += part;
        if (path.empty())
            path = "(root)";
        else if (path.front() == '.')
            path.erase(0, 1);
        std::string shown =
            found.is_string() || found.is_number() || found.is_boolean() ? " " + found.dump() : "";
        throw MappingError(path + ": expected " + std::string(expected) + ", found " + found.type_name() +
                           shown);
    }

    std::vector<std::string> m_path;
};

void ReadRecord(Reader& r, const json& o, StoryBookJson& book) {
    r.Field(o, "id", book.id);
    r.Field(o, "fontColor", book.fontColor);
    r.Field(o, "textStartPositionX", book.textStartPositionX);
    r.Field(o, "textStartPositionY", book.textStartPositionY);
    r.Field(o, "textFontSize", book.textFontSize);
    r.Field(o, "storyImageFile", book.storyImageFile);
    r.Field(o, "backgroundColor", book.backgroundColor);
    r.Field(o, "arrowColor", book.arrowColor);
    r.Field(o, "fontFamily", book.fontFamily);
    r.Field(o, "language", book.language);
    r.Field(o, "pages", book.pages);
}

void ReadRecord(Reader& r, const json& o, PageClass& page) {
    r.Field(o, "pageNumber", page.pageNumber);
    r.Field(o, "script", page.script);
    r.Field(o, "audio", page.audio);
    r.Field(o, "gameObjects", page.gameObjects);
    r.Field(o, "texts", page.texts);
    r.Field(o, "audioFile", page.audioFile);
    r.Field(o, "timestamps", page.timestamps);
    r.Field(o, "triggers", page.triggers);
}

void ReadRecord(Reader& r, const json& o, GameObjectClass& actor) {
    r.Field(o, "id", actor.id);
    r.Field(o, "tag", actor.tag);
    r.Field(o, "posX", actor.posX);
    r.Field(o, "posY", actor.posY);
    r.Field(o, "posZ", actor.posZ);
    r.Field(o, "scaleX", actor.scaleX);
    r.Field(o, "scaleY", actor.scaleY);
    r.Field(o, "rotX", actor.rotX);
    r.Field(o, "rotY", actor.rotY);
    r.Field(o, "rotZ", actor.rotZ);
    r.Field(o, "orderInLayer", actor.orderInLayer);
    r.Field(o, "imageName", actor.imageName);
    r.Field(o, "inText", actor.inText);
    r.Field(o, "label", actor.label);
    r.Field(o, "destroyOnCollision", actor.destroyOnCollision);
    r.Field(o, "draggable", actor.draggable);
    r.Field(o, "anim", actor.anim);
    r.Field(o, "Animations", actor.Animations);
}

void ReadRecord(Reader& r, const json& o, TextClass& stanza) {
    r.Field(o, "id", stanza.id);
    r.Field(o, "text", stanza.text);
    r.Field(o, "customPosition", stanza.customPosition);
    r.Field(o, "x", stanza.x);
    r.Field(o, "y", stanza.y);
}

void ReadRecord(Reader& r, const json& o, TimeStampClass& stamp) {
    r.Field(o, "start", stamp.start);
    r.Field(o, "wordIdx", stamp.wordIdx);
    r.Field(o, "audio", stamp.audio);
    r.Field(o, "end", stamp.end);
    r.Field(o, "starWord", stamp.starWord);
}

void ReadRecord(Reader& r, const json& o, TriggerClass& trigger) {
    r.Field(o, "stanzaID", trigger.stanzaID);
    r.Field(o, "type", trigger.type);
    r.Field(o, "prompts", trigger.prompts);
    r.Field(o, "invokers", trigger.invokers);
    r.Field(o, "timing", trigger.timing);
    r.Field(o, "animId", trigger.animId);
    r.Field(o, "timestamp", trigger.timestamp);
    r.Field(o, "sceneObjectId", trigger.sceneObjectId);
    r.Field(o, "symmetricPairingId", trigger.symmetricPairingId);
    r.Field(o, "Params", trigger.Params);
}

void ReadRecord(Reader& r, const json& o, PerformanceInvoker& invoker) {
    r.Field(o, "invokerType", invoker.invokerType);
    r.Field(o, "invokerID", invoker.invokerID);
    r.Field(o, "symmetricallyPaired", invoker.symmetricallyPaired);
}

void ReadRecord(Reader& r, const json& o, Anim& anim) {
    r.Field(o, "id", anim.id);
    r.Field(o, "animName", anim.animName);
    r.Field(o, "startX", anim.startX);
    r.Field(o, "startY", anim.startY);
    r.Field(o, "startZ", anim.startZ);
    r.Field(o, "startIndex", anim.startIndex);
    r.Field(o, "endIndex", anim.endIndex);
    r.Field(o, "onTouch", anim.onTouch);
    r.Field(o, "onStart", anim.onStart);
    r.Field(o, "secPerFrame", anim.secPerFrame);
    r.Field(o, "sequences", anim.sequences);
}

void ReadRecord(Reader& r, const json& o, Sequence& sequence) {
    r.Field(o, "startFrame", sequence.startFrame);
    r.Field(o, "endFrame", sequence.endFrame);
    r.Field(o, "noOfLoops", sequence.noOfLoops);
    r.Field(o, "movable", sequence.movable);
}

void ReadRecord(Reader& r, const json& o, Movable& movable) {
    r.Field(o, "finalx", movable.finalx);
    r.Field(o, "finaly", movable.finaly);
    r.Field(o, "speed", movable.speed);
}

void ReadRecord(Reader& r, const json& o, AudioClass& audio) {
    r.Field(o, "audioName", audio.audioName);
    r.Field(o, "isAnim", audio.isAnim);
    r.Field(o, "objectId", audio.objectId);
}

// StartValues, OnComplete and InvokerList are set in code only.
void ReadRecord(Reader& r, const json& o, PerformanceParams& params) {
    r.Field(o, "AllowInterrupt", params.AllowInterrupt);
}

void ReadRecord(Reader& r, const json& o, TweenActorParams& params) {
    ReadRecord(r, o, static_cast<PerformanceParams&>(params));
    r.Field(o, "duration", params.duration);
    r.Field(o, "speed", params.speed);
    r.Field(o, "Reset", params.Reset);
    r.Field(o, "YoYo", params.YoYo);
    r.Field(o, "EndValues", params.EndValues);
}

void ReadRecord(Reader& r, const json& o, HighlightParams& params) {
    ReadRecord(r, o, static_cast<TweenActorParams&>(params));
    r.Field(o, "ScaleMultiplier", params.ScaleMultiplier);
}

void ReadRecord(Reader& r, const json& o, SpriteAnimationParams& params) {
    ReadRecord(r, o, static_cast<PerformanceParams&>(params));
    r.Field(o, "AnimationName", params.AnimationName);
}

void ReadRecord(Reader& r, const json& o, NavigationParams& params) {
    ReadRecord(r, o, static_cast<PerformanceParams&>(params));
    r.Field(o, "pageNumber", params.pageNumber);
    r.Field(o, "deactivateNextButton", params.deactivateNextButton);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says where.
std::string ParseErrorText(const json::parse_error& e) {
    std::string what = e.what();
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
    return "not valid JSON at byte " + std::to_string(e.byte) + ": " + what;
}

template <typename Record> std::shared_ptr<Record> Parse(std::string_view text, std::string* error) {
    try {
        json document = json::parse(text);
        auto record = std::make_shared<Record>();
        Reader reader;
        reader.Root(document, *record);
        return record;
    } catch (const json::parse_error& e) {
        if (error) *error = ParseErrorText(e);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

} // namespace

std::shared_ptr<StoryBookJson> BookJsonMapper::ParseStoryBook(std::string_view text, std::string* error) {
    return Parse<StoryBookJson>(text, error);
}

template <typename Record>
std::shared_ptr<Record> BookJsonMapper::ParseParams(const std::optional<std::string>& text,
                                                    std::string* error) {
    if (!text || text->empty()) {
        if (error) *error = "no parameter text";
        return nullptr;
    }
    return Parse<Record>(*text, error);
}

template std::shared_ptr<PerformanceParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                        std::string*);
template std::shared_ptr<TweenActorParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                       std::string*);
template std::shared_ptr<MoveParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                 std::string*);
template std::shared_ptr<ScaleParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                  std::string*);
template std::shared_ptr<RotateParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                   std::string*);
template std::shared_ptr<HighlightParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                      std::string*);
template std::shared_ptr<SpriteAnimationParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                            std::string*);
template std::shared_ptr<NavigationParams> BookJsonMapper::ParseParams(const std::optional<std::string>&,
                                                                       std::string*);
