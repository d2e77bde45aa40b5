#include "runtime/DayNightScript.h"

#include "book/ScriptWords.h"
#include "book/StoryBookJson.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "performance/BookSystem.h"
#include "session/ReadingSession.h"

#include <functional>

namespace {

constexpr std::string_view kPunctuation = ".,!?:;";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Text made up only of the given characters gives an empty view. The result points into the
// caller's text, which must outlive it.
std::string_view Trim(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// ASCII letters, and the Latin-1 capitals that book texts in these languages may carry (UTF-8
// C3 80..9E, the multiplication sign excepted); other bytes stay as they are.
std::string ToLower(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            text[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            // In this range a small letter lies 0x20 above its capital: É, C3 89, becomes é, C3
            // A9.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) text[i + 1] = static_cast<char>(next + 0x20);
            // The second byte belongs to the same character, so the loop steps over it.
            ++i;
        }
    }
    return text;
}

std::string RemoveAll(std::string text, const std::string& part) {
    // An empty part would be found again at the same place for ever, and the loop would not end.
    if (part.empty()) return text;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// What Transition compares: the word without its prefix, lower-cased, without punctuation and
// white space at its ends.
std::string Normalised(const std::string& name, const std::string& prefix) {
    std::string word = ToLower(RemoveAll(name, prefix));
    return std::string(Trim(Trim(word, kPunctuation), kWhiteSpace));
}

} // namespace

DayNightScript::DayNightScript(bool i_bStartsByDay, std::vector<std::string> i_rastrDayWords,
                               std::vector<std::string> i_rastrNightWords)
    : m_rastrDayWords(std::move(i_rastrDayWords)), m_rastrNightWords(std::move(i_rastrNightWords)),
      m_bStartsByDay(i_bStartsByDay) {}

void DayNightScript::Start() {
    TakeBookWords();
    // The dispatcher may run the start step again on a scene load: sort afresh, do not pile up.
    m_racDayGroup.clear();
    m_racNightGroup.clear();
    m_racTransitionGroup.clear();

    // Copied first: hiding an object must not change the tree being walked.
    std::vector<engine::GameObject*> active;
    std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& object) {
        if (!object.alive() || !object.activeInHierarchy()) return;
        active.push_back(&object);
        for (engine::GameObject* child : object.children())
            collect(*child);
    };
    for (engine::GameObject* root : gameObject().scene().roots())
        collect(*root);
    for (engine::GameObject* object : active)
        SortIntoGroups(*object);

    m_rcSky = engine().Find("Sky");
    if (!m_rcSky) engine::Log::Info("Couldn't find Sky Object");

    if (!m_bStartsByDay) {
        m_bIsDay = false;
        for (const auto& object : m_racTransitionGroup)
            BookSystem::Darken(object.get(), 0, kNightShade);
    }
    GSManager::Start();
}

void DayNightScript::TakeBookWords() {
    const ReadingSession& session = ReadingSession::Current();
    const StoryBookJson* book = session.storyBookJson.get();
    if (!book) return;
    const PageClass* page = nullptr;
    if (book->pages && session.pageNumber >= 0 &&
        static_cast<std::size_t>(session.pageNumber) < book->pages->size())
        page = (*book->pages)[static_cast<std::size_t>(session.pageNumber)].get();
    // A book's "Jua," must meet the name "Text_jua" as the script's own lower-case entries do.
    auto take = [&](auto member, std::vector<std::string>& into) {
        const std::vector<std::string>* given = ScriptWords::Find(book, page, member);
        if (!given) return;
        into.clear();
        for (const std::string& entry : *given)
            into.push_back(Normalised(entry, ""));
    };
    take(&ScriptWords::day, m_rastrDayWords);
    take(&ScriptWords::night, m_rastrNightWords);
}

