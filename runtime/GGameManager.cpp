#include "runtime/GGameManager.h"

#include "runtime/GSManager.h"

void GGameManager::MenuClick() {}
void GGameManager::AutoNarrate() {}
void GGameManager::Update() {}
void GGameManager::OnEnable() {}
void GGameManager::OnDisable() {}
std::vector<engine::GameObject*> GGameManager::PickGameObjects(glm::vec3) const { return {}; }
std::int32_t GGameManager::CompareZPosition(engine::GameObject*, engine::GameObject*) { return 0; }
void GGameManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {}
void GGameManager::LoadSceneManager() {}
