// A trigger's Params text read as every parameter record a trigger can name.
#include "book/BookJsonMapper.h"
#include "book/HighlightParams.h"
#include "book/MoveParams.h"
#include "book/NavigationParams.h"
#include "book/PerformanceParams.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "book/SpriteAnimationParams.h"
#include "book/TweenActorParams.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <optional>
#include <string>

// One text is read as eight record types in turn, whichever of them it was written for, so each
// reading also meets fields meant for another record. The results are dropped: a run only has to
// get through all eight calls.
PICTUREBOOK_FUZZ_TARGET(TriggerParams) {
    fuzz::Quiet();
    // The optional is always filled here, so empty input arrives as an empty string and not as a
    // missing Params text.
    const std::optional<std::string> text(std::string(fuzz::TextOf(data, size)));
    using namespace Vellora::Performance;
    (void)BookJsonMapper::ParseParams<PerformanceParams>(text);
    (void)BookJsonMapper::ParseParams<TweenActorParams>(text);
    (void)BookJsonMapper::ParseParams<MoveParams>(text);
    (void)BookJsonMapper::ParseParams<ScaleParams>(text);
    (void)BookJsonMapper::ParseParams<RotateParams>(text);
    (void)BookJsonMapper::ParseParams<HighlightParams>(text);
    (void)BookJsonMapper::ParseParams<SpriteAnimationParams>(text);
    (void)BookJsonMapper::ParseParams<NavigationParams>(text);
    return 0;
}
