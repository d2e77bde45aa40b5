#pragma once

#include <typeindex>
#include <typeinfo>

namespace Vellora::BookBuilder {

// Marks a field whose value the editor picks from assets of `CustomFieldType`; the text keeps
// only the chosen asset's name.
class CustomFieldAttribute {
public:
    std::type_index CustomFieldType{typeid(void)};
};

} // namespace Vellora::BookBuilder
