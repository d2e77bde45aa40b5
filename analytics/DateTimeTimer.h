#pragma once

#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

// A stopwatch on the local wall clock.
class DateTimeTimer {
public:
    // Sets the start to now; returns this timer so that it chains after construction.
    DateTimeTimer& Start();
    engine::DateTime GetStartTime() const { return m_startTimeValue; }
    // Now minus the start; measured from the zero date-time when the timer was never started.
    engine::TimeSpan GetElapsedTime() const;

private:
    engine::DateTime m_startTimeValue;
};
