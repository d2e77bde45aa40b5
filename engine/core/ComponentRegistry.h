#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Component types by name, so that data (object templates, book descriptions) can name them.
// Registrations are process-wide, like the types themselves.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string typeName, Factory factory);
    template <typename T> static void Register(std::string typeName) {
        Register(std::move(typeName), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }

    static bool Has(std::string_view typeName);
    // A new, unattached component of that type, or null when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view typeName);
    // Creates and attaches; null when the name is unknown.
    static Component* Add(GameObject& object, std::string_view typeName);
    static std::vector<std::string> Names();

    // Optional per type: fills a component's fields from its entry in data (an object template's
    // {"type": "...", ...}). Types without one ignore the fields. A hook may throw on bad values.
    using Configurer = std::function<void(Component&, const nlohmann::json&)>;
    static void SetConfigurer(std::string typeName, Configurer configurer);
    // Runs the hook of the component's registered type, if any.
    static void Configure(Component& component, const nlohmann::json& fields);
};

} // namespace engine
