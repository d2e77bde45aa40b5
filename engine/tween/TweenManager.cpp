#include "engine/tween/TweenManager.h"

#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

void TweenManager::AddTween(std::shared_ptr<Tween> tween) {
    if (!tween || std::find(m_tweens.begin(), m_tweens.end(), tween) != m_tweens.end()) return;
    m_tweens.push_back(std::move(tween));
}

bool TweenManager::Runs(const Tween& tween) const {
    return tween.active() && !tween.sequenced() && !tween.LinksGone();
}

void TweenManager::Update(float deltaTime) {
    if (m_updating) return;
    m_updating = true;
    // By index over the tweens present now: callbacks may add tweens (they wait) or end some.
    std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = m_tweens[i];
        if (tween->active() && !tween->sequenced()) tween->Update(deltaTime);
    }
    m_updating = false;
    std::erase_if(m_tweens, [](const std::shared_ptr<Tween>& t) { return !t->active() || t->sequenced(); });
}

bool TweenManager::IsTweening(const TweenKey& key) const {
    if (key.empty()) return false;
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [&](const auto& t) { return Runs(*t) && t->Involves(key.address()); });
}

bool TweenManager::IsTweeningObject(const GameObject& object) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [&](const auto& t) { return Runs(*t) && t->InvolvesObject(object); });
}

std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const TweenKey& key) const {
    std::vector<std::shared_ptr<Tween>> found;
    if (key.empty()) return found;
    for (const auto& t : m_tweens)
        if (Runs(*t) && t->Involves(key.address())) found.push_back(t);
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
    if (!m_updating) m_tweens.clear();
    return count;
}

int TweenManager::activeCount() const {
    return static_cast<int>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [&](const auto& t) { return Runs(*t); }));
}

} // namespace engine
