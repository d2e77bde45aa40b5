#pragma once

#include "book/TriggerType.h"
#include "tools/book-check/CheckFinding.h"

#include <nlohmann/json.hpp>
#include <string>

// Walks a book description's JSON tree the way the reader's mapper reads it (RecordFields): every
// value of the wrong kind is an error (the mapper refuses the whole text for it), every key the
// reader passes over is a warning, with a suggestion when only its case is wrong. Keys the format
// keeps for the authoring editor (in memory only) are no finding.
class BookKeyCheck {
public:
    BookKeyCheck() = delete;

    static void CheckBook(const nlohmann::json& document, const std::string& book, CheckFindings& out);
    // A trigger's Params object as the parameter record of `type`; `path` is the trigger's key path
    // followed by ".Params". Types that read no Params have no record: nothing is checked.
    static void CheckParams(TriggerType type, const nlohmann::json& params, const std::string& book,
                            const std::string& path, CheckFindings& out);
};
