#pragma once

// Where the event store's writer and the uploader do their work: on a thread of their own, or a
// step at a time in Pump(), which the frame loop calls once a frame. A browser build has no
// threads (they need cross-origin isolation there): it pumps.
enum class BackgroundWork { OwnThread, Pumped };

// Each platform's own: BackgroundWorkDesktop.cpp, BackgroundWorkBrowser.cpp.
BackgroundWork PlatformBackgroundWork();
