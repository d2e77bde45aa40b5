#include "shelf/ShelfManager.h"

#include "analytics/AnalyticsHelper.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "shelf/ShelfUI.h"

void ShelfManager::Start() {
    m_startedLoadingABook = false;
    if (!m_shelfUI) {
        engine::Log::Error("Please make sure the ShelfUI is assigned on: " + gameObject().name());
        return;
    }

    // Before Initialize: it raises the first selection, which must reach SelectedBookFileName().
    engine::Ref<ShelfManager> self(this);
    m_shelfUI->OnSceneLoadButtonClick.Subscribe([self] {
        if (self) self->onBookSceneLoadClick();
    });
    m_shelfUI->OnBookFileNameChanged.Subscribe([self](const std::string& newBookFileName) {
        if (self) self->onBookFileNameChanged(newBookFileName);
    });
    m_shelfUI->OnAutoNarrateButtonClick.Subscribe([self] {
        if (self) self->onBookAutoNarrateButtonClick();
    });

    m_shelfUI->Initialize();
    m_shelfUI->ToggleAutoNarrateButtonImage(AutoNarrate());
    m_shelfSceneTimer = DateTimeTimer().Start();
}

void ShelfManager::onBookFileNameChanged(const std::string& newBookFileName) {
    SelectedBookFileName() = newBookFileName;
}

void ShelfManager::onBookSceneLoadClick() {
    if (m_startedLoadingABook) return;
    // The button is dimmed then: a book that does not exist is never opened.
    if (!SelectedBookFileName() || SelectedBookFileName()->empty()) {
        engine::Log::Info("There is no book at this level in this reader language; nothing to open.");
        return;
    }
    m_startedLoadingABook = true;
    m_shelfUI->PlayBookLoadAudio();
    m_shelfUI->EnableBookLoadingSpinnerAndOverlay();
    sendElapsedTimeToAnalytics();
    StartCoroutine("loadBookSceneAsync", loadBookSceneAsync());
}

void ShelfManager::onBookAutoNarrateButtonClick() {
    m_shelfUI->PlayAutoNarrateToggleAudio();
    AutoNarrate() = !AutoNarrate();
    m_shelfUI->ToggleAutoNarrateButtonImage(AutoNarrate());
}

engine::Coroutine ShelfManager::loadBookSceneAsync() {
    engine::Log::Info("Loading Book: {0}", SelectedBookFileName().value_or(""));
    co_await engine::WaitForSeconds{0.5f};

    auto load = engine().LoadSceneAsync(kBookScenePath);
    // The engine has logged why; the overlay stays up, as for a load that never ends.
    if (!load) co_return;
    load->allowSceneActivation = false;
    while (!(load->progress >= 0.9f))
        co_await engine::NextFrame{};

    co_await engine::WaitForSeconds{3.0f};
    load->allowSceneActivation = true;
}

void ShelfManager::sendElapsedTimeToAnalytics() {
    const engine::TimeSpan elapsed = m_shelfSceneTimer->GetElapsedTime();
    AnalyticsHelper::LogInShelfSection(m_shelfSceneTimer->GetStartTime().ToString(), elapsed.TotalSeconds());
}
