#pragma once

#include "engine/log/Log.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BookProblem;

// One thing the book checker found, and where: the book (its description's asset name), the page,
// the record as list and index ("triggers[2]") and the key within it ("Params.duration"). Page,
// record and field are none where they do not apply.
struct CheckFinding {
    engine::LogLevel level{engine::LogLevel::Error};
    std::string book;
    std::optional<int> page;
    std::optional<std::string> record;
    std::optional<std::string> field;
    std::string message;

    // A finding at a key path of the book description ("pages[2].triggers[1].Params.duration"),
    // cut into page, record and field: the lists of a page (gameObjects, texts, timestamps,
    // triggers) give the record, the rest is the field.
    static CheckFinding At(engine::LogLevel level, std::string book, std::string_view path,
                           std::string message);
    // What the page loader said about a mistake, with its place.
    static CheckFinding Of(const BookProblem& problem);

    // "error: kiki_en.json, page 2, triggers[1].Params.duration: expected a number"
    std::string Line() const;

    // Whether `others` say this already, at the same key of the same page or at a key below it
    // ("Params" covers "Params.duration"). A finding that names no record stands for the field in
    // any record of the page; one that names no field, for any key of its record; one that names
    // neither is never said by another.
    bool ToldIn(const std::vector<CheckFinding>& others) const;

    bool operator==(const CheckFinding&) const = default;
};

using CheckFindings = std::vector<CheckFinding>;
