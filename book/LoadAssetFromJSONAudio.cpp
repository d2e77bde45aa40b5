#include "book/LoadAssetFromJSON.h"

// The page narration clip and the words' audio players; empty until page audio is built.
void LoadAssetFromJSON::LoadStanzaAudio() {}
void LoadAssetFromJSON::LoadAudios() {}
