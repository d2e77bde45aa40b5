#include "book/LoadAssetFromJSON.h"

// The page's graphic actors; empty until page graphics are built.
void LoadAssetFromJSON::LoadPageData(int /*i_nPageNumber*/) {}
