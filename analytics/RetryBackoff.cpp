/*
 * Doubles a ceiling for each earlier call since the last reset, caps it, and draws the wait at
 * random from its upper half.
 */
#include "analytics/RetryBackoff.h"

#include <algorithm>

RetryBackoff::RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : m_first(first), m_longest(std::max(first, longest)), m_random(std::random_device{}()) {}

std::chrono::milliseconds RetryBackoff::Next() {
    double ceiling = static_cast<double>(m_first.count());
    // With first 1000 and longest 5000, the ceilings run 1000, 2000, 4000, 5000; stopping at the
    // cap keeps long failure runs from doubling further.
    for (int i = 0; i < m_failures && ceiling < static_cast<double>(m_longest.count()); ++i)
        ceiling *= 2;
    ceiling = std::min(ceiling, static_cast<double>(m_longest.count()));
    ++m_failures;
    std::uniform_real_distribution<double> jitter(ceiling / 2, ceiling);
    return std::chrono::milliseconds(static_cast<long long>(jitter(m_random)));
}
