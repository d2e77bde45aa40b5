// The pages of another edition are counted without building its records.
#include "book/BookChecks.h"

#include "engine/assets/ContentLimits.h"

#include <gtest/gtest.h>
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
