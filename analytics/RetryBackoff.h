#pragma once

#include <chrono>
#include <random>

// Exponential backoff with jitter: after n failures in a row the wait is drawn between half and
// all of first·2ⁿ (at most `longest`), so that tablets that failed together do not retry together.
class RetryBackoff {
public:
    RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // The wait before the next try.
    std::chrono::milliseconds Next();
    // After a success the waits start again from `first`.
    void Reset() { m_failures = 0; }

private:
    std::chrono::milliseconds m_first;
    std::chrono::milliseconds m_longest;
    int m_failures = 0;
    std::mt19937 m_random;
};
