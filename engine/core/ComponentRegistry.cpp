/*
 * Creates components from their type names and fills them from JSON. Factories and configurers sit
 * in two separate tables under the same names, so a type can have one without the other. Create
 * stamps the name on the new component, and Configure later finds the configurer by that stamp.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <map>

namespace engine {

namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    // Built on the first call, so registering from another file's static initialiser works
    // whatever the initialisation order.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

std::map<std::string, ComponentRegistry::Configurer, std::less<>>& Configurers() {
    static std::map<std::string, ComponentRegistry::Configurer, std::less<>> configurers;
    return configurers;
}

} // namespace

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    Factories()[std::move(typeName)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view typeName) {
    return Factories().find(typeName) != Factories().end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto it = Factories().find(typeName);
    if (it == Factories().end()) return nullptr;
    auto component = it->second();
    // A factory may return null, which is passed on to the caller.
    if (component) component->m_typeName = it->first;
    return component;
}

Component* ComponentRegistry::Add(GameObject& object, std::string_view typeName) {
    auto component = Create(typeName);
    // The type name is already set when the object receives the component.
    return component ? &object.AddComponent(std::move(component)) : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories())
        names.push_back(name);
    // Sorted by name, as the map iterates in key order.
    return names;
}

void ComponentRegistry::SetConfigurer(std::string typeName, Configurer configurer) {
    Configurers()[std::move(typeName)] = std::move(configurer);
}

void ComponentRegistry::Configure(Component& component, const nlohmann::json& fields) {
    auto it = Configurers().find(component.typeName());
    // Without a configurer for the type the fields are ignored.
    if (it != Configurers().end() && it->second) it->second(component, fields);
}

} // namespace engine
