#pragma once

// One fuzz target per file of fuzz/targets, written as
//
//     PICTUREBOOK_FUZZ_TARGET(Bundle) { ... use data, size ...; return 0; }
//
// The body is a function registered under its name: a libFuzzer program links one target and
// FuzzMain.cpp, which hands it every input; the regression replay of the tests links them all and
// feeds the kept inputs to the very same code.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, TargetFunction>& Targets() {
    static std::map<std::string, TargetFunction> targets;
    return targets;
}

inline bool Register(const char* name, TargetFunction function) {
    Targets()[name] = function;
    return true;
}

} // namespace fuzz

#define PICTUREBOOK_FUZZ_TARGET(name)                                                                        \
    static int FuzzTarget##name(const std::uint8_t* data, std::size_t size);                                 \
    [[maybe_unused]] static const bool kRegistered##name = ::fuzz::Register(#name, FuzzTarget##name);        \
    static int FuzzTarget##name(const std::uint8_t* data, std::size_t size)
