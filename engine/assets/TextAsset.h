#pragma once

#include <string>
#include <utility>

namespace engine {

// A UTF-8 text from a bundle's text/ folder. Its name keeps the file's extension ("book1.json").
class TextAsset {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string text) : name(std::move(name)), text(std::move(text)) {}

    std::string name;
    std::string text;
};

} // namespace engine
