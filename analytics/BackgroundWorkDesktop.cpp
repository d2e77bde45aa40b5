#include "analytics/BackgroundWork.h"

BackgroundWork PlatformBackgroundWork() {
    return BackgroundWork::OwnThread;
}
