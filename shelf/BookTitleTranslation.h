#pragma once

#include "shelf/ReaderLanguage.h"

#include <string>

// One language's book of a shelf level.
struct BookTitleTranslation {
    ReaderLanguage BookLanguage{ReaderLanguage::English};
    // Base name of the book's description asset; the page loader lower-cases it and adds ".json".
    std::string BookAssetBundleFileName;
};
