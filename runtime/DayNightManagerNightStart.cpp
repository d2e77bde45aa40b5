/*
 * Configures DayNightScript for a page that opens at night, with its own word lists and press
 * filter.
 */
#include "runtime/DayNightManagerNightStart.h"

DayNightManagerNightStart::DayNightManagerNightStart()
    : DayNightScript(false,
                     {"sun", "day", "cloud", "clouds", "shines", "shining", "big", "andro", "Rahona",
                      "lehibe.", "masoandro", "Masoandro", "Mibaliaka", "masoandro.", "atoandro", "rahona",
                      "brilha."},
                     {"star", "stars", "night", "sparkling", "sparkles", "small", "moon", "alina!", "alina.",
                      "Kintana", "kintana", "Mamiratra", "mamiratra", "pequena", "pisca.", "piscar."}) {}

// Each name is refused in the scenery opposite to its own, so one of the two is refused at any
// time.
bool DayNightManagerNightStart::IsPressIgnored(const std::string& i_strName) const {
    return (i_strName == "night_lines" && IsDay()) || (i_strName == "day_sun_corona" && !IsDay());
}
