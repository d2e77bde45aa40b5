#include "tools/book-check/BookReferenceCheck.h"

#include "book/BookChecks.h"
#include "book/BookKeyCheck.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/audio/AudioClip.h"
#include "performance/PromptType.h"
#include "runtime/DayNightScript.h"
#include "runtime/SceneScriptRegistry.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using engine::LogLevel;
using nlohmann::json;
using Vellora::Performance::PromptType;

// The index is zero-based, as in the JSON list: ("texts", 1) gives "texts[1]".
std::string Indexed(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

// Cut at every single space, as the reader cuts a stanza into words.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    // The result has at least one entry: "" gives one empty word, "a  b" gives "a", "" and "b",
    // and "a " gives "a" and "". Empty words must stay in the list, because every later word's
    // index depends on them.
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, space - start));
        // When the space was the last character, start now equals the length. The next find then
        // fails and substr gives an empty string rather than throwing, which is how a trailing
        // space yields its empty word.
        start = space + 1;
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Absent prompts count as not containing the prompt, so callers need no check of their own.
bool Has(const std::optional<std::vector<PromptType>>& prompts, PromptType prompt) {
    return prompts && std::find(prompts->begin(), prompts->end(), prompt) != prompts->end();
}

// One book's check; findings go to `out` with the book's name.
class ReferenceChecker {
public:
    // Keeps references only, so the story, the bundle, the book name and the list must all outlive
    // the checker. Check uses it as a temporary within one statement.
    ReferenceChecker(const StoryBookJson& story, engine::AssetBundle& bundle, const std::string& book,
                     CheckFindings& out)
        : m_story(story), m_bundle(bundle), m_book(book), m_out(out) {}

    // Without a pages list there is nothing to walk, so the check ends there. An empty list is
    // reported but falls through to the font size, and the loop then runs zero times. The later
    // checks dereference m_story.pages freely because of this early return.
    void Run() {
        if (!m_story.pages) {
            Add(LogLevel::Error, "pages", "no \"pages\": the reader cannot open the book");
            return;
        }
        if (m_story.pages->empty()) Add(LogLevel::Error, "pages", "no pages: the reader has nothing to show");
        if (m_story.textFontSize <= 0)
            Add(LogLevel::Warning, "textFontSize",
                "is " + std::to_string(m_story.textFontSize) +
                    " (an absent key reads as 0): no word can be read");
        // A null page is passed over but keeps its place: with a null at 1, the next page is still
        // reported as pages[2], matching the JSON.
        for (std::size_t p = 0; p < m_story.pages->size(); ++p)
            if (const auto& page = (*m_story.pages)[p]) CheckPage(static_cast<int>(p), *page);
    }

private:
    struct PageWords {
        std::vector<std::string> words;
    };

    void Add(LogLevel level, const std::string& path, std::string message) {
        m_out.push_back(CheckFinding::At(level, m_book, path, std::move(message)));
    }
    // Page 2 with "script" gives "pages[2].script"; an empty rest gives "pages[2]" without a
    // trailing dot.
    std::string PagePath(int page, const std::string& rest) const {
        return "pages[" + std::to_string(page) + "]" + (rest.empty() ? "" : "." + rest);
    }

    // The asset of that kind and name, or null with a finding at `path`: none of that name, or one
    // that cannot be read and why. Lines the bundle writes while it loads the asset are findings too.
    // What a shared check of the reader found: the same words it logs, at the same place.
    void Add(const std::optional<BookProblem>& problem) {
        if (problem) m_out.push_back(CheckFinding::Of(*problem));
    }
    void Add(const std::vector<BookProblem>& problems) {
        for (const BookProblem& problem : problems)
            m_out.push_back(CheckFinding::Of(problem));
    }

