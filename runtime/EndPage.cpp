#include "runtime/EndPage.h"

#include "analytics/AnalyticsHelper.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "performance/PageTurner.h"
#include "shelf/ShelfManager.h"

#include <string>

EndPage::EndPage() {
    inputAllowedDuringAutoplay = true;
    inputInterruptsAutoplay = true;
}

void EndPage::Start() {
    inTime = engine::DateTime::Now();
}

void EndPage::OnMouseDown(engine::GameObject* go) {
    if (!go) return;
    if (go->name() == "Home")
        HomeClick();
    else if (go->name() == "ReadAgain")
        ReadAgain();
}

void EndPage::HomeClick() {
    ReportLeaving("Button_Home_End", engine::DateTime::Now());
    engine().LoadScene(ShelfManager::kShelfSceneName);
}

void EndPage::ReadAgain() {
    ReportLeaving("Button_Read_Again_End", engine::DateTime::Now());
    PageTurner* loader = myCanvas ? myCanvas->GetComponent<PageTurner>() : nullptr;
    if (!loader) {
        engine::Log::Warning("Unable to find the page loader on the canvas to read the book again.");
        return;
    }
    // LoadStoryData turns to page 0 and so removes page 0's manager object, not this one: this
    // object stays, and page 0's new manager takes over the dispatcher and the stanza manager.
    loader->EmptyPage();
    loader->LoadStoryData();
}

void EndPage::ReportLeaving(const char* label, const engine::DateTime& now) const {
    AnalyticsHelper::LogInAppTouch(std::string(label), now.ToString());
    AnalyticsHelper::LogInAppSection(inTime.ToString(), (now - inTime).TotalSeconds());
}
