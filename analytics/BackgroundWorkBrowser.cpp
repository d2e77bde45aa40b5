#include "analytics/BackgroundWork.h"

// Threads need cross-origin isolation in a browser: the frame loop pumps the work instead.
BackgroundWork PlatformBackgroundWork() {
    return BackgroundWork::Pumped;
}
