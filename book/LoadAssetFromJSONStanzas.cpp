#include "book/LoadAssetFromJSON.h"

// The page's stanzas and words; empty until stanza layout is built.
void LoadAssetFromJSON::LoadStanzaData() {}
