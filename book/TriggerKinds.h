#pragma once

#include "book/HighlightParams.h"
#include "book/MoveParams.h"
#include "book/NavigationParams.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "book/SpriteAnimationParams.h"
#include "book/TriggerType.h"

#include <type_traits>
#include <utility>

// The Params of a kind that reads none (TriggerKinds.def).
struct NoParams {};

// Calls visit.template operator()<Params, wiredAs>() for the kind of `type`, when it reads a
// Params record, so that what differs by kind is written once, as a template over the record.
// False (nothing called) for a kind without Params or a value outside the enumeration.
// The name of a Params record in the checks' messages; nullptr for a record no kind reads.
template <typename Params> constexpr const char* TriggerParamsName() {
#define TRIGGER_KIND(name, id, sourceName, P, wiring, paramsName)                                            \
    if constexpr (std::is_same_v<Params, P>)                                                                 \
        return paramsName;                                                                                   \
    else
#include "book/TriggerKinds.def"
#undef TRIGGER_KIND
    return nullptr;
}

template <typename Visit> bool VisitTriggerParams(TriggerType type, Visit&& visit) {
    switch (type) {
#define TRIGGER_KIND(name, id, sourceName, Params, wiring, paramsName)                                       \
    case TriggerType::name:                                                                                  \
        if constexpr (std::is_same_v<Params, NoParams>) {                                                    \
            return false;                                                                                    \
        } else {                                                                                             \
            std::forward<Visit>(visit).template operator()<Params, WiredAs::wiring>();                       \
            return true;                                                                                     \
        }
#include "book/TriggerKinds.def"
#undef TRIGGER_KIND
    }
    return false;
}
