#include "book/PropertyField.h"

#include "book/PerformanceParams.h"

#include <utility>

namespace Vellora::BookBuilder {

PropertyField::PropertyField(std::shared_ptr<Vellora::Performance::PerformanceParams> instance,
                             std::shared_ptr<const FieldInfo> info)
    : m_Instance(std::move(instance)), m_Info(std::move(info)) {}

std::any PropertyField::GetValue() const {
    if (!m_Instance || !m_Info || !m_Info->Get) return {};
    return m_Info->Get(*m_Instance);
}

bool PropertyField::SetValue(const std::any& value) {
    if (!m_Instance || !m_Info || !m_Info->Set) return false;
    return m_Info->Set(*m_Instance, value);
}

// Needs the description only, so it answers without a record too.
bool PropertyField::HasFlag() const {
    return m_Info && m_Info->IsFlagsEnum;
}

} // namespace Vellora::BookBuilder
