// The entry point of a libFuzzer program: every input goes to the one target linked beside this file.
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::TargetFunction target = [] {
        if (fuzz::Targets().size() != 1) {
            std::fprintf(stderr, "a fuzz program links exactly one target, not %zu\n",
                         fuzz::Targets().size());
            std::abort();
        }
        return fuzz::Targets().begin()->second;
    }();
    return target(data, size);
}
