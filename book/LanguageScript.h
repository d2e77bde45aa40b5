#pragma once

#include <optional>
#include <string>
#include <string_view>

// The writing of a book's language (its `language`, a code such as "ar" or "sw-KE", or one of the
// built-in reader language names): the script its words are shaped in, an ISO 15924 tag such as
// "Arab", and whether its lines run from the right. A language not in the table gives no script,
// which leaves the shaper to tell it from the text, and runs from the left.
class LanguageScript {
public:
    std::string script;
    bool rightToLeft{false};

    static LanguageScript Of(const std::optional<std::string>& i_strLanguage);
};
