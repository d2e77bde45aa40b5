/*
 * Turns floating-point numbers into shortest round-trip text and back, through <charconv> where
 * the feature macro is defined and through the C library otherwise. The fallback writer raises the
 * precision until the text reads back as the same value, then lays the digits out in fixed or
 * scientific form. The fallback reader first screens out forms that strtod takes and
 * std::from_chars does not. Both fallbacks are compiled in either case.
 */
#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Both forms std::to_chars may choose, from the shortest digits that read back as the value:
// fixed ("0.001", "1200") or scientific ("1e-05", "1.2e+20"), whichever is shorter, fixed on a tie.
template <typename Number>
std::string ShortestFromDigits(Number value, int maxDigits, Number (*read)(const char*, char**)) {
    // A NaN never equals itself, so the search below could not match it. Zero needs signbit,
    // because -0 compares equal to 0.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char printed[400]; // room for the largest double written out in full
    for (int digits = 1; digits <= maxDigits; ++digits) {
        // The precision counts digits after the point, hence one less than the significant digits.
        // Reading back in the value's own type matters: 0.1f stops at "1e-01", though as a double
        // it needs more digits.
        std::snprintf(printed, sizeof printed, "%.*e", digits - 1, static_cast<double>(value));
        if (read(printed, nullptr) == value) break;
    }
    // printed is [-]d[.ddd]e(+|-)xx
    std::string_view text(printed);
    std::string sign = text.front() == '-' ? "-" : "";
    if (!sign.empty()) text.remove_prefix(1);
    std::size_t e = text.find('e');
    std::string digits;
    // Drops the point: "1.25e+02" gives digits "125" with exponent 2.
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string scientific = sign + digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    std::string exponentDigits = std::to_string(std::abs(exponent));
    // The exponent has at least two digits: 5 becomes "05", while 100 stays as it is.
    if (exponentDigits.size() < 2) exponentDigits.insert(0, "0");
    scientific += std::string(exponent < 0 ? "e-" : "e+") + exponentDigits;

    std::string fixed = sign;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        // 0.00125 has digits "125" and exponent -3, so two zeros go between the point and the
        // digits.
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number is written with all its digits, exactly: 1.2345678901234568e20 is
        // "123456789012345683968", not padded with zeros.
        std::snprintf(printed, sizeof printed, "%.0f", std::fabs(static_cast<double>(value)));
        fixed += printed;
    } else {
        // More digits than whole places remain here, so the fraction is not empty: "125" with
        // exponent 1 splits into "12" and "5".
        const auto whole = static_cast<std::size_t>(exponent + 1);
        fixed += digits.substr(0, whole) + "." + digits.substr(whole);
    }
    // 100000 takes six characters against five for "1e+05", so scientific wins; 0.001 ties with
    // "1e-03" at five and stays fixed.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

float ReadFloat(const char* text, char** end) {
    return std::strtof(text, end);
}
double ReadDouble(const char* text, char** end) {
    return std::strtod(text, end);
}

} // namespace

std::string ShortestTextByPrintf(double value) {
    // 17 significant digits are enough to round-trip any double, as 9 are for a float, so the last
    // try succeeds if no shorter one did.
    return ShortestFromDigits(value, 17, ReadDouble);
}
std::string ShortestTextByPrintf(float value) {
    return ShortestFromDigits(value, 9, ReadFloat);
}

std::optional<double> ReadNumberByStrtod(std::string_view text) {
    std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
    // Rejects empty text and a lone minus sign.
    if (at >= text.size()) return std::nullopt;
    // strtod also takes leading space, a plus sign and hexadecimal; std::from_chars takes none.
    const auto first = static_cast<unsigned char>(text[at]);
    // The letters i and n let "inf" and "nan" through in either case; strtod judges the rest.
    if (!std::isdigit(first) && first != '.' && std::tolower(first) != 'i' && std::tolower(first) != 'n')
        return std::nullopt;
    if (first == '0' && at + 1 < text.size() && std::tolower(static_cast<unsigned char>(text[at + 1])) == 'x')
        return std::nullopt;
    // strtod needs a terminating null, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    // The end test refuses trailing text, as in "1.5abc". errno was cleared first because strtod
    // does not reset it on success.
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return value;
}

#if defined(__cpp_lib_to_chars)

namespace {

template <typename Number> std::string ToChars(Number value) {
    // The shortest form of a double takes at most 24 characters, so the result's error code need
    // not be checked.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string ShortestText(double value) {
    return ToChars(value);
}
std::string ShortestText(float value) {
    return ToChars(value);
}
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

#else

std::string ShortestText(double value) {
    return ShortestTextByPrintf(value);
}
std::string ShortestText(float value) {
    return ShortestTextByPrintf(value);
}
std::optional<double> ReadNumber(std::string_view text) {
    return ReadNumberByStrtod(text);
}

#endif

} // namespace engine