void DayNightScript::SortIntoGroups(engine::GameObject& object) {
    const std::string& name = object.name();
    const bool hasDay = name.find("day") != std::string::npos;
    const bool hasNight = name.find("night") != std::string::npos;
    // The starting scenery's own word is tested first; the other group starts hidden.
    if (m_bStartsByDay) {
        // A name with both words goes to the starting group only: "day_to_night" is a day object
        // here and stays visible.
        if (hasDay) {
            m_racDayGroup.emplace_back(&object);
        } else if (hasNight) {
            m_racNightGroup.emplace_back(&object);
            Hide(object);
        }
    } else {
        if (hasNight) {
            m_racNightGroup.emplace_back(&object);
        } else if (hasDay) {
            m_racDayGroup.emplace_back(&object);
            Hide(object);
        }
    }
    // Tested apart from day and night, so "transition_day" belongs to two groups.
    if (name.find("transition") != std::string::npos) m_racTransitionGroup.emplace_back(&object);
}

// The object itself stays active; only its colour and its collider change, so a later fade can
// bring the picture back.
void DayNightScript::Hide(engine::GameObject& object) {
    if (auto* renderer = object.GetComponent<engine::SpriteRenderer>())
        renderer->material()->color = {1, 1, 1, 0};
    if (auto* collider = object.GetComponent<engine::PolygonCollider2D>()) collider->SetEnabled(false);
}

void DayNightScript::OnMouseDown(engine::GameObject* go) {
    if (go && IsPressIgnored(go->name())) return;
    // Before the base's input gate, so the scenery switches even when the gate refuses the press.
    Transition(go);
    GSManager::OnMouseDown(go);
}

void DayNightScript::OnStarWordActivated(engine::GameObject* i_rcWord) {
    // Narration does not pass through IsPressIgnored, so a star word can switch the scenery
    // whatever its object is called.
    Transition(i_rcWord);
    GSManager::OnStarWordActivated(i_rcWord);
}

void DayNightScript::Transition(engine::GameObject* go) {
    if (!m_rcSky || !go) return;
    const std::string word = Normalised(go->name(), m_wordObjectNamePrefix);

    auto* animator = m_rcSky->GetComponent<engine::SpriteAnimator>();
    if (!animator) return;

    if (IsWordInArray(&m_rastrDayWords, word)) {
        if (m_bIsDay) return;
        animator->Play(kNightToDayAnimation, engine::SpriteAnimator::Playback::OneShot);
        SwitchTo(true);
        return;
    }
    if (IsWordInArray(&m_rastrNightWords, word) && m_bIsDay) {
        animator->Play(kDayToNightAnimation, engine::SpriteAnimator::Playback::OneShot);
        SwitchTo(false);
    }
}

void DayNightScript::SwitchTo(bool i_bDay) {
    // Changed at once and not when the fades end. During the four seconds a second word for the
    // same scenery is therefore ignored, while one for the other scenery starts the switch back.
    m_bIsDay = i_bDay;
    // Started together: the sky animation and the fades run side by side.
    for (const auto& object : m_racDayGroup)
        i_bDay ? BookSystem::FadeIn(object.get(), kFadeSeconds)
               : BookSystem::FadeOut(object.get(), kFadeSeconds);
    for (const auto& object : m_racNightGroup)
        i_bDay ? BookSystem::FadeOut(object.get(), kFadeSeconds)
               : BookSystem::FadeIn(object.get(), kFadeSeconds);
    // The transition group stays visible in both sceneries and only changes shade: 1 by day, 0.3
    // by night.
    for (const auto& object : m_racTransitionGroup)
        BookSystem::Darken(object.get(), kFadeSeconds, i_bDay ? 1.0f : kNightShade);
}

bool DayNightScript::IsWordInArray(const std::vector<std::string>* i_rastrArray, std::string_view i_strWord) {
    if (!i_rastrArray) return false;
    for (const std::string& entry : *i_rastrArray)
        if (entry == i_strWord) return true;
    return false;
}

// The reverse of the prefix removal in Transition: "sun" gives "Text_sun".
std::string DayNightScript::getTextObjectNameWithPrefix(std::string_view name) const {
    return m_wordObjectNamePrefix + std::string(name);
}
