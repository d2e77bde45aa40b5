#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One book of a shelf.
class Book {
public:
    std::string fileName;
    // Path of the cover picture in the built-in resources.
    std::string pathToThumbnail;
    std::string title;
    std::string author;
    std::string language;
    std::int32_t bookId{0};
    std::int32_t version{0};
    std::int32_t readingLevel{0};
    std::vector<std::string> tags;
};
