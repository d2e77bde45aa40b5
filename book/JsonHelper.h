#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cuts the raw text of JSON objects out of a larger JSON text by key, without parsing the whole
// text: the key is found with a regular expression, then braces are counted. Every result begins
// with "{" and ends with its matching "}".
//
// The key goes into the pattern as it is, so regular-expression characters in it keep their
// meaning ("ti.le" also finds "title"). Braces inside string values are counted like any other,
// so such a value shifts the result. Unbalanced input gives none; nothing is read past the end.
class JsonHelper {
public:
    JsonHelper() = delete;

    // The first object stored under `handle`, or none.
    static std::optional<std::string> GetJsonObject(std::string_view jsonString, std::string_view handle);
    // Every object stored under `handle`, left to right (nested occurrences included), or none.
    static std::optional<std::vector<std::string>> GetJsonObjects(std::string_view jsonString,
                                                                  std::string_view handle);
    // The objects of the first array stored under `handle`, in order, or none. Anything between
    // the objects that is not an object (commas, white space, strings, numbers) is passed over.
    static std::optional<std::vector<std::string>> GetJsonObjectArray(std::string_view jsonString,
                                                                      std::string_view handle);
};
