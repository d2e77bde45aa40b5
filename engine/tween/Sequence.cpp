#include "engine/tween/Sequence.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sequence::Sequence() : Tween(0, Ease::Linear) {}

Sequence::~Sequence() {
    // A part may outlive its sequence in someone's hands.
    for (Part& part : m_parts)
        part.tween->m_container = nullptr;
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
    if (!tween || tween.get() == this) return *this;
    if (startedUp() || tween->startedUp() || tween->sequenced() || !tween->active()) {
        Log::Warning("A tween can join a sequence only before either has started");
        return *this;
    }
    if (tween->loops() < 0) tween->SetLoops(1, tween->loopType());
    // The part's own delay becomes a later place on the time line.
    float start = std::max(0.0f, std::isfinite(atTime) ? atTime : 0.0f) + tween->delay();
    tween->m_sequenced = true;
    tween->m_delay = 0;
    tween->m_delayElapsed = 0;
    m_length = std::max(m_length, start + tween->fullDuration());
    tween->m_container = this;
    Tween& part = *tween;
    m_parts.push_back({std::move(tween), start, false});
    m_duration = m_length;
    NoteKeys(part);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!startedUp() && std::isfinite(seconds) && seconds > 0) {
        m_length += seconds;
        m_duration = m_length;
    }
    return *this;
}

bool Sequence::Involves(const void* address) const {
    if (Tween::Involves(address)) return true;
    return std::any_of(m_parts.begin(), m_parts.end(),
                       [&](const Part& p) { return p.tween->Involves(address); });
}

bool Sequence::InvolvesObject(const GameObject& object) const {
    if (Tween::InvolvesObject(object)) return true;
    return std::any_of(m_parts.begin(), m_parts.end(),
                       [&](const Part& p) { return p.tween->InvolvesObject(object); });
}

void Sequence::VisitKeys(const std::function<void(const TweenKey&)>& visit) const {
    Tween::VisitKeys(visit);
    for (const Part& part : m_parts)
        part.tween->VisitKeys(visit);
}

bool Sequence::LinksGone() const {
    if (Tween::LinksGone()) return true;
    return std::any_of(m_parts.begin(), m_parts.end(), [](const Part& p) { return p.tween->LinksGone(); });
}

void Sequence::Evaluate(float fraction) {
    float now = EaseValue(ease(), fraction) * m_length;
    // Copies: a part's callback may change this sequence (kill it, or more).
    auto parts = m_parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        Tween& tween = *part.tween;
        float local = now - part.start;
        // Parts not reached yet are not started: they read their start values when they begin.
        if (local < 0 && !tween.startedUp()) continue;
        bool atEnd = tween.Goto(std::max(0.0f, local));
        if (!atEnd) {
            m_parts[i].ended = false;
        } else if (!m_parts[i].ended) {
            m_parts[i].ended = true;
            if (tween.m_onComplete) {
                auto callback = tween.m_onComplete;
                callback();
            }
            if (!active()) return;
        }
    }
}

void Sequence::ApplyStart() {
    // Latest first (among equals, last inserted first), so that parts that share a value leave the
    // earliest start value in place.
    std::vector<Part*> order;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
        order.push_back(&*it);
    std::stable_sort(order.begin(), order.end(),
                     [](const Part* a, const Part* b) { return a->start > b->start; });
    for (Part* part : order) {
        if (part->tween->startedUp()) {
            part->tween->ApplyStart();
            part->tween->m_position = 0;
        }
        part->ended = false;
    }
}

} // namespace engine
