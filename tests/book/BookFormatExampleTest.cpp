// The example of docs/book-format.md is a whole book: it opens and builds every page without a line.
#include "runtime/PageScriptTypes.h"
#include "support/BookStage.h"
#include "support/ExampleBook.h"
#include "support/SourceTree.h"

#include <fstream>
#include <sstream>

namespace {

// Gives the shared book stage a suite name of its own and adds nothing to it.
class BookFormatExampleTest : public testsupport::BookStage {};

} // namespace

TEST_F(BookFormatExampleTest, BuildsEveryPageWithoutALine) {
    RegisterPageScriptTypes(); // its last page is an end page
    OpenBundle(testsupport::ExampleBook().Open(), "first_book", {.dispatcher = true});
    ASSERT_TRUE(LoadAssetFromJSON::storyBookJson());
    driver->RunFrames(2);
    for (int page = 1; page < 3; ++page) {
        loader->LoadPage(page);
        driver->RunFrames(2);
        EXPECT_EQ(LoadAssetFromJSON::pageNumber(), page);
        EXPECT_EQ(loader->quibTextObjects.size(), 3u);
    }
    for (const auto& line : log.lines)
        ADD_FAILURE() << engine::LogLevelName(line.level) << ": " << line.text;
}

TEST_F(BookFormatExampleTest, IsTheExampleTheDocumentationShows) {
    std::ifstream file(testsupport::SourceDir() / "docs/examples/first-book/text/first_book.json");
    std::ostringstream text;
    text << file.rdbuf();
    const std::string shown = testsupport::ExampleInTheDocumentation();
    ASSERT_FALSE(shown.empty()) << "docs/book-format.md shows no example after its marker line";
    EXPECT_EQ(nlohmann::json::parse(shown), nlohmann::json::parse(text.str()));
}
