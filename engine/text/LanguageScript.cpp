#include "engine/text/LanguageScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

struct Written {
    std::string_view language;
    std::string_view script;
};

// The usual script of a language, by its ISO 639 code. Languages written in more than one script
// take the one most readers of that language use; a tag's script subtag says otherwise.
constexpr std::array kLanguages{
    // Latin
    Written{"af", "Latn"},
    Written{"ak", "Latn"},
    Written{"ca", "Latn"},
    Written{"cs", "Latn"},
    Written{"cy", "Latn"},
    Written{"da", "Latn"},
    Written{"de", "Latn"},
    Written{"ee", "Latn"},
    Written{"en", "Latn"},
    Written{"es", "Latn"},
    Written{"et", "Latn"},
    Written{"eu", "Latn"},
    Written{"ff", "Latn"},
    Written{"fi", "Latn"},
    Written{"fil", "Latn"},
    Written{"fr", "Latn"},
    Written{"ga", "Latn"},
    Written{"gl", "Latn"},
    Written{"ha", "Latn"},
    Written{"hr", "Latn"},
    Written{"hu", "Latn"},
    Written{"id", "Latn"},
    Written{"ig", "Latn"},
    Written{"is", "Latn"},
    Written{"it", "Latn"},
    Written{"ki", "Latn"},
    Written{"kg", "Latn"},
    Written{"lg", "Latn"},
    Written{"ln", "Latn"},
    Written{"lt", "Latn"},
    Written{"lv", "Latn"},
    Written{"mg", "Latn"},
    Written{"ms", "Latn"},
    Written{"mt", "Latn"},
    Written{"nl", "Latn"},
    Written{"no", "Latn"},
    Written{"nb", "Latn"},
    Written{"ny", "Latn"},
    Written{"om", "Latn"},
    Written{"pl", "Latn"},
    Written{"pt", "Latn"},
    Written{"ro", "Latn"},
    Written{"rn", "Latn"},
    Written{"rw", "Latn"},
    Written{"sk", "Latn"},
    Written{"sl", "Latn"},
    Written{"sn", "Latn"},
    Written{"so", "Latn"},
    Written{"sq", "Latn"},
    Written{"st", "Latn"},
    Written{"sv", "Latn"},
    Written{"sw", "Latn"},
    Written{"tl", "Latn"},
    Written{"tn", "Latn"},
    Written{"tr", "Latn"},
    Written{"ts", "Latn"},
    Written{"tw", "Latn"},
    Written{"vi", "Latn"},
    Written{"wo", "Latn"},
    Written{"xh", "Latn"},
    Written{"yo", "Latn"},
    Written{"zu", "Latn"},
    Written{"bs", "Latn"},
    Written{"az", "Latn"},
    Written{"uz", "Latn"},
    Written{"qu", "Latn"},
    Written{"gn", "Latn"},
    Written{"ht", "Latn"},
    // Arabic, Hebrew and the other scripts written from the right
    Written{"ar", "Arab"},
    Written{"fa", "Arab"},
    Written{"ur", "Arab"},
    Written{"ps", "Arab"},
    Written{"sd", "Arab"},
    Written{"ug", "Arab"},
    Written{"ckb", "Arab"},
    Written{"he", "Hebr"},
    Written{"yi", "Hebr"},
    Written{"dv", "Thaa"},
    Written{"syr", "Syrc"},
    Written{"nqo", "Nkoo"},
    // Ethiopic
    Written{"am", "Ethi"},
    Written{"ti", "Ethi"},
    Written{"gez", "Ethi"},
    // Indic
    Written{"hi", "Deva"},
    Written{"mr", "Deva"},
    Written{"ne", "Deva"},
    Written{"sa", "Deva"},
    Written{"mai", "Deva"},
    Written{"bho", "Deva"},
    Written{"bn", "Beng"},
    Written{"as", "Beng"},
    Written{"pa", "Guru"},
    Written{"gu", "Gujr"},
    Written{"or", "Orya"},
    Written{"ta", "Taml"},
    Written{"te", "Telu"},
    Written{"kn", "Knda"},
    Written{"ml", "Mlym"},
    Written{"si", "Sinh"},
    // South-east and east Asian
    Written{"th", "Thai"},
    Written{"lo", "Laoo"},
    Written{"my", "Mymr"},
    Written{"km", "Khmr"},
    Written{"bo", "Tibt"},
    Written{"zh", "Hani"},
    Written{"ja", "Jpan"},
    Written{"ko", "Kore"},
    // Others
    Written{"el", "Grek"},
    Written{"hy", "Armn"},
    Written{"ka", "Geor"},
    Written{"ru", "Cyrl"},
    Written{"uk", "Cyrl"},
    Written{"be", "Cyrl"},
    Written{"bg", "Cyrl"},
    Written{"mk", "Cyrl"},
    Written{"sr", "Cyrl"},
    Written{"kk", "Cyrl"},
    Written{"ky", "Cyrl"},
    Written{"mn", "Cyrl"},
    Written{"tg", "Cyrl"},
    Written{"tt", "Cyrl"},
    Written{"iu", "Cans"},
    Written{"chr", "Cher"},
};

// Scripts whose lines run from the right.
constexpr std::array<std::string_view, 8> kRightToLeft{"Arab", "Hebr", "Thaa", "Syrc",
                                                       "Nkoo", "Adlm", "Samr", "Mand"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

} // namespace

std::optional<LanguageScript> ScriptOfLanguage(std::string_view languageTag) {
    const auto subtag = [&](std::size_t& at) {
        const std::size_t end = std::min(languageTag.find_first_of("-_", at), languageTag.size());
        const std::string_view part = languageTag.substr(at, end - at);
        at = end + 1;
        return part;
    };
    std::size_t at = 0;
    const std::string language = Lower(subtag(at));
    std::string_view script;
    for (const Written& known : kLanguages)
        if (known.language == language) script = known.script;
    // A script subtag ("sr-Latn", "pa-Arab") is four letters and follows the language.
    while (at <= languageTag.size()) {
        const std::string_view part = subtag(at);
        if (part.size() != 4 || !IsLetters(part)) continue;
        const std::string asked = Lower(part);
        for (const Written& known : kLanguages)
            if (Lower(known.script) == asked) script = known.script;
        for (std::string_view rtl : kRightToLeft)
            if (Lower(rtl) == asked) script = rtl;
        if (Lower(script) != asked) return std::nullopt;
        break;
    }
    if (script.empty()) return std::nullopt;
    const bool fromTheRight =
        std::find(kRightToLeft.begin(), kRightToLeft.end(), script) != kRightToLeft.end();
    return LanguageScript{script, fromTheRight ? TextDirection::RightToLeft : TextDirection::LeftToRight};
}

} // namespace engine
