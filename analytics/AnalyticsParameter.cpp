/*
 * Maps C++ values onto the three kinds a parameter can hold, and the kinds to and from their
 * names.
 */
#include "analytics/AnalyticsParameter.h"

std::optional<AnalyticsParameter> AnalyticsParameter::FromValue(std::string name, const std::any& value) {
    // An empty std::any reports typeid(void), which no test below matches, so it ends in none.
    const std::type_info& type = value.type();
    if (type == typeid(std::int16_t))
        return AnalyticsParameter(std::move(name), std::int64_t{std::any_cast<std::int16_t>(value)});
    if (type == typeid(std::int32_t))
        return AnalyticsParameter(std::move(name), std::int64_t{std::any_cast<std::int32_t>(value)});
    if (type == typeid(std::int64_t))
        return AnalyticsParameter(std::move(name), std::any_cast<std::int64_t>(value));
    // Where std::int64_t is long, long long is a type of its own and the test above misses it.
    if (type == typeid(long long))
        return AnalyticsParameter(std::move(name),
                                  static_cast<std::int64_t>(std::any_cast<long long>(value)));
    if (type == typeid(float))
        return AnalyticsParameter(std::move(name), double{std::any_cast<float>(value)});
    if (type == typeid(double)) return AnalyticsParameter(std::move(name), std::any_cast<double>(value));
    if (type == typeid(std::string))
        return AnalyticsParameter(std::move(name), std::any_cast<std::string>(value));
    if (type == typeid(std::string_view))
        return AnalyticsParameter(std::move(name), std::string(std::any_cast<std::string_view>(value)));
    // A string literal stored in a std::any arrives as const char*; a null pointer falls through
    // to none.
    if (type == typeid(const char*)) {
        const char* text = std::any_cast<const char*>(value);
        if (text) return AnalyticsParameter(std::move(name), std::string(text));
    }
    return std::nullopt;
}

std::string_view AnalyticsParameter::KindName(Kind kind) {
    switch (kind) {
    case Kind::String:
        return "string";
    case Kind::Integer:
        return "int";
    case Kind::Double:
        return "double";
    }
    // Reached only by a number cast to Kind that is no enumerator.
    return "string";
}

// Exact, case-sensitive match: "int" gives Integer, while "Int" or "integer" gives none.
std::optional<AnalyticsParameter::Kind> AnalyticsParameter::KindFromName(std::string_view name) {
    if (name == "string") return Kind::String;
    if (name == "int") return Kind::Integer;
    if (name == "double") return Kind::Double;
    return std::nullopt;
}
