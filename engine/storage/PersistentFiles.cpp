#include "engine/storage/PersistentFiles.h"

#ifdef __EMSCRIPTEN__

// The page copies the data folder out, at most one copy at a time (web/library.js, web/reader.js);
// under node, with the host's files, there is nothing to copy.
extern "C" void picturebook_persistent_files_changed();

void engine::PersistentFilesChanged() {
    picturebook_persistent_files_changed();
}

#else

void engine::PersistentFilesChanged() {}

#endif
