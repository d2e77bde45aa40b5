#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenKey.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// Library-wide defaults for new tweens.
struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;
};

// The tweens that run in one engine, advanced once a frame by the frame loop (after coroutines).
// Commands and queries go by key: a tween matches a key when the key is its id or its target
// (or, for a sequence, the id or target of one of its parts); they act on the whole tween or
// sequence. A tween whose id or target is destroyed is dropped without its callback.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Back to the default settings; running tweens are kept.
    void Init(TweenSettings settings = TweenSettings()) { m_settings = settings; }
    const TweenSettings& settings() const { return m_settings; }

    // Starts running `tween` (from the next update when added during one). Returns it.
    template <typename T> std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        AddTween(tween);
        return tween;
    }

    // Frame step: advances every running tween by `deltaTime`, calling completion callbacks.
    // Tweens added during the step wait for the next one.
    void Update(float deltaTime);

    // Some tween that is not done (playing, paused or waiting out its delay) matches the key.
    bool IsTweening(const TweenKey& key) const;
    // Some tween matches the object or anything of it (its transform, any of its components).
    bool IsTweeningObject(const GameObject& object) const;
    // Ends matching tweens where they are, without their callbacks (completing now: at their end
    // values, with callbacks). Returns how many.
    int Kill(const TweenKey& key, Tween::Completion completion = Tween::Completion::Never);
    // Matching tweens go back to their start values and play again. Returns how many.
    int Restart(const TweenKey& key, Tween::Delay delay = Tween::Delay::Keep);
    int Pause(const TweenKey& key);
    int Play(const TweenKey& key);
    int KillAll();

    // Running tweens (sequences count once).
    int activeCount() const;
    // Matching tweens that are not done.
    std::vector<std::shared_ptr<Tween>> TweensOf(const TweenKey& key) const;

private:
    friend class Tween;

    // A running tween: when it was added (the order commands act in) and the keys it is indexed
    // under. The index may hold keys a tween no longer has; every query checks the tween itself.
    struct Entry {
        std::shared_ptr<Tween> tween;
        std::uint64_t order = 0;
        std::vector<const void*> addresses;
        std::vector<const GameObject*> owners;
    };

    void AddTween(std::shared_ptr<Tween> tween);
    bool Runs(const Tween& tween) const;
    // Indexes `tween`, which runs here, under every key of `keysOf` (itself or one of its parts).
    void Index(Tween& tween, const Tween& keysOf);
    // Drops these tweens, which have left m_tweens, from the index.
    void Forget(const std::vector<std::shared_ptr<Tween>>& gone);
    // The running tweens that may match: indexed under the address or, with `owner`, as
    // belonging to it. In the order they were added.
    std::vector<const Entry*> Candidates(const void* address, const GameObject* owner) const;

    TweenSettings m_settings;
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::unordered_map<const Tween*, Entry> m_entries; // exactly the tweens of m_tweens
    std::unordered_map<const void*, std::vector<const Tween*>> m_byAddress;
    std::unordered_map<const GameObject*, std::vector<const Tween*>> m_byOwner;
    std::uint64_t m_nextOrder = 0;
    bool m_updating = false;
};

} // namespace engine
