#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "shelf/Book.h"

#include <cstdint>

// Shows a book's cover thumbnail on the UI image of `cover`.
class BookObject : public engine::Component {
public:
    Book book;
    // Position of the book on its shelf.
    std::int32_t position{0};
    engine::Ref<engine::GameObject> cover;

    // Loads the thumbnail from the built-in resources; a missing one leaves the cover as it was.
    void SetCoverThumbnail();
    void RemoveThumbnail();
};
