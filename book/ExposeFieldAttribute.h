#pragma once

#include <optional>
#include <string>

namespace Vellora::BookBuilder {

// Marks a parameter-record field that the book-building editor shows. The reader never reads it.
class ExposeFieldAttribute {
public:
    // An optional label for the editor; nothing in this program sets one.
    std::optional<std::string> InspectorLabel;
};

} // namespace Vellora::BookBuilder
