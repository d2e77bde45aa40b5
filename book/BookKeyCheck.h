#pragma once

#include "book/TriggerType.h"
#include "engine/log/Log.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Walks a book description's JSON tree the way the reader's mapper reads it (RecordFields): every
// value of the wrong kind is an error (the mapper refuses the whole text for it), every key the
// reader passes over is a warning, with a suggestion when only its case is wrong. Keys the format
// keeps for the authoring editor (in memory only) are no finding.
class BookKeyCheck {
public:
    // One key the reader would refuse or pass over, at its key path ("pages[2].gameObjects[0].posx").
    struct Finding {
        engine::LogLevel level;
        std::string path;
        std::string message;
    };

    BookKeyCheck() = delete;

    static std::vector<Finding> CheckBook(const nlohmann::json& document);
    // Entry `index` of a book's pages, with the paths and words CheckBook gives it.
    static std::vector<Finding> CheckPage(const nlohmann::json& page, std::size_t index);
    // A trigger's Params object as the parameter record of `type`; `path` prefixes every finding's
    // path (the trigger's key path followed by ".Params"). Types that read no Params have no record:
    // nothing is checked.
    static std::vector<Finding> CheckParams(TriggerType type, const nlohmann::json& params,
                                            const std::string& path);
};
