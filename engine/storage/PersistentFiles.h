#pragma once

namespace engine {

// Files in the persistent data folder were written, replaced or renamed. Where that folder lives
// in memory until it is copied out (in a browser, onto IndexedDB) this asks the page to copy it
// soon; elsewhere the files already are where they stay, and it does nothing.
void PersistentFilesChanged();

} // namespace engine
