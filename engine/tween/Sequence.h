#pragma once

#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {

// Tweens played together on one time line: each one inserted at a time, the sequence lasting
// until its last part has ended. A part's delay moves it later on the time line; speed does not
// apply inside a sequence (a part's duration stands as given). Parts' completion callbacks run
// when each part ends, before the sequence's own. The sequence's default ease is linear.
class Sequence : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // Takes `tween` over from the manager; it must not have started yet.
    Sequence& Insert(float atTime, std::shared_ptr<Tween> tween);
    // After everything inserted so far.
    Sequence& Append(std::shared_ptr<Tween> tween) { return Insert(duration(), std::move(tween)); }
    Sequence& AppendInterval(float seconds);

    std::size_t size() const { return m_parts.size(); }

    bool Involves(const void* address) const override;
    bool InvolvesObject(const GameObject& object) const override;
    bool LinksGone() const override;

protected:
    void Evaluate(float fraction) override;
    void ApplyStart() override;

private:
    void VisitKeys(const std::function<void(const TweenKey&)>& visit) const override;

    struct Part {
        std::shared_ptr<Tween> tween;
        float start = 0;
        bool ended = false;
    };
    std::vector<Part> m_parts;
    float m_length = 0;
};

} // namespace engine
