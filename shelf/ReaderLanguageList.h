#pragma once

#include "shelf/ReaderLanguage.h"
#include "shelf/ReaderLanguageRecord.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reader languages of the shelf, in the shelf list's order: a language's position is its
// `ReaderLanguage` value, which the preferences keep. Without a list of its own the shelf has the
// built-in two, English (0) and Swahili (1).
class ReaderLanguageList {
public:
    // One mistake of a shelf list's "languages", where it is ("languages[2].direction").
    struct Problem {
        std::string field;
        std::string message;
        bool operator==(const Problem&) const = default;
    };
    struct Read;

    // English and Swahili.
    static ReaderLanguageList BuiltIn();
    // The languages `shelfList` (a shelf list's JSON object) gives under "languages", or the built-in
    // two when it gives none. A list that cannot be read as a whole (not an array, an entry that is
    // no object or has no code or name, past a limit) is refused for the built-in two, so that the
    // stored choice never points at another language; a repeated code or name (the first keeps its
    // books) and a direction that is neither "ltr" nor "rtl" (read as "ltr") leave the rest standing.
    static Read FromShelfList(const nlohmann::json& shelfList);

    const std::vector<ReaderLanguageRecord>& records() const { return m_records; }
    std::size_t size() const { return m_records.size(); }
    // The language at that value, or null when the list has none there.
    const ReaderLanguageRecord* At(ReaderLanguage language) const;
    // The language a level's book names by its name or its code; the first one listed wins.
    std::optional<ReaderLanguage> Find(std::string_view nameOrCode) const;
    // The language's name, or its value as a number when the list has none there.
    std::string NameOf(ReaderLanguage language) const;
    // Every name, for messages: "English or Swahili", "English, Swahili or Amharic".
    std::string Names() const;

private:
    std::vector<ReaderLanguageRecord> m_records;
};

struct ReaderLanguageList::Read {
    ReaderLanguageList list;
    std::vector<Problem> problems;
};
