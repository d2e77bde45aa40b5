/*
 * Fills two name lookups at start-up: the scene managers go to the page script registry, the plain
 * component to the engine's component registry.
 */
#include "runtime/PageScriptTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "runtime/DayAndNightManager.h"
#include "runtime/DayNightManagerNightStart.h"
#include "runtime/EndPage.h"
#include "runtime/SceneScriptRegistry.h"
#include "runtime/book_specific_functions.h"

void RegisterPageScriptTypes() {
    // Initialising a function-local static runs the lambda on the first call only, so later calls
    // skip it.
    static const bool registered = [] {
        SceneScriptRegistry::Register<EndPage>("EndPage");
        SceneScriptRegistry::Register<DayAndNightManager>("DayAndNightManager");
        SceneScriptRegistry::Register<DayNightManagerNightStart>("DayNightManagerNightStart");
        engine::ComponentRegistry::Register<book_specific_functions>("book_specific_functions");
        return true;
    }();
    (void)registered;
}
