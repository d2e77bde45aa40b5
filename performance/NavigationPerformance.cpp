#include "performance/NavigationPerformance.h"

#include "book/NavigationParams.h"
#include "performance/BookSystem.h"
#include "performance/PageTurner.h"
#include "session/ReadingSession.h"

NavigationPerformance& NavigationPerformance::Init(int i_nPageNumber, bool i_bDeactivateNextButton,
                                                   Invokers i_rcInvokers, bool i_AllowInterrupt) {
    Performance::Init(i_rcInvokers, i_AllowInterrupt);
    pageNumber = i_nPageNumber;
    deactivateNextButton = i_bDeactivateNextButton;
    return *this;
}

NavigationPerformance& NavigationPerformance::Init(int i_nPageNumber, bool i_bDeactivateNextButton,
                                                   engine::GameObject* i_rcInvoker, bool i_AllowInterrupt) {
    deactivateNextButton = i_bDeactivateNextButton;
    pageNumber = i_nPageNumber;
    // This form skips the base Init and adds to the invokers already there; a null invoker adds
    // none.
    if (i_rcInvoker) AddInvoker(i_rcInvoker);
    AllowInterrupt = i_AllowInterrupt;
    return *this;
}

NavigationPerformance& NavigationPerformance::Init(const NavigationParams* i_rcParams) {
    if (!i_rcParams) {
        // Without a record only the page and the arrow setting are reset; invokers and
        // AllowInterrupt stay.
        pageNumber = 0;
        deactivateNextButton = false;
        return *this;
    }
    // The record's own AllowInterrupt is not consulted: a navigation always may interrupt.
    Performance::Init(i_rcParams->InvokerList, true);
    pageNumber = i_rcParams->pageNumber;
    deactivateNextButton = i_rcParams->deactivateNextButton;
    return *this;
}

bool NavigationPerformance::CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker) {
    return Performance::CanPerform(i_rcActor, i_rcInvoker) && pageNumber != 0;
}

bool NavigationPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    PageTurner* loader = BookSystem::GetPageLoader();
    if (!loader) return false;
    startPage = ReadingSession::Current().pageNumber;
    loader->RecordPageHistory();
    // Tears down the page that holds the actor; the actor's name is the touch label.
    loader->LoadPage(pageNumber, i_rcActor);
    return true;
}

void NavigationPerformance::UnPerform(engine::GameObject* i_rcActor, GoBack) {
    if (!i_rcActor || !i_rcActor->alive() || startPage == 0) return;
    if (PageTurner* loader = BookSystem::GetPageLoader()) loader->LoadPage(startPage, i_rcActor);
}
