// The usage log file as found on a device: loaded when its component wakes, then written with a
// section stay, a touch and a response.
#include "analytics/DataCollection.h"
#include "engine/storage/AtomicFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>

PICTUREBOOK_FUZZ_TARGET(UsageLog) {
    fuzz::Quiet();
    engine::HeadlessDriver& driver = fuzz::Driver();
    fuzz::EmptyScratch();
    if (!engine::WriteFileAtomically(fuzz::Scratch() / "JSONData.json", std::string(fuzz::TextOf(data, size)),
                                     nullptr))
        return 0;
    engine::GameObject& holder = driver.engine.activeScene()->CreateGameObject("DataCollection");
    auto& log = holder.AddComponent<DataCollection>();
    log.AddNewBook("book");
    log.AddNewSection("book", "page 1");
    DataCollection::AddInSectionData("2024-01-01 10:00:00", "3");
    DataCollection::AddInTouchData("cat", "2024-01-01 10:00:01");
    DataCollection::AddInResponseData("cat", "cat", {"dog", "bird"}, "1.5");
    (void)DataCollection::CheckSize();
    engine::DestroyImmediate(&holder);
    driver.RunFrames(1);
    return 0;
}
