/*
 * Maps script names to factories that build scene managers. Registration and lookup share one
 * function-local map, which already holds the base manager when first used.
 */
#include "runtime/SceneScriptRegistry.h"

#include "runtime/GSManager.h"

#include <map>

namespace {

// Built on first use, so it is ready whenever a registration arrives. The transparent std::less<>
// lets a string_view be looked up without building a string.
std::map<std::string, SceneScriptRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, SceneScriptRegistry::Factory, std::less<>> factories{
        {"GSManager", [] { return std::make_unique<GSManager>(); }},
    };
    return factories;
}

} // namespace

void SceneScriptRegistry::Register(std::string typeName, Factory factory) {
    // Calling an empty std::function throws, so one is never stored for Create to run.
    if (!factory) return;
    // Assignment replaces an earlier factory of the same name, the built-in one included.
    Factories()[std::move(typeName)] = std::move(factory);
}

bool SceneScriptRegistry::Has(std::string_view typeName) {
    return Factories().contains(typeName);
}

std::unique_ptr<GSManager> SceneScriptRegistry::Create(std::string_view typeName) {
    const auto found = Factories().find(typeName);
    if (found == Factories().end()) return nullptr;
    return found->second();
}

std::vector<std::string> SceneScriptRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Factories())
        names.push_back(entry.first);
    return names;
}
