#include "engine/text/FontLibrary.h"
#include "support/SourceTree.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::FontLibrary;

namespace {

const std::filesystem::path kResources = testsupport::BinaryDir() / "app" / "Resources";

int DefaultFontWidth(const char* text) {
    glm::ivec2 size{};
    EXPECT_TRUE(FontLibrary::Shared().MeasureLine("", 40, text, size));
    return size.x;
}

} // namespace

// A browser or a tablet has no system fonts: the program carries its own in its resources and,
// once it names that folder, the words are measured with that copy.
TEST(ResourceFont, TheDefaultFontIsTheOneInTheNamedResources) {
    const std::filesystem::path shipped = kResources / FontLibrary::kDefaultFontResource;
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped)) << "the build copies Andika into " << shipped;

    // Resources whose "regular" font is Andika's bold: the default changes with the folder.
    const std::filesystem::path bold =
        std::filesystem::path(FontLibrary::kDefaultFontPath).parent_path() / "Andika-Bold.ttf";
    ASSERT_TRUE(std::filesystem::is_regular_file(bold));
    testsupport::TempFolder other;
    std::filesystem::create_directories((other.path() / FontLibrary::kDefaultFontResource).parent_path());
    std::filesystem::copy_file(bold, other.path() / FontLibrary::kDefaultFontResource);
    FontLibrary::Shared().UseResourcesFolder(other.path());
    const int boldWidth = DefaultFontWidth("Twiga ana shingo ndefu.");

    FontLibrary::Shared().UseResourcesFolder(kResources);
    const int regularWidth = DefaultFontWidth("Twiga ana shingo ndefu.");
    glm::ivec2 shippedSize{};
    ASSERT_TRUE(
        FontLibrary::Shared().MeasureLine(shipped.string(), 40, "Twiga ana shingo ndefu.", shippedSize));
    EXPECT_EQ(regularWidth, shippedSize.x);
    EXPECT_GT(boldWidth, regularWidth);

    // A folder without a font leaves the default as it was.
    testsupport::TempFolder empty;
    FontLibrary::Shared().UseResourcesFolder(empty.path());
    EXPECT_EQ(DefaultFontWidth("Twiga ana shingo ndefu."), regularWidth);
}
