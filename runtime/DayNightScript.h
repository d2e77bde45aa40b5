#pragma once

#include "engine/core/Ref.h"
#include "runtime/GSManager.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

// What DayAndNightManager and DayNightManagerNightStart share: a page whose scenery switches
// between day and night when a day or night word (or an object so named) is pressed, or reached
// by narration as a star word. The start step sorts every active object into the day, night and
// transition groups by its name; a switch plays the sky's frame animation and fades the groups
// over four seconds. The two scripts differ in the scenery they start with, their word lists and
// the presses they ignore.
class DayNightScript : public GSManager {
public:
    using GSManager::OnMouseDown;

    // Words that switch to day and to night, compared after Transition's normalisation: the
    // script's own, unless the page or the book gives its `scriptWords` (taken by the start step).
    std::vector<std::string> m_rastrDayWords;
    std::vector<std::string> m_rastrNightWords;

    // Takes the book's words, sorts the scene into the groups, finds "Sky", sets the starting
    // scenery, then runs the base start step (word timings, narration).
    void Start() override;
    // A press switches the scenery when its object names a day or night word, then goes the usual
    // way; some presses are ignored altogether (IsPressIgnored).
    void OnMouseDown(engine::GameObject* go) override;
    void OnStarWordActivated(engine::GameObject* i_rcWord) override;

    // Switches to day or night when the object's name, stripped of the word prefix, case and
    // punctuation, is in the matching list and the scenery is the other one.
    void Transition(engine::GameObject* go);
    // Exact, case-sensitive comparison with each entry; false for a missing array.
    static bool IsWordInArray(const std::vector<std::string>* i_rastrArray, std::string_view i_strWord);
    std::string getTextObjectNameWithPrefix(std::string_view name) const;

    bool IsDay() const { return m_bIsDay; }
    const std::vector<engine::Ref<engine::GameObject>>& dayGroup() const { return m_racDayGroup; }
    const std::vector<engine::Ref<engine::GameObject>>& nightGroup() const { return m_racNightGroup; }
    const std::vector<engine::Ref<engine::GameObject>>& transitionGroup() const {
        return m_racTransitionGroup;
    }
    engine::GameObject* sky() const { return m_rcSky.get(); }

    static constexpr const char* kNightToDayAnimation = "7_between_night_bg_day_bg";
    static constexpr const char* kDayToNightAnimation = "7_between_day_bg_night_bg";
    static constexpr float kFadeSeconds = 4.0f;
    static constexpr float kNightShade = 0.3f;

protected:
    DayNightScript(bool i_bStartsByDay, std::vector<std::string> i_rastrDayWords,
                   std::vector<std::string> i_rastrNightWords);

    // True for a press that must have no effect at all in the present scenery.
    virtual bool IsPressIgnored(const std::string& i_strName) const = 0;

private:
    // The lists the open book gives for the page on screen, normalised as the names they meet are.
    void TakeBookWords();
    void SortIntoGroups(engine::GameObject& object);
    // Transparent white, and no touches through its polygon collider.
    static void Hide(engine::GameObject& object);
    void SwitchTo(bool i_bDay);

    const std::string m_wordObjectNamePrefix = "Text_";
    const bool m_bStartsByDay;
    bool m_bIsDay = true;
    engine::Ref<engine::GameObject> m_rcSky;
    std::vector<engine::Ref<engine::GameObject>> m_racDayGroup;
    std::vector<engine::Ref<engine::GameObject>> m_racNightGroup;
    std::vector<engine::Ref<engine::GameObject>> m_racTransitionGroup;
};
