#pragma once

#include "analytics/AnalyticsSession.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AssetBundle;
class AudioSource;
class Sprite;
} // namespace engine
class GGameManager;
class StoryBookJson;

// One child's reading, from the shelf through the books and back: everything the shelf, the page
// loader, the page scripts and analytics share across scenes. The run owns one (ReaderRun); a test
// makes a new one instead of resetting what the last test left. The classes that the state is
// named after keep thin accessors to it (ShelfManager::SelectedBookFileName(), ...).
//
// A session is in use from its construction to its destruction, then the one made before it is
// again; code that runs while none is made (a tool's, a benchmark's) shares one of the process's.
class ReadingSession {
public:
    ReadingSession();
    ~ReadingSession();
    ReadingSession(const ReadingSession&) = delete;
    ReadingSession& operator=(const ReadingSession&) = delete;

    static ReadingSession& Current();
    // Whether a session is made and not yet ended (else Current() is the process's own).
    static bool AnyMade();

    // The shelf's hand-over to the book scene: the chosen book (none until the shelf selects one,
    // empty when the active level has no book in the reader language), the book bundle (opened
    // once by the page loader and kept) and the auto-narrate switch (on at the start).
    std::optional<std::string> SelectedBookFileName;
    std::shared_ptr<engine::AssetBundle> LoadedAssetBundle;
    bool AutoNarrate = true;

    // The page loader's: the open book (replaced by every LoadStoryData), the page on screen, the
    // `script` of the page being built and the stanza layout's start.
    std::shared_ptr<StoryBookJson> storyBookJson;
    int pageNumber = 0;
    std::optional<std::string> sceneScript;
    float startingX = 0;
    float startingY = 0;

    // The input dispatcher's: the one registered, and fields nothing reads.
    engine::Ref<GGameManager> dispatcher;
    bool mousepressed = false;
    std::int32_t j = 1;
    std::vector<engine::Ref<engine::AudioSource>> dispatcherSounds;
    // GSManager's players, which nothing reads; PngToAnim's frames, shared by every instance.
    std::vector<engine::Ref<engine::AudioSource>> pageScriptSounds;
    std::vector<std::shared_ptr<engine::Sprite>> pngToAnimSprites;

    // Installed while this session is.
    AnalyticsSession analytics;

private:
    struct ProcessWide {};
    explicit ReadingSession(ProcessWide);

    ReadingSession* m_previous = nullptr;
    AnalyticsSession* m_previousAnalytics = nullptr;
    bool m_installed = false;
};
