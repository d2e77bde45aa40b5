#include "book/LoadAssetFromJSON.h"

// Trigger wiring and word highlights; empty until triggers are wired.
void LoadAssetFromJSON::LoadTriggers() {}
void LoadAssetFromJSON::LoadTextHighlights() {}
