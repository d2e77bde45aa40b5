#pragma once

#include "book/CustomFieldAttribute.h"
#include "book/ExposeFieldAttribute.h"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Vellora::Performance {
class PerformanceParams;
}

namespace Vellora::BookBuilder {

// One field of a parameter record as the editor sees it: its name, its type, its markers and how
// to read and write it in a record.
class FieldInfo {
public:
    std::string Name;
    std::type_index FieldType{typeid(void)};
    // The field's type is an enumeration declared as a set of bit flags.
    bool IsFlagsEnum{false};
    std::optional<ExposeFieldAttribute> Expose;
    std::optional<CustomFieldAttribute> Custom;
    // Both return or take the field's own type in the std::any; a record of another kind reads
    // as empty and is left unchanged.
    std::function<std::any(const Vellora::Performance::PerformanceParams&)> Get;
    std::function<bool(Vellora::Performance::PerformanceParams&, const std::any&)> Set;
};

} // namespace Vellora::BookBuilder
