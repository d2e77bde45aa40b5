#pragma once

#include "runtime/DayNightScript.h"

// A day/night page that starts by night, with the transition group already darkened. Its word
// lists add English words to the Malagasy and Portuguese ones, kept as stored: entries with
// capitals or punctuation never match a normalised word.
class DayNightManagerNightStart : public DayNightScript {
public:
    DayNightManagerNightStart();

protected:
    // "night_lines" while it is day; "day_sun_corona" while it is night.
    bool IsPressIgnored(const std::string& i_strName) const override;
};
