// The book description mapper: any text either maps to the book records or fails with a reason.
#include "book/BookJsonMapper.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

PICTUREBOOK_FUZZ_TARGET(BookDescription) {
    fuzz::Quiet();
    auto book = BookJsonMapper::ParseStoryBook(fuzz::TextOf(data, size));
    if (!book && book.error().empty()) __builtin_trap(); // a failure always says why
    return 0;
}
