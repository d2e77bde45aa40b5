/*
 * Enters the page runtime's component classes in the engine's component registry, in one pass
 * guarded by a static flag.
 */
#include "runtime/RuntimeComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "runtime/Cue.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GQuibText.h"
#include "runtime/GStanzaManager.h"
#include "runtime/PngToAnim.h"
#include "runtime/StanzaObject.h"

void RegisterRuntimeComponentTypes() {
    // The flag's initialiser does the registering, so it runs once even if two threads make the
    // first call together.
    static const bool registered = [] {
        // Scene data refers to these strings, so they must stay the same even if a class is
        // renamed.
        engine::ComponentRegistry::Register<StanzaObject>("StanzaObject");
        engine::ComponentRegistry::Register<GQuibText>("GQuibText");
        engine::ComponentRegistry::Register<GQuibGraphic>("GQuibGraphic");
        engine::ComponentRegistry::Register<GStanzaManager>("GStanzaManager");
        engine::ComponentRegistry::Register<PngToAnim>("PngToAnim");
        engine::ComponentRegistry::Register<Cue>("Cue");
        return true;
    }();
    (void)registered;
}
