#pragma once

#include "analytics/DateTimeTimer.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scheduling/Coroutine.h"
#include "session/ReadingSession.h"

#include <memory>
#include <optional>
#include <string>

class ShelfUI;

// The bookshelf controller. Its three hand-over fields, kept by the reading session, are the only
// channel from the shelf to the book scene: the chosen book, the opened book bundle and the
// auto-narrate switch.
//
// It turns the shelf screen's events into that choice, reports the shelf visit when the child
// presses the load button, and then opens the book scene behind the loading overlay. One launch
// per visit: later presses are ignored.
class ShelfManager : public engine::Component {
public:
    // Base name of the chosen book's description asset; none until the shelf selects one, empty
    // when the active level has no book in the reader language.
    static std::optional<std::string>& SelectedBookFileName() {
        return ReadingSession::Current().SelectedBookFileName;
    }
    // Opened once by the book scene's page loader and kept for the rest of the session.
    static std::shared_ptr<engine::AssetBundle>& LoadedAssetBundle() {
        return ReadingSession::Current().LoadedAssetBundle;
    }
    // Every session starts with narration on; the shelf's button flips it.
    static bool& AutoNarrate() { return ReadingSession::Current().AutoNarrate; }

    // The book bundle, below the streaming-assets folder: the book scene opens it, and the shelf
    // reads its own book list from it when it carries one.
    static constexpr const char* kBookBundlePath = "AssetBundles/doririruvedazed";
    // The book scene the load button opens.
    static constexpr const char* kBookScenePath = "Books/Decodable/Global/BasicScene";
    // This scene's name: the book scene returns to it.
    static constexpr const char* kShelfSceneName = "shelf";

    engine::Ref<ShelfUI> m_shelfUI;

    // Subscribes to the screen, initialises it and starts the visit's stopwatch.
    void Start() override;

private:
    void onBookFileNameChanged(const std::string& newBookFileName);
    void onBookSceneLoadClick();
    void onBookAutoNarrateButtonClick();
    engine::Coroutine loadBookSceneAsync();
    void sendElapsedTimeToAnalytics();

    // Started with the visit; none while the controller is inert.
    std::optional<DateTimeTimer> m_shelfSceneTimer;
    bool m_startedLoadingABook{false};
};