    // `linesAreFindings` false: what the bundle logs about a loaded asset is told by the caller.
    template <typename T>
    std::shared_ptr<T> Asset(const std::string& name, const std::string& path, const char* what,
                             bool linesAreFindings = true) {
        const engine::AssetKind kind = engine::AssetKindOf<T>::kind;
        std::shared_ptr<T> asset;
        std::vector<engine::LogLine> lines;
        {
            engine::LogCapture capture;
            asset = m_bundle.LoadAsset<T>(name);
            lines = capture.lines;
        }
        const auto entry = m_bundle.catalog().EntryFor(kind, name);
        if (!entry) {
            Add(LogLevel::Error, path, "no " + std::string(what) + " " + Quoted(name) + " in the bundle");
            return nullptr;
        }
        if (!asset) {
            const auto& failures = m_bundle.catalog().failures();
            const auto reason = failures.find(*entry);
            Add(LogLevel::Error, path,
                std::string(what) + " " + Quoted(name) + " (" + *entry + ") cannot be read: " +
                    (reason != failures.end() ? reason->second : std::string("unreadable data")));
            return nullptr;
        }
        if (!linesAreFindings) return asset;
        // The bundle's lines start with its own name, which every finding here shares.
        const std::string source = m_bundle.catalog().sourceName() + ": ";
        for (const auto& line : lines)
            if (line.level != LogLevel::Info)
                Add(LogLevel::Error, path,
                    "the bundle says: " +
                        (line.text.rfind(source, 0) == 0 ? line.text.substr(source.size()) : line.text));
        return asset;
    }

    // The order matters for the data handed on: CheckTexts makes the word list and CheckNarration
    // the clip, and the three checks after them use these. It is also the order of a page's
    // findings.
    void CheckPage(int p, const PageClass& page) {
        CheckScript(p, page);
        CheckActors(p, page);
        const std::vector<std::string> words = CheckTexts(p, page);
        const std::shared_ptr<engine::AudioClip> narration = CheckNarration(p, page);
        CheckTimestamps(p, page, words, narration);
        CheckTriggers(p, page, words);
        CheckStarWords(p, page, words);
    }

    void CheckScript(int p, const PageClass& page) {
        // An absent script and an empty one are treated alike, and either ends this method, as
        // does an unknown name: the label checks below apply to known scripts only.
        const std::string script = page.script.value_or("");
        if (script.empty()) {
            Add(LogLevel::Error, PagePath(p, "script"),
                "no page script: the page has no scene manager, so nothing on it answers a touch");
            return;
        }
        if (!SceneScriptRegistry::Has(script)) {
            std::string known;
            for (const std::string& name : SceneScriptRegistry::Names())
                known += (known.empty() ? "" : ", ") + name;
            Add(LogLevel::Error, PagePath(p, "script"),
                Quoted(script) + " names no page script (there are " + known +
                    "): the page has no scene manager, so nothing on it answers a touch");
            return;
        }
        // Gives the first actor with exactly this label, case included, or null. A page without
        // gameObjects also gives null, since this runs before CheckActors has reported the absent
        // list. The pointer belongs to the page.
        auto actorLabelled = [&](const std::string& label) -> const GameObjectClass* {
            if (!page.gameObjects) return nullptr;
            for (const auto& actor : *page.gameObjects)
                if (actor && actor->label.value_or("") == label) return actor.get();
            return nullptr;
        };
        if (script == "EndPage") {
            for (const char* button : {"Home", "ReadAgain"})
                if (!actorLabelled(button))
                    Add(LogLevel::Warning, PagePath(p, "script"),
                        "an end page answers taps on the actors labelled \"Home\" and \"ReadAgain\"; this "
                        "page has "
                        "no actor labelled " +
                            Quoted(button));
        } else if (script == "DayAndNightManager" || script == "DayNightManagerNightStart") {
            const GameObjectClass* sky = actorLabelled("Sky");
            if (!sky) {
                Add(LogLevel::Warning, PagePath(p, "script"),
                    "a day-and-night page switches its scenery with the frame animations of the actor "
                    "labelled "
                    "\"Sky\"; this page has none, so the scenery never changes");
                return;
            }
            // Each missing animation gets its own warning, and an actor without an Animations list
            // gets both, so a maintainer sees which direction of the switch fails.
            for (const char* animation :
                 {DayNightScript::kNightToDayAnimation, DayNightScript::kDayToNightAnimation}) {
                const auto& names = sky->Animations;
                if (!names || std::find(names->begin(), names->end(), animation) == names->end())
                    Add(LogLevel::Warning, PagePath(p, "script"),
                        "the actor labelled \"Sky\" lacks the animation " + Quoted(animation) +
                            " among its Animations, so that switch of the scenery does not show");
            }
        }
    }

