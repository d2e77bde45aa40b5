#pragma once

#include "engine/time/DateTime.h"
#include "runtime/GSManager.h"

// The scene manager of a book's closing page: "Home" goes back to the shelf, "ReadAgain" starts
// the book again from page 0. Both report the press and the time spent on the page. Words and
// graphics on this page take no presses, and the page never narrates by itself.
class EndPage : public GSManager {
public:
    using GSManager::OnMouseDown;

    EndPage();

    // Notes when the page started; the base start step (timings, narration) is left out on purpose.
    void Start() override;
    // Only the objects "Home" and "ReadAgain" answer; everything else is ignored.
    void OnMouseDown(engine::GameObject* go) override;
    // Reports "Button_Home_End" and the page's section, then loads the shelf.
    void HomeClick();
    // Reports "Button_Read_Again_End" and the page's section, then rebuilds the book from page 0.
    void ReadAgain();

private:
    // Reports the touch and the section, both at `now`.
    void ReportLeaving(const char* label, const engine::DateTime& now) const;

    engine::DateTime inTime;
};
