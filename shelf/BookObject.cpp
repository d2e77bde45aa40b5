/*
 * Puts the sprite found at the book's thumbnail path on the cover's image, or takes it off again.
 */
#include "shelf/BookObject.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

void BookObject::SetCoverThumbnail() {
    auto sprite = engine().resources().Load<engine::Sprite>(book.pathToThumbnail);
    // Checked before the image is touched, so a failed load never blanks it.
    if (!sprite || !cover) return;
    if (auto* image = cover->GetComponent<engine::Image>()) image->sprite = std::move(sprite);
}

void BookObject::RemoveThumbnail() {
    if (!cover) return;
    if (auto* image = cover->GetComponent<engine::Image>()) image->sprite.reset();
}
