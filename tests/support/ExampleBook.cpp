#include "support/ExampleBook.h"

#include "support/SourceTree.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace testsupport {

namespace {

const std::filesystem::path kExample = testsupport::SourceDir() / "docs/examples/first-book";

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TestBundle ExampleBook() {
    TestBundle bundle;
    // Entry names are relative to the example folder and use forward slashes on every platform.
    for (const auto& file : std::filesystem::recursive_directory_iterator(kExample))
        if (file.is_regular_file())
            bundle.Raw(std::filesystem::relative(file.path(), kExample).generic_string(),
                       ReadText(file.path()));
    const auto book = nlohmann::json::parse(ReadText(kExample / "text" / "first_book.json"));
    for (const auto& page : book["pages"]) {
        // Ends up as the end time of the last entry listed, or 0 for a page without timestamps.
        int last = 0;
        for (const auto& entry : page["timestamps"]) {
            const int start = entry["start"], end = entry["end"];
            // Times are in milliseconds: a start of 500 and an end of 1200 give a tone of 0.7
            // seconds.
            bundle.Audio(entry["audio"], Tone(static_cast<float>(end - start) / 1000.0f));
            last = end;
        }
        // The page's narration outlasts its last word by 400 ms, so an end of 2000 gives 2.4
        // seconds.
        bundle.Audio(page["audioFile"], Tone(static_cast<float>(last + 400) / 1000.0f));
    }
    return bundle;
}

std::string ExampleInTheDocumentation() {
    const std::string doc = ReadText(testsupport::SourceDir() / "docs/book-format.md");
    const std::string marker = "<!-- example: docs/examples/first-book/text/first_book.json -->";
    const auto at = doc.find(marker);
    if (at == std::string::npos) return {};
    const auto open = doc.find("```json\n", at);
    const auto close = doc.find("\n```", open + 8);
    if (open == std::string::npos || close == std::string::npos) return {};
    return doc.substr(open + 8, close - open - 8);
}

} // namespace testsupport
