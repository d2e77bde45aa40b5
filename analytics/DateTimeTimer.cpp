#include "analytics/DateTimeTimer.h"

DateTimeTimer& DateTimeTimer::Start() {
    m_startTimeValue = DateTime::Now();
    return *this;
}

TimeSpan DateTimeTimer::GetElapsedTime() const {
    return DateTime::Now() - m_startTimeValue;
}
