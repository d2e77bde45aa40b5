// The pages of another edition are counted without building its records.
#include "book/BookChecks.h"

#include "engine/assets/ContentLimits.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

TEST(BookChecks, PageCountCountsTheEntriesOfTheRootsPagesOnly) {
    const std::string tooDeep = R"({"pages": [)" + std::string(engine::ContentLimits::kMaxJsonDepth, '[') +
                                std::string(engine::ContentLimits::kMaxJsonDepth, ']') + "]}";
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> pages;
    } cases[] = {
        {"pages of every kind", R"({"id": 1, "pages": [{"script": "GSManager"}, null, 3, [4, 5]]})", 4},
        {"no pages", R"({"pages": []})", 0},
        {"lists named pages below the root", R"({"x": {"pages": [1, 2]}, "pages": [{"pages": [1, 2, 3]}]})",
         1},
        {"the last of two", R"({"pages": [1, 2], "pages": [1]})", 1},
        {"no list of pages", R"({"id": 1})", std::nullopt},
        {"pages that are no list", R"({"pages": {"0": {}}})", std::nullopt},
        {"no object", R"([{"pages": [1]}])", std::nullopt},
        {"not JSON", R"({"pages": [1, )", std::nullopt},
        {"nested past the limit", tooDeep, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookChecks::PageCount(c.text), c.pages) << c.name;
}

TEST(BookChecks, EditionPagesComparesTheBooksTheShelfPairsWithIt) {
    const std::map<std::string, std::size_t> pages = {{"kiki_en.json", 8},
                                                      {"kiki_sw.json", 9},
                                                      {"bird_en.json", 8},
                                                      {"bird_sw.json", 8},
                                                      {"spare_sw.json", 3}};
    auto pagesOf = [&](const std::string& book) -> std::optional<std::size_t> {
        const auto found = pages.find(book);
        return found != pages.end() ? std::optional(found->second) : std::nullopt;
    };
    auto level = [](const char* name, std::vector<std::pair<const char*, const char*>> books) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [language, file] : books)
            list.push_back({{"language", language}, {"file", file}});
        return nlohmann::json{{"name", name}, {"books", list}};
    };
    const struct {
        const char* name;
        std::vector<nlohmann::json> levels; // a vector: a braced json of one level would be that level
        std::string book;
        std::vector<std::string> problems;
    } cases[] = {
        {"the same number",
         {level("L1", {{"English", "Bird_EN"}, {"Swahili", "bird_sw"}})},
         "bird_en.json",
         {}},
        {"one more page, named by its language and level",
         {level("L1", {{"English", "Kiki_en"}, {"Swahili", "Kiki_sw"}})},
         "kiki_en.json",
         {"kiki_en.json, pages: 8 pages, but its Swahili edition kiki_sw.json on the shelf (level \"L1\") "
          "has 9: "
          "a child who turns the language switch finds another book"}},
        {"an edition the bundle does not hold",
         {level("L1", {{"English", "kiki_en"}, {"Swahili", "gone_sw"}})},
         "kiki_en.json",
         {}},
        {"the first book for a language is the one the shelf takes",
         {level("L1", {{"English", "bird_en"}, {"Swahili", "bird_sw"}, {"Swahili", "spare_sw"}})},
         "bird_en.json",
         {}},
        {"only the first level that offers the book",
         {level("L1", {{"English", "bird_en"}, {"Swahili", "bird_sw"}}),
          level("L2", {{"English", "bird_en"}, {"Swahili", "spare_sw"}})},
         "bird_en.json",
         {}},
        {"a book on no level",
         {level("L1", {{"English", "kiki_en"}, {"Swahili", "kiki_sw"}})},
         "bird_en.json",
         {}},
        {"entries that are no books",
         {{{"name", "L1"}, {"books", {1, nullptr, {{"language", "Swahili"}}}}}, 2},
         "kiki_en.json",
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        for (const BookProblem& problem :
             BookChecks::EditionPages(c.book, pagesOf(c.book).value(), nlohmann::json(c.levels), pagesOf))
            found.push_back(problem.Line());
        EXPECT_EQ(found, c.problems) << c.name;
    }
}

TEST(BookChecks, ShelfLevelsAreTheBundlesWhenItGivesThemElseTheBuiltInOnes) {
    const std::string builtIn = R"({"levels": [{"name": "built-in"}]})";
    auto levels = [](const char* name) { return nlohmann::json::array({nlohmann::json{{"name", name}}}); };
    const struct {
        const char* name;
        std::optional<std::string> bundleList;
        std::optional<std::string> builtInList;
        nlohmann::json levels;
    } cases[] = {
        {"the bundle's", R"({"levels": [{"name": "bundle"}]})", builtIn, levels("bundle")},
        {"a bundle list with no levels", R"({"background": {}})", builtIn, levels("built-in")},
        {"a bundle list that is no JSON", R"({"levels": [)", builtIn, levels("built-in")},
        {"no bundle list", std::nullopt, builtIn, levels("built-in")},
        {"levels that are no list", R"({"levels": {"name": "bundle"}})", builtIn, nlohmann::json::array()},
        {"neither", std::nullopt, std::nullopt, nlohmann::json::array()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookChecks::ShelfLevels(c.bundleList, c.builtInList), c.levels) << c.name;
}
