#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Floating-point numbers as text and back, free of the locale and the same on every platform.
// Where the standard library has floating-point <charconv> these are std::to_chars and
// std::from_chars; where it has not (Emscripten's libc++ 13), the C library does the same work.

// The shortest text that reads back as the same value, as std::to_chars writes it: "0.1", "100",
// "1e+20", "1e-05"; "inf", "-inf", "nan".
std::string ShortestText(double value);
std::string ShortestText(float value);

// The whole of `text` as a decimal number, as std::from_chars reads it (no leading space or plus
// sign); nullopt when any of it is not part of the number or the number is out of range.
std::optional<double> ReadNumber(std::string_view text);

// The same written with the C library only; the functions above use them where <charconv> lacks
// floating point.
std::string ShortestTextByPrintf(double value);
std::string ShortestTextByPrintf(float value);
std::optional<double> ReadNumberByStrtod(std::string_view text);

} // namespace engine
