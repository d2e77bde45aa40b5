#pragma once

#include "analytics/AnalyticsHelper.h"
#include "book/LoadAssetFromJSON.h"
#include "runtime/GGameManager.h"
#include "runtime/GSManager.h"
#include "shelf/ShelfManager.h"

namespace testsupport {

// Puts the reader's process-wide state back as a new process has it, when made and at the end of
// its scope: the shelf's hand-over fields, the open book, the page on screen and the page layout
// start, the dispatcher's and page scripts' shared fields, the analytics context. Declare it before
// anything that builds scenes, so that those are gone before it resets.
class ScopedReaderState {
public:
    ScopedReaderState() { Reset(); }
    ~ScopedReaderState() { Reset(); }
    ScopedReaderState(const ScopedReaderState&) = delete;
    ScopedReaderState& operator=(const ScopedReaderState&) = delete;

    static void Reset() {
        ShelfManager::SelectedBookFileName.reset();
        ShelfManager::LoadedAssetBundle.reset();
        ShelfManager::AutoNarrate = true;
        LoadAssetFromJSON::storyBookJson.reset();
        LoadAssetFromJSON::pageNumber = 0;
        LoadAssetFromJSON::sceneScript.reset();
        LoadAssetFromJSON::startingX = 0;
        LoadAssetFromJSON::startingY = 0;
        GGameManager::mousepressed = false;
        GGameManager::j = 1;
        GGameManager::sounds.clear();
        GSManager::sounds.clear();
        AnalyticsHelper::AddBook(0);
        AnalyticsHelper::AddSection(0);
    }
};

} // namespace testsupport
