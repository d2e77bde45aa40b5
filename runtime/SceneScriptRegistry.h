#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class GSManager;

// Page scene manager types by the name a page's `script` gives. Only GSManager and its subclasses
// can be registered, so a name found here always makes a scene manager. "GSManager" is built in;
// page scripts register themselves once at start-up.
class SceneScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<GSManager>()>;

    static void Register(std::string typeName, Factory factory);
    template <typename T> static void Register(std::string typeName) {
        static_assert(std::is_base_of_v<GSManager, T>, "a page script must derive from GSManager");
        Register(std::move(typeName), [] { return std::unique_ptr<GSManager>(std::make_unique<T>()); });
    }

    static bool Has(std::string_view typeName);
    // A new, unattached scene manager of that type, or null for a name that names none.
    static std::unique_ptr<GSManager> Create(std::string_view typeName);
    static std::vector<std::string> Names();
};
