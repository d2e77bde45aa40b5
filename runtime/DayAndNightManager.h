#pragma once

#include "runtime/DayNightScript.h"

// A day/night page that starts by day. Its word lists hold the Malagasy and Portuguese words of
// the books it was made for, kept as stored: entries with capitals or punctuation never match a
// normalised word, and the duplicates are harmless.
class DayAndNightManager : public DayNightScript {
public:
    DayAndNightManager();

protected:
    // "night_lines" always; "day_sun_corona" while it is night.
    bool IsPressIgnored(const std::string& i_strName) const override;
};
