#include "book/GameObjectClass.h"
#include "book/PageClass.h"
#include "book/StoryBookJson.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BoundedJson.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"

void LoadAssetFromJSON::ReadPageAssetNames(std::shared_ptr<const std::string> i_pBookText) {
    m_pBookText.reset();
    m_raPageSpans.clear();
    m_rastrPageAssetNames.clear();
    m_pendingTurn.reset();
    m_nPagesFetchedAhead = 0;
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    if (!bundle || !bundle->FetchesByParts() || !i_pBookText) return;
    if (auto outline = BookOutline::Find(*i_pBookText)) {
        m_pBookText = std::move(i_pBookText);
        m_raPageSpans = std::move(outline->entries);
        m_rastrPageAssetNames.resize(m_raPageSpans.size());
        return;
    }
    // A text the outline cannot split is read whole, as the book's own reading does.
    try {
        const auto book = engine::BoundedJson::Parse(*i_pBookText);
        if (!book.is_object() || !book.contains("pages") || !book.at("pages").is_array()) return;
        for (const auto& page : book.at("pages"))
            engine::BoundedJson::CollectStrings(page, m_rastrPageAssetNames.emplace_back().emplace());
    } catch (const std::exception&) {
        // The book's own reading says what is wrong with it; pages then wait for nothing.
        m_rastrPageAssetNames.clear();
    }
}

const std::vector<std::string>& LoadAssetFromJSON::PageAssetNames(std::size_t i_nPage) {
    static const std::vector<std::string> none;
    if (i_nPage >= m_rastrPageAssetNames.size()) return none;
    auto& names = m_rastrPageAssetNames[i_nPage];
    if (names) return *names;
    names.emplace();
    const BookOutline::Span& span = m_raPageSpans[i_nPage];
    try {
        // Inside the root object and its "pages" array.
        engine::BoundedJson::CollectStrings(
            engine::BoundedJson::Parse(
                std::string_view(*m_pBookText).substr(span.begin, span.end - span.begin), 2),
            *names);
    } catch (const std::exception&) {
        // The page's own reading says what is wrong with it; it waits for nothing.
        names->clear();
    }
    return *names;
}

bool LoadAssetFromJSON::PageEntriesHere(int i_nPageNumber, engine::GameObject* i_rcGameObject) {
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    const auto page = static_cast<std::size_t>(i_nPageNumber);
    if (!bundle || page >= m_rastrPageAssetNames.size() ||
        bundle->Prefetch(PageAssetNames(page), engine::BundleFetch::Priority::Now)) {
        m_pendingTurn.reset();
        return true;
    }
    m_pendingTurn = PendingTurn{i_nPageNumber, i_rcGameObject};
    if (!m_bWaitingForEntries) {
        m_bWaitingForEntries = true;
        StartCoroutine("WaitForPageEntries", WaitForPageEntries());
    }
    return false;
}

engine::Coroutine LoadAssetFromJSON::WaitForPageEntries() {
    // A frame is due while the turn waits, so that the loop does not rest before the page is built.
    while (m_pendingTurn)
        co_await engine::NextFrame{};
    m_bWaitingForEntries = false;
}

void LoadAssetFromJSON::UpdateFetches() {
    if (m_pendingTurn) {
        const PendingTurn turn = *m_pendingTurn;
        LoadPage(turn.page, turn.invoker.get());
        return;
    }
    // Once a page is shown, the rest of the book comes in the background, a page a frame (each read
    // from its part of the text), so that turning to it waits for nothing, offline too.
    if (m_nPagesFetchedAhead >= m_rastrPageAssetNames.size()) return;
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    if (!bundle) return;
    bundle->Prefetch(PageAssetNames(m_nPagesFetchedAhead++), engine::BundleFetch::Priority::Background);
}

void LoadAssetFromJSON::DecodePageAhead() {
    const auto& bundle = ShelfManager::LoadedAssetBundle();
    if (!bundle || !ValidatePageNumber(pageNumber())) return;
    const auto& page = (*storyBookJson()->pages)[static_cast<std::size_t>(pageNumber())];
    if (!page) return;
    // What is shown first, then the narration; a word's clip waits for its first tap.
    std::vector<std::string> names;
    if (page->gameObjects)
        for (const auto& actor : *page->gameObjects) {
            if (!actor) continue;
            if (actor->imageName) names.push_back(*actor->imageName);
            if (actor->Animations)
                names.insert(names.end(), actor->Animations->begin(), actor->Animations->end());
        }
    if (page->audioFile && !page->audioFile->empty()) names.push_back(*page->audioFile);
    bundle->catalog().DecodeAhead(names);
}
