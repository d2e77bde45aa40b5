/*
 * Subtracts two readings of DateTime::Now, so a clock change in between shifts the result.
 */
#include "analytics/DateTimeTimer.h"

DateTimeTimer& DateTimeTimer::Start() {
    m_startTimeValue = engine::DateTime::Now();
    return *this;
}

engine::TimeSpan DateTimeTimer::GetElapsedTime() const {
    return engine::DateTime::Now() - m_startTimeValue;
}
