// An input script: parsed, or refused with its line and reason.
#include "app/InputScript.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>

PICTUREBOOK_FUZZ_TARGET(InputScript) {
    fuzz::Quiet();
    std::string error;
    auto script = InputScript::Parse(fuzz::TextOf(data, size), error);
    if (!script && error.empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
