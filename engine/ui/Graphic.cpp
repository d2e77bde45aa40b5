/*
 * Finds a graphic's canvas by searching upwards from its own object.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

} // namespace engine