    void CheckActors(int p, const PageClass& page) {
        if (!page.gameObjects) {
            Add(LogLevel::Error, PagePath(p, "gameObjects"),
                "no \"gameObjects\": give [] for a page without actors");
            return;
        }
        std::map<std::string, std::size_t> labels;
        for (std::size_t i = 0; i < page.gameObjects->size(); ++i) {
            const auto& actor = (*page.gameObjects)[i];
            if (!actor) continue;
            const std::string at = PagePath(p, Indexed("gameObjects", i));
            const std::string imageName = actor->imageName.value_or("");
            if (imageName.empty())
                Add(LogLevel::Warning, at + ".imageName",
                    "no imageName: the actor is an empty object that shows nothing and cannot be touched");
            else if (auto objectTemplate = Asset<engine::ObjectTemplate>(imageName, at + ".imageName",
                                                                         "object template", false))
                Add(BookChecks::ActorTemplate(m_book, p, static_cast<int>(i), imageName, *objectTemplate,
                                              m_bundle.catalog()));

            const std::string label = actor->label.value_or("");
            if (label.empty()) {
                Add(LogLevel::Warning, at + ".label",
                    "no label: the actor's object has no name, which page scripts and analytics go by");
            } else if (auto [first, inserted] = labels.emplace(label, i); !inserted) {
                Add(LogLevel::Warning, at + ".label",
                    "gameObjects[" + std::to_string(first->second) + "] has the label " + Quoted(label) +
                        " too: taps by name, page scripts and analytics cannot tell them apart");
            }
            if (actor->scaleX == 0 || actor->scaleY == 0)
                Add(LogLevel::Warning, at + (actor->scaleX == 0 ? ".scaleX" : ".scaleY"),
                    "is 0 (an absent key reads as 0): the actor is flat and cannot be seen");
            if (actor->Animations)
                for (std::size_t a = 0; a < actor->Animations->size(); ++a) {
                    const std::string& name = (*actor->Animations)[a];
                    const std::string path = at + ".Animations[" + std::to_string(a) + "]";
                    if (name.empty())
                        Add(LogLevel::Error, path, "an empty animation name");
                    else
                        Asset<engine::SpriteAnimation>(name, path, "frame animation");
                }
        }
    }

    // Returns the words of all stanzas in one list, numbered across the page: "The cat" followed
    // by "sat down" gives indices 0 to 3, with "sat" at 2. A missing texts list gives no words,
    // and a null stanza adds none, but a stanza with empty text adds one.
    std::vector<std::string> CheckTexts(int p, const PageClass& page) {
        std::vector<std::string> words;
        if (!page.texts) {
            Add(LogLevel::Warning, PagePath(p, "texts"), "no \"texts\": the page shows no words");
            return words;
        }
        for (std::size_t s = 0; s < page.texts->size(); ++s) {
            const auto& stanza = (*page.texts)[s];
            if (!stanza) continue;
            const std::string at = PagePath(p, Indexed("texts", s));
            const std::string text = stanza->text.value_or("");
            // The empty case has to come first, because front() and back() need at least one
            // character.
            if (text.empty())
                Add(LogLevel::Warning, at + ".text", "no text: the stanza is one empty word");
            else if (text.find("  ") != std::string::npos || text.front() == ' ' || text.back() == ' ')
                Add(LogLevel::Warning, at + ".text",
                    "two spaces in a row, or a space at the start or end, make an empty word, which still "
                    "takes a "
                    "word index and a timestamp");
            for (std::string& word : SplitAtSpaces(text))
                words.push_back(std::move(word));
            // Reported only when x or y is set, as a stanza at (0, 0) loses nothing by being
            // centred.
            if (!stanza->customPosition && (stanza->x != 0 || stanza->y != 0))
                Add(LogLevel::Info, at + ".customPosition",
                    "is false, so x and y are not used: the stanza is centred below the one before");
        }
        return words;
    }

