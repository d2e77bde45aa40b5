#pragma once

#include "analytics/DateTime.h"
#include "analytics/TimeSpan.h"

// A stopwatch on the local wall clock.
class DateTimeTimer {
public:
    // Sets the start to now; returns this timer so that it chains after construction.
    DateTimeTimer& Start();
    DateTime GetStartTime() const { return m_startTimeValue; }
    // Now minus the start; measured from the zero date-time when the timer was never started.
    TimeSpan GetElapsedTime() const;

private:
    DateTime m_startTimeValue;
};
