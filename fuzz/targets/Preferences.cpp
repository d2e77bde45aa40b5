// The preferences file as found on a device: read, then changed and written back.
#include "engine/storage/Preferences.h"

#include "engine/storage/AtomicFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>

PICTUREBOOK_FUZZ_TARGET(Preferences) {
    fuzz::Quiet();
    fuzz::EmptyScratch();
    const auto file = fuzz::Scratch() / "preferences.json";
    if (!engine::WriteFileAtomically(file, std::string(fuzz::TextOf(data, size)), nullptr)) return 0;
    engine::Preferences preferences(file);
    (void)preferences.GetInt("reader_language", 0);
    preferences.SetInt("reader_language", 1);
    preferences.DeleteKey("reader_language");
    return 0;
}
