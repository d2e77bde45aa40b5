#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace Vellora::Performance {

// A completion step of the registry's cancel operations: gets the registry's actor, returns the
// operation's result.
using Callback = std::function<bool(engine::GameObject*)>;

} // namespace Vellora::Performance
