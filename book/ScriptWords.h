#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PageClass;
class StoryBookJson;

// The word lists a page script reads, given by a page or by the whole book (`scriptWords`), so
// that an edition in any language can switch its scenery on its own words. A list that neither
// gives leaves the script's own.
class ScriptWords {
public:
    // The words that switch a day-and-night page to day, and to night.
    std::optional<std::vector<std::string>> day;
    std::optional<std::vector<std::string>> night;

    // The list named by `member` that the page gives, else the book's; none when neither has it.
    static const std::vector<std::string>* Find(const StoryBookJson* i_rcBook, const PageClass* i_rcPage,
                                                std::optional<std::vector<std::string>> ScriptWords::*member);
};
