/*
 * Logs on waking when no dispatcher is registered, without making one, and initialises the
 * engine's tween manager at start.
 */
#include "runtime/GGameManagerInitializer.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "runtime/GGameManager.h"

void GGameManagerInitializer::Awake() {
    if (!GGameManager::Instance()) engine::Log::Info("NO GAME MANAGER INSTANCE FOUND - CREATING ONE!");
}

void GGameManagerInitializer::Start() {
    engine().tweens().Init();
}
