#include "book/LanguageScript.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct Entry {
    std::string_view language;
    std::string_view script;
    bool rightToLeft;
};

// The languages of literacy programmes whose script differs from Latin, by ISO 639 code.
constexpr std::array kLanguages{
    Entry{"ar", "Arab", true},       Entry{"fa", "Arab", true},       Entry{"ur", "Arab", true},
    Entry{"ps", "Arab", true},       Entry{"sd", "Arab", true},       Entry{"ug", "Arab", true},
    Entry{"ckb", "Arab", true},      Entry{"he", "Hebr", true},       Entry{"yi", "Hebr", true},
    Entry{"dv", "Thaa", true},       Entry{"syr", "Syrc", true},      Entry{"nqo", "Nkoo", true},
    Entry{"am", "Ethi", false},      Entry{"ti", "Ethi", false},      Entry{"hi", "Deva", false},
    Entry{"mr", "Deva", false},      Entry{"ne", "Deva", false},      Entry{"sa", "Deva", false},
    Entry{"bn", "Beng", false},      Entry{"as", "Beng", false},      Entry{"pa", "Guru", false},
    Entry{"gu", "Gujr", false},      Entry{"or", "Orya", false},      Entry{"ta", "Taml", false},
    Entry{"te", "Telu", false},      Entry{"kn", "Knda", false},      Entry{"ml", "Mlym", false},
    Entry{"si", "Sinh", false},      Entry{"th", "Thai", false},      Entry{"lo", "Laoo", false},
    Entry{"km", "Khmr", false},      Entry{"my", "Mymr", false},      Entry{"ka", "Geor", false},
    Entry{"hy", "Armn", false},      Entry{"el", "Grek", false},      Entry{"ru", "Cyrl", false},
    Entry{"uk", "Cyrl", false},      Entry{"bg", "Cyrl", false},      Entry{"sr", "Cyrl", false},
    Entry{"mn", "Cyrl", false},      Entry{"zh", "Hani", false},      Entry{"ja", "Jpan", false},
    Entry{"ko", "Kore", false},      Entry{"en", "Latn", false},      Entry{"sw", "Latn", false},
    Entry{"english", "Latn", false}, Entry{"swahili", "Latn", false},
};

} // namespace

LanguageScript LanguageScript::Of(const std::optional<std::string>& i_strLanguage) {
    if (!i_strLanguage) return {};
    // "ar-EG", "ar_EG" and "AR" are all Arabic.
    std::string code = i_strLanguage->substr(0, i_strLanguage->find_first_of("-_"));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Entry& entry : kLanguages)
        if (entry.language == code) return {std::string(entry.script), entry.rightToLeft};
    return {};
}
