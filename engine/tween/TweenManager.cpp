/*
 * Runs tweens and finds them by key. m_tweens gives the update order, m_entries records the keys
 * of each tween, and two index maps lead from an address or an owning object back to tweens.
 * Adding fills all four; Update later takes finished or sequenced tweens out of m_tweens and hands
 * them to Forget, which clears the rest. Queries fetch candidates from the index and then ask each
 * tween itself, so a listed key may be stale, but a listed tween must still have an entry.
 */
#include "engine/tween/TweenManager.h"

#include "engine/tween/Tween.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

// A tween held elsewhere can outlive the manager, so its back pointer is cleared here.
TweenManager::~TweenManager() {
    for (const auto& t : m_tweens)
        if (t->m_manager == this) t->m_manager = nullptr;
}

void TweenManager::AddTween(std::shared_ptr<Tween> tween) {
    // A tween already running here is ignored, which keeps it from advancing twice in one frame.
    if (!tween || m_entries.contains(tween.get())) return;
    // The entry has to exist before Index runs, since Index returns without doing anything for a
    // tween it cannot find.
    m_entries[tween.get()] = {tween, m_nextOrder++};
    tween->m_manager = this;
    Index(*tween, *tween);
    m_tweens.push_back(std::move(tween));
}

void TweenManager::Index(Tween& tween, const Tween& keysOf) {
    auto entry = m_entries.find(&tween);
    if (entry == m_entries.end()) return;
    keysOf.VisitKeys([&](const TweenKey& key) {
        auto note = [&](auto& index, auto& keys, auto* at) {
            // A tween whose id and target are the same thing is listed once under that address.
            // The entry remembers its keys so that Forget can find the lists to clean.
            if (!at || std::find(keys.begin(), keys.end(), at) != keys.end()) return;
            keys.push_back(at);
            index[at].push_back(&tween);
        };
        note(m_byAddress, entry->second.addresses, key.address());
        // A key whose object is gone never matches again, so it needs no owner entry.
        note(m_byOwner, entry->second.owners, key.owner());
    });
}

void TweenManager::Forget(const std::vector<std::shared_ptr<Tween>>& gone) {
    std::unordered_set<const void*> addresses;
    std::unordered_set<const GameObject*> owners;
    for (const auto& t : gone) {
        auto entry = m_entries.find(t.get());
        if (entry == m_entries.end()) continue;
        addresses.insert(entry->second.addresses.begin(), entry->second.addresses.end());
        owners.insert(entry->second.owners.begin(), entry->second.owners.end());
        m_entries.erase(entry);
        if (t->m_manager == this) t->m_manager = nullptr;
    }
    // Each touched list is cleaned once, however many of its tweens ended.
    auto clean = [&](auto& index, const auto& keys) {
        for (const auto* key : keys) {
            auto list = index.find(key);
            if (list == index.end()) continue;
            // The entries of the ended tweens were erased above, so a missing entry is what marks
            // a pointer for removal. Cleaning before that would leave them listed, and Candidates
            // would throw at m_entries.at.
            std::erase_if(list->second, [&](const Tween* t) { return !m_entries.contains(t); });
            if (list->second.empty()) index.erase(list);
        }
    };
    clean(m_byAddress, addresses);
    clean(m_byOwner, owners);
}

std::vector<const TweenManager::Entry*> TweenManager::Candidates(const void* address,
                                                                 const GameObject* owner) const {
    std::vector<const Entry*> found;
    auto take = [&](const auto& index, const auto* key) {
        if (auto list = index.find(key); list != index.end())
            for (const Tween* t : list->second)
                found.push_back(&m_entries.at(t));
    };
    take(m_byAddress, address);
    if (owner) take(m_byOwner, owner);
    // A tween on the game object itself is found by address and by owner. Sorting by order puts
    // the two side by side for unique: orders 4, 7, 4 become 4, 4, 7 and then 4, 7.
    std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// A tween whose id or target is gone does not count, even while it is still in m_tweens.
bool TweenManager::Runs(const Tween& tween) const {
    return tween.active() && !tween.sequenced() && !tween.LinksGone();
}

void TweenManager::Update(float deltaTime) {
    if (m_updating) return;
    m_updating = true;
    // By index over the tweens present now: callbacks may add tweens (they wait) or end some.
    std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The copy keeps the tween alive and reachable when a callback adds tweens and m_tweens
        // reallocates. Indices below count stay valid because nothing is removed while m_updating
        // is set.
        std::shared_ptr<Tween> tween = m_tweens[i];
        if (tween->active() && !tween->sequenced()) tween->Update(deltaTime);
    }
    m_updating = false;
    std::vector<std::shared_ptr<Tween>> gone;
    std::erase_if(m_tweens, [&](const std::shared_ptr<Tween>& t) {
        if (t->active() && !t->sequenced()) return false;
        gone.push_back(t);
        return true;
    });
    Forget(gone);
}

bool TweenManager::IsTweening(const TweenKey& key) const {
    if (key.empty()) return false;
    // Without an owner only the address itself matches; a tween on a component is found through
    // its game object by IsTweeningObject.
    const auto candidates = Candidates(key.address(), nullptr);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const Entry* e) { return Runs(*e->tween) && e->tween->Involves(key.address()); });
}

bool TweenManager::IsTweeningObject(const GameObject& object) const {
    const auto candidates = Candidates(&object, &object);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const Entry* e) { return Runs(*e->tween) && e->tween->InvolvesObject(object); });
}

// Returns shared pointers, so callers can run callbacks that change the manager while they walk
// the result.
std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const TweenKey& key) const {
    std::vector<std::shared_ptr<Tween>> found;
    if (key.empty()) return found;
    for (const Entry* e : Candidates(key.address(), nullptr))
        if (Runs(*e->tween) && e->tween->Involves(key.address())) found.push_back(e->tween);
    return found;
}

int TweenManager::Kill(const TweenKey& key, Tween::Completion completion) {
    auto found = TweensOf(key);
    for (auto& t : found)
        t->Kill(completion);
    return static_cast<int>(found.size());
}

int TweenManager::Restart(const TweenKey& key, Tween::Delay delay) {
    auto found = TweensOf(key);
    for (auto& t : found)
        t->Restart(delay);
    return static_cast<int>(found.size());
}

int TweenManager::Pause(const TweenKey& key) {
    auto found = TweensOf(key);
    for (auto& t : found)
        t->Pause();
    return static_cast<int>(found.size());
}

int TweenManager::Play(const TweenKey& key) {
    auto found = TweensOf(key);
    for (auto& t : found)
        t->Play();
    return static_cast<int>(found.size());
}

int TweenManager::KillAll() {
    int count = 0;
    for (auto& t : m_tweens)
        if (t->active() && !t->sequenced()) {
            t->Kill();
            ++count;
        }
    // During an update the tweens are only marked as killed, because Update is still indexing
    // m_tweens; its own sweep removes them afterwards.
    if (!m_updating) {
        Forget(m_tweens);
        m_tweens.clear();
    }
    return count;
}

int TweenManager::activeCount() const {
    return static_cast<int>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [&](const auto& t) { return Runs(*t); }));
}

} // namespace engine
