// An input script: parsed, or refused with its line and reason.
#include "app/InputScript.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>

PICTUREBOOK_FUZZ_TARGET(InputScript) {
    fuzz::Quiet();
    auto script = InputScript::Parse(fuzz::TextOf(data, size));
    if (!script && script.error().empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
