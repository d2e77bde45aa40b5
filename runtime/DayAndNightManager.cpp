/*
 * Gives DayNightScript its day start, its word lists and its filter for presses; the sorting,
 * matching and fading all happen in that base.
 */
#include "runtime/DayAndNightManager.h"

DayAndNightManager::DayAndNightManager()
    : DayNightScript(
          true,
          {"andro", "Rahona", "lehibe.", "lehibe", "masoandro", "Masoandro", "Mibaliaka", "masoandro",
           "atoandro", "rahona", "brilha"},
          {"Kintana", "kintana", "alina", "alina", "Mamiratra", "mamiratra", "pequena", "pisca", "piscar"}) {}

bool DayAndNightManager::IsPressIgnored(const std::string& i_strName) const {
    return i_strName == "night_lines" || (i_strName == "day_sun_corona" && !IsDay());
}
