#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Vellora::Performance {

// The base of every parameter record a performance is initialised from. Records come from a
// trigger's `Params` text or from code.
class PerformanceParams {
public:
    virtual ~PerformanceParams() = default;

    // The scene objects allowed to set the performance off. Filled in code, never read from text.
    std::vector<engine::Ref<engine::GameObject>> InvokerList;
    bool AllowInterrupt{true};
};

} // namespace Vellora::Performance
