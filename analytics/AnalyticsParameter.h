#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One named parameter of an analytics event, in one of the three value kinds the service takes.
class AnalyticsParameter {
public:
    enum class Kind { String, Integer, Double };
    using Value = std::variant<std::string, std::int64_t, double>;

    AnalyticsParameter() = default;
    AnalyticsParameter(std::string name, Value value) : name(std::move(name)), value(std::move(value)) {}

    // Converts a value by its run-time type: 16-, 32- and 64-bit signed integers become integers,
    // floats and doubles become doubles, texts become strings. Any other type, or no value, gives
    // none.
    static std::optional<AnalyticsParameter> FromValue(std::string name, const std::any& value);

    Kind kind() const { return static_cast<Kind>(value.index()); }
    // "string", "int" or "double", as written by the event sinks.
    static std::string_view KindName(Kind kind);
    // The kind of a KindName, or none.
    static std::optional<Kind> KindFromName(std::string_view name);

    bool operator==(const AnalyticsParameter&) const = default;

    std::string name;
    Value value;
};
