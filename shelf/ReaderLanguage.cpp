/*
 * Turns a language value into text, falling back to its number.
 */
#include "shelf/ReaderLanguage.h"

std::string ReaderLanguageName(ReaderLanguage language) {
    switch (language) {
    case ReaderLanguage::English:
        return "English";
    case ReaderLanguage::Swahili:
        return "Swahili";
    }
    // Reached by an integer cast to the enum, such as 7, which gives "7".
    return std::to_string(static_cast<std::int32_t>(language));
}