    // Gives the narration clip, or null when the page names none or it cannot be loaded. Null
    // makes CheckTimestamps leave out the comparison with the clip's end, so an unreadable clip
    // does not bring a string of further errors.
    std::shared_ptr<engine::AudioClip> CheckNarration(int p, const PageClass& page) {
        const std::string audioFile = page.audioFile.value_or("");
        if (!audioFile.empty())
            return Asset<engine::AudioClip>(audioFile, PagePath(p, "audioFile"), "audio clip");
        // One entry with a start or end other than 0 is enough to call the page timed. Entries
        // that are all zeros are taken as untimed words, and a page without audio then gets no
        // warning.
        bool timed = false;
        if (page.timestamps)
            for (const auto& entry : *page.timestamps)
                timed = timed || (entry && (entry->start != 0 || entry->end != 0));
        if (timed)
            Add(LogLevel::Warning, PagePath(p, "audioFile"),
                p == 0 ? "no audioFile, yet the words are timed: the narration lights them up in silence"
                       : "no audioFile, yet the words are timed: the narration plays the clip of the page "
                         "shown before "
                         "at this page's timestamps");
        return nullptr;
    }

    void CheckTimestamps(int p, const PageClass& page, const std::vector<std::string>& words,
                         const std::shared_ptr<engine::AudioClip>& narration) {
        if (!page.timestamps) {
            Add(LogLevel::Error, PagePath(p, "timestamps"),
                "no \"timestamps\": no word gets a sound (give one entry per word)");
            return;
        }
        const auto& entries = *page.timestamps;
        if (entries.size() != words.size())
            Add(LogLevel::Error, PagePath(p, "timestamps"),
                std::to_string(entries.size()) + (entries.size() == 1 ? " entry for " : " entries for ") +
                    std::to_string(words.size()) + (words.size() == 1 ? " word" : " words") +
                    ": there must be one per word, in the order of the words");
        const TimeStampClass* previous = nullptr;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            if (!entry) continue;
            const std::string at = PagePath(p, Indexed("timestamps", i));
            const std::string word = i < words.size() ? " " + Quoted(words[i]) : "";
            if (entry->start < 0) Add(LogLevel::Error, at + ".start", "is below 0");
            if (entry->end < entry->start)
                Add(LogLevel::Error, at + ".end",
                    "the word" + word + " ends (" + std::to_string(entry->end) + " ms) before it starts (" +
                        std::to_string(entry->start) + " ms)");
            if (previous && entry->start < previous->start)
                Add(LogLevel::Error, at + ".start",
                    "the word" + word + " starts (" + std::to_string(entry->start) +
                        " ms) before the word before it (" + std::to_string(previous->start) +
                        " ms): timestamps go in the order of the words");
            else if (previous && entry->start < previous->end)
                Add(LogLevel::Warning, at + ".start",
                    "the word" + word + " starts (" + std::to_string(entry->start) +
                        " ms) before the word before it ends (" + std::to_string(previous->end) + " ms)");
            const std::string audio = entry->audio.value_or("");
            if (!audio.empty())
                Asset<engine::AudioClip>(audio, at + ".audio", "audio clip");
            else if (i < words.size() && !words[i].empty())
                Add(LogLevel::Info, at + ".audio", "no audio: the word" + word + " is silent when tapped");
            const std::string star = entry->starWord.value_or("");
            if (!star.empty() && star != "Yes" && star != "No")
                Add(LogLevel::Warning, at + ".starWord",
                    Quoted(star) +
                        " does not mark a star word: only \"Yes\" does (and \"No\" says it is not)");
            previous = entry.get();
        }
        if (narration) Add(BookChecks::WordsPastClip(m_book, p, page, narration->length()));
    }

    void CheckTriggers(int p, const PageClass& page, const std::vector<std::string>& words) {
        if (!page.triggers) {
            Add(LogLevel::Error, PagePath(p, "triggers"), "no \"triggers\": give [] for a page without any");
            return;
        }
        const std::size_t actors = page.gameObjects ? page.gameObjects->size() : 0;
        for (std::size_t t = 0; t < page.triggers->size(); ++t)
            if (const auto& trigger = (*page.triggers)[t])
                CheckTrigger(p, page, t, *trigger, words.size(), actors);
    }

    void CheckTrigger(int p, const PageClass& page, std::size_t t, const TriggerClass& trigger,
                      std::size_t words, std::size_t actors) {
        const std::string at = PagePath(p, Indexed("triggers", t));
        const int type = static_cast<int>(trigger.type);
        // Types the format has but this reader does not wire: only their invokers are still looked up.
        const bool wired = type >= 6 && type <= 11;
        if (type == 1 || type == 2 || type == 4 || type == 5) {
            Add(LogLevel::Warning, at + ".type",
                std::to_string(type) + " (" + ToText(trigger.type) + ") does nothing in this reader");
        } else if (!wired) {
            Add(LogLevel::Error, at + ".type",
                std::to_string(type) + " is no trigger type (6 navigation, 7 animation, 8 highlight, 9 move, "
                                       "10 rotate, 11 scale): "
                                       "it does nothing");
            return;
        }
        const GameObjectClass* actor = nullptr;
        if (auto problem = BookChecks::PerformingActor(m_book, p, t, trigger.sceneObjectId, actors))
            Add(problem);
        else
            actor = (*page.gameObjects)[static_cast<std::size_t>(trigger.sceneObjectId)].get();

        const bool navigation = trigger.type == TriggerType::Navigation;
        if (wired && page.script.value_or("") == "EndPage" &&
            (navigation || Has(trigger.prompts, PromptType::Click)))
            Add(LogLevel::Warning, at + ".prompts",
                "an end page passes taps only to its \"Home\" and \"ReadAgain\" actors: a tap never sets "
                "this "
                "trigger off");
        if (wired) CheckPrompts(at, trigger, navigation);
        CheckInvokers(at, trigger, words, actors, navigation || !wired);
        if (wired) CheckParams(p, t, trigger, actor);
    }

    // Reports prompts that can never set the trigger off. For a navigation it only notes prompts
    // other than exactly one Click, as they make no difference; an absent or empty list passes
    // there but is an error for the other types.
    void CheckPrompts(const std::string& at, const TriggerClass& trigger, bool navigation) {
        if (navigation) {
            if (trigger.prompts && !trigger.prompts->empty() &&
                (trigger.prompts->size() != 1 || trigger.prompts->front() != PromptType::Click))
                Add(LogLevel::Info, at + ".prompts",
                    "a navigation runs on a tap of its actor whatever its prompts say; they are not read");
            return;
        }
        if (!trigger.prompts || trigger.prompts->empty()) {
            Add(LogLevel::Error, at + ".prompts", "no prompts: nothing sets the trigger off");
            return;
        }
        for (std::size_t i = 0; i < trigger.prompts->size(); ++i) {
            const PromptType prompt = (*trigger.prompts)[i];
            const std::string path = at + ".prompts[" + std::to_string(i) + "]";
            // The range is tested before the named values, so a number such as 7 is reported as no
            // prompt. Click and PairedClick match no branch and give no finding here.
            const int value = static_cast<int>(prompt);
            if (value < 0 || value > 4)
                Add(LogLevel::Error, path,
                    std::to_string(value) + " is no prompt (0 tap, 1 paired tap, 2 page load, 3 collision, 4 "
                                            "autoplay): it never comes");
            else if (prompt == PromptType::OnPageLoad || prompt == PromptType::Collision)
                Add(LogLevel::Warning, path,
                    std::to_string(value) + " (" + Vellora::Performance::ToText(prompt) +
                        ") is never sent in this reader: this performance never runs");
            else if (prompt == PromptType::AutoPlay)
                Add(LogLevel::Warning, path,
                    "4 (AutoPlay) is sent to words only, never to an actor: this "
                    "performance never runs");
        }
    }

    // `notPairing`: the trigger's invokers pair nothing whatever its prompts say.
    void CheckInvokers(const std::string& at, const TriggerClass& trigger, std::size_t words,
                       std::size_t actors, bool notPairing) {
        // The two warnings that follow cover both halves of a pairing: a paired tap needs an
        // invoker, and an invoker needs a paired tap. Both are left out when notPairing is set,
        // while the ids and kinds of the invokers are still checked.
        const bool paired = Has(trigger.prompts, PromptType::PairedClick);
        const bool anyInvoker = trigger.invokers && !trigger.invokers->empty();
        const bool navigation = notPairing;
        if (!navigation && paired && !anyInvoker)
            Add(LogLevel::Warning, at + ".invokers",
                "none, yet the trigger waits for a paired tap (1): no word or actor sets it off");
        if (!navigation && !paired && anyInvoker)
            Add(LogLevel::Warning, at + ".invokers",
                "pair only with a paired tap (1) among the prompts; without one they do nothing");
        if (!trigger.invokers) return;
        for (std::size_t i = 0; i < trigger.invokers->size(); ++i) {
            const auto& invoker = (*trigger.invokers)[i];
            if (!invoker) continue;
            const std::string path = at + ".invokers[" + std::to_string(i) + "]";
            const int kind = static_cast<int>(invoker->invokerType);
            // Without a known kind there is no telling whether the id counts words or actors, so
            // the remaining checks of this invoker are skipped.
            if (kind != 0 && kind != 1) {
                Add(LogLevel::Error, path + ".invokerType",
                    std::to_string(kind) + " is no invoker type (0 a word, 1 an actor)");
                continue;
            }
            const bool word = kind == 0;
            // An invokerID is an index either into the page's words or into its actors. On a page
            // with 12 words and 3 actors, id 5 is valid for a word and out of range for an actor.
            const std::size_t count = word ? words : actors;
            if (invoker->invokerID < 0 || static_cast<std::size_t>(invoker->invokerID) >= count)
                Add(LogLevel::Error, path + ".invokerID",
                    std::string("no ") + (word ? "word " : "actor ") + std::to_string(invoker->invokerID) +
                        " on the page (it has " + std::to_string(count) + "): the invoker is left out");
            if (!word && invoker->symmetricallyPaired)
                Add(LogLevel::Info, path + ".symmetricallyPaired", "applies to word invokers only");
        }
    }

    void CheckParams(int p, std::size_t t, const TriggerClass& trigger, const GameObjectClass* actor) {
        const std::string at = PagePath(p, Indexed("triggers", t));
        const std::string path = at + ".Params";
        const std::string text = trigger.Params.value_or("");
        if (text.empty()) {
            Add(LogLevel::Error, path, "no Params: the trigger is skipped (give \"{}\" for the defaults)");
            return;
        }
        json params;
        try {
            params = json::parse(text);
        } catch (const json::parse_error& e) {
            Add(LogLevel::Error, path,
                "not valid JSON at byte " + std::to_string(e.byte) + ": the trigger is skipped");
            return;
        }
        if (!params.is_object()) {
            Add(LogLevel::Error, path,
                std::string("expected a JSON object, found ") + params.type_name() +
                    ": the trigger is skipped");
            return;
        }
        const std::size_t before = m_out.size();
        for (const BookKeyCheck::Finding& finding : BookKeyCheck::CheckParams(trigger.type, params, path))
            m_out.push_back(CheckFinding::At(finding.level, m_book, finding.path, finding.message));
        for (std::size_t i = before; i < m_out.size(); ++i)
            if (m_out[i].level == LogLevel::Error) return; // the record cannot be read: nothing more to say

        auto number = [&](const char* key, double fallback) {
            return params.contains(key) ? params.at(key).get<double>() : fallback;
        };
        switch (trigger.type) {
        case TriggerType::Navigation: {
            const int target = params.value("pageNumber", 0);
            if (auto problem = BookChecks::NavigationTarget(m_book, p, t, target, m_story.pages->size()))
                Add(problem);
            else if (target == 0)
                Add(LogLevel::Warning, path + ".pageNumber", "0: a navigation to the first page never runs");
            else if (target == p)
                Add(LogLevel::Warning, path + ".pageNumber", "is this page itself");
            break;
        }
        case TriggerType::Animation: {
            const std::string name =
                params.contains("AnimationName") && params.at("AnimationName").is_string()
                    ? params.at("AnimationName").get<std::string>()
                    : std::string();
            if (!actor) break;
            if (!actor->Animations || actor->Animations->empty())
                Add(LogLevel::Error, at + ".sceneObjectId",
                    "the actor " + Quoted(actor->label.value_or("")) +
                        " has no Animations, so this animation trigger is skipped");
            else if (name.empty())
                Add(LogLevel::Error, path + ".AnimationName",
                    "no AnimationName: the animation plays nothing");
            else if (std::find(actor->Animations->begin(), actor->Animations->end(), name) ==
                     actor->Animations->end())
                Add(LogLevel::Error, path + ".AnimationName",
                    Quoted(name) + " is none of the Animations of the actor " +
                        Quoted(actor->label.value_or("")) + ": the animation never plays");
            break;
        }
        default: {
            if (number("duration", 1) <= 0 && number("speed", 0) == 0)
                Add(LogLevel::Warning, path + ".duration",
                    "is not above 0 and there is no speed: the tween ends at once");
            if (number("speed", 0) < 0) Add(LogLevel::Warning, path + ".speed", "is below 0");
            if (trigger.type == TriggerType::Scale && !params.contains("EndValues"))
                Add(LogLevel::Warning, path + ".EndValues",
                    "absent, so it is (0, 0, 0): the actor shrinks to nothing");
            if (trigger.type == TriggerType::Highlight && params.contains("Reset"))
                Add(LogLevel::Info, path + ".Reset", "is not used by a highlight, which always returns");
            break;
        }
        }
    }

    // A star word prompts its paired actors as the narration reaches it; on a page whose script
    // does not listen for star words, one without a paired actor does nothing.
    void CheckStarWords(int p, const PageClass& page, const std::vector<std::string>& words) {
        if (!page.timestamps) return;
        const std::string script = page.script.value_or("");
        if (script == "DayAndNightManager" || script == "DayNightManagerNightStart") return;
        // Collects the word indices that some trigger waiting for a paired tap names as a text
        // invoker. A set is enough, as it only matters whether a word is paired at all, not how
        // often.
        std::set<int> pairedWords;
        if (page.triggers)
            for (const auto& trigger : *page.triggers)
                if (trigger && trigger->invokers && Has(trigger->prompts, PromptType::PairedClick))
                    for (const auto& invoker : *trigger->invokers)
                        if (invoker && invoker->invokerType == TriggerInvokerType::Text)
                            pairedWords.insert(invoker->invokerID);
        // The position of a timestamp is the index of its word, so i can be looked up directly
        // among the paired words. The word itself is only quoted when the page has that many.
        for (std::size_t i = 0; i < page.timestamps->size(); ++i) {
            const auto& entry = (*page.timestamps)[i];
            if (!entry || entry->starWord.value_or("") != "Yes" || pairedWords.contains(static_cast<int>(i)))
                continue;
            const std::string word = i < words.size() ? " " + Quoted(words[i]) : "";
            Add(LogLevel::Info, PagePath(p, Indexed("timestamps", i) + ".starWord"),
                "the star word" + word +
                    " has no paired actor, so nothing reacts when the narration reaches it");
        }
    }

    const StoryBookJson& m_story;
    engine::AssetBundle& m_bundle;
    const std::string& m_book;
    CheckFindings& m_out;
};

} // namespace

// Appends to `out` and leaves what is already there in place, so one list can gather the findings
// of several checks.
void BookReferenceCheck::Check(const StoryBookJson& story, engine::AssetBundle& bundle,
                               const std::string& book, CheckFindings& out) {
    ReferenceChecker(story, bundle, book, out).Run();
}
