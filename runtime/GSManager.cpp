#include "runtime/GSManager.h"

void GSManager::Start() {}
void GSManager::OnStarWordActivated(engine::GameObject*) {}
void GSManager::OnMouseDown(engine::GameObject*) {}
void GSManager::OnMouseDown(GQuibGraphic*) {}
void GSManager::OnPairedMouseDown(GQuibText*) {}
void GSManager::OnMouseCurrentlyDown(engine::GameObject*) {}
void GSManager::OnMouseCurrentlyDown(GQuibGraphic*) {}
void GSManager::OnMouseUp(engine::GameObject*) {}
void GSManager::OnMouseUp(GQuibGraphic*) {}
engine::Coroutine GSManager::StartHintManager() { co_return; }
engine::Coroutine GSManager::PlayHintAnimation() { co_return; }
void GSManager::ResetInputStates(GGameManager::MouseEvents) {}
bool GSManager::IsInputAllowed() const { return true; }
void GSManager::PlayStanzaAudio() {}
