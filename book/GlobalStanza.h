#pragma once

#include <optional>
#include <string>

// Part of the format only; no other record refers to it.
class GlobalStanza {
public:
    int id{0};
    std::optional<std::string> text;
};
