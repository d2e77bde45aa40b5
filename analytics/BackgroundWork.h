#pragma once

// Where the event store's writer and the uploader do their work: on a thread of their own, or a
// step at a time in Pump(), which the frame loop calls once a frame. A browser build has no
// threads (they need cross-origin isolation there): it pumps.
enum class BackgroundWork { OwnThread, Pumped };

#ifdef __EMSCRIPTEN__
inline constexpr BackgroundWork kPlatformBackgroundWork = BackgroundWork::Pumped;
#else
inline constexpr BackgroundWork kPlatformBackgroundWork = BackgroundWork::OwnThread;
#endif
