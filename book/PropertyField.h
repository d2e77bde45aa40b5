#pragma once

#include "book/FieldInfo.h"

#include <any>
#include <memory>

namespace Vellora::Performance {
class PerformanceParams;
}

namespace Vellora::BookBuilder {

// Pairs a parameter record with the description of one of its fields, for the editor.
class PropertyField {
public:
    PropertyField() = default;
    PropertyField(std::shared_ptr<Vellora::Performance::PerformanceParams> instance,
                  std::shared_ptr<const FieldInfo> info);

    // The field's value in the record; empty when either member is empty.
    std::any GetValue() const;
    // Stores `value` into the record. False when a member is empty or the value has another type.
    bool SetValue(const std::any& value);
    // True when the field's type is an enumeration declared as a set of bit flags.
    bool HasFlag() const;

    std::shared_ptr<Vellora::Performance::PerformanceParams> m_Instance;
    std::shared_ptr<const FieldInfo> m_Info;
};

} // namespace Vellora::BookBuilder
