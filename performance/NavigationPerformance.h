#pragma once

#include "performance/Performance.h"

class NavigationParams;

// Turns the book to another page when its graphic is tapped. Declared outside the performance
// namespace. Its Performing flag is never set; page 0 is never navigated to.
class NavigationPerformance : public Vellora::Performance::Performance {
public:
    using Invokers = Vellora::Performance::Invokers;
    using Performance::Init;

    NavigationPerformance& Init(int i_nPageNumber, bool i_bDeactivateNextButton = false,
                                Invokers i_rcInvokers = {}, bool i_AllowInterrupt = true);
    // With one invoker, added when present.
    NavigationPerformance& Init(int i_nPageNumber, bool i_bDeactivateNextButton,
                                engine::GameObject* i_rcInvoker, bool i_AllowInterrupt = true);
    // From a record; AllowInterrupt is always true here. A missing record leaves page 0.
    NavigationPerformance& Init(const NavigationParams* i_rcParams);

    std::string_view FullTypeName() const override { return "NavigationPerformance"; }

    // The base rule, and the target page must not be 0.
    bool CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Records the page on screen in the history and turns to the target page. Performing stays false.
    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Picks the navigation's own undo, kept apart from the overridable UnPerform: called with
    // the actor alone (as the registry does), a navigation runs the base one, which only clears
    // the flag and logs.
    struct GoBack {};
    using Performance::UnPerform;
    // Goes back to the page recorded by the last Perform, unless that was page 0.
    void UnPerform(engine::GameObject* i_rcActor, GoBack);

    int targetPage() const { return pageNumber; }
    int recordedStartPage() const { return startPage; }
    bool deactivatesNextButton() const { return deactivateNextButton; }

private:
    int pageNumber{0};
    int startPage{0};
    bool deactivateNextButton{false};
};
