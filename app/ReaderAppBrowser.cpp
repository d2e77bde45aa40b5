// A browser steps the run one frame per display frame (ReaderAppDesktop.cpp is the desktop's).
#include "app/ReaderApp.h"
#include "app/ReaderRun.h"
#include "engine/assets/BundleFetch.h"
#include "engine/storage/PersistentFiles.h"

#include <emscripten.h>
#include <utility>

// The page learns that the first page is drawn, and how the run ended (web/library.js).
extern "C" void picturebook_first_frame_shown();
extern "C" void picturebook_reader_ended(int status);

namespace {

// The run a page's loop steps; none before it starts and after it ends.
ReaderRun* s_pageRun = nullptr;
bool s_firstFrameShown = false;

void EndPageRun() {
    const int status = s_pageRun->exitStatus();
    delete std::exchange(s_pageRun, nullptr);
    // What the end wrote is copied out too; the page learns how the run ended.
    engine::PersistentFilesChanged();
    picturebook_reader_ended(status);
}

void StepPageRun(void*) {
    s_pageRun->Step();
    // The first page counts as shown once the entries it waits for are here and it is drawn.
    if (!s_firstFrameShown && s_pageRun->framesShown() > 0 && !engine::BundleFetch::Waiting()) {
        s_firstFrameShown = true;
        picturebook_first_frame_shown();
    }
    if (s_pageRun->running()) return;
    emscripten_cancel_main_loop();
    EndPageRun();
}

} // namespace

// For the page (index.html): the page was hidden or is going away, and the browser's back action.
extern "C" EMSCRIPTEN_KEEPALIVE void picturebook_enter_background() {
    if (s_pageRun) s_pageRun->EnterBackground();
}

extern "C" EMSCRIPTEN_KEEPALIVE void picturebook_back() {
    if (s_pageRun) s_pageRun->PressBack();
}

int StartReader(const CommandLine& commandLine) {
    if (commandLine.headless) return RunReader(commandLine);
    auto started = ReaderRun::Start(commandLine);
    if (const int* status = std::get_if<int>(&started)) {
        picturebook_reader_ended(*status);
        return *status;
    }
    s_pageRun = std::get<std::unique_ptr<ReaderRun>>(started).release();
    if (!s_pageRun->running()) {
        EndPageRun();
        return 0;
    }
    // One frame per display frame (requestAnimationFrame); main returns, the page keeps running.
    emscripten_set_main_loop_arg(&StepPageRun, nullptr, 0, 0);
    return 0;
}
