#include "app/ReaderScenes.h"

#include "analytics/DataCollection.h"
#include "app/BenchScene.h"
#include "app/BookScene.h"
#include "app/ShelfScene.h"
#include "runtime/PageScriptTypes.h"

void RegisterReaderScenes(engine::Engine& engine) {
    DataCollection::RegisterTypes();
    RegisterPageScriptTypes();
    RegisterShelfScene(engine);
    RegisterBookScene(engine);
    Vellora::Performance::RegisterBenchScene(engine);
}
