#pragma once

// One fuzz target per file of fuzz/targets, written as
//
//     PICTUREBOOK_FUZZ_TARGET(Bundle) { ... use data, size ...; return 0; }
//
// Built for libFuzzer (PICTUREBOOK_LIBFUZZER), the body is the program's LLVMFuzzerTestOneInput.
// Built into the ordinary test suite, it is a function registered under its name, so that the
// regression replay feeds the kept inputs to the very same code.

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

#ifdef PICTUREBOOK_LIBFUZZER
#define PICTUREBOOK_FUZZ_TARGET(name)                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define PICTUREBOOK_FUZZ_TARGET(name)                                                                        \
    static int FuzzTarget##name(const std::uint8_t* data, std::size_t size);                                 \
    [[maybe_unused]] static const bool kRegistered##name = ::fuzz::Register(#name, FuzzTarget##name);        \
    static int FuzzTarget##name(const std::uint8_t* data, std::size_t size)
#endif
