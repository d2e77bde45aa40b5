#pragma once

namespace engine {
class GameObject;
}

// What the performances and page scripts ask of the book scene's page loader, which sits above
// them and implements this (LoadAssetFromJSON); BookSystem::GetPageLoader finds it.
class PageTurner {
public:
    // Pushes the page on screen onto the history (a navigation does this before it turns).
    virtual void RecordPageHistory() = 0;
    // Turns to the page; `by` is what asked for the turn (its name is the touch label).
    virtual void LoadPage(int i_nPageNumber, engine::GameObject* by) = 0;
    // Destroys the page's actors and stanzas.
    virtual void EmptyPage() = 0;
    // Parses the selected book description again and builds page 0.
    virtual void LoadStoryData() = 0;

protected:
    ~PageTurner() = default;
};
