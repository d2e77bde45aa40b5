/*
 * Checks a result type that holds either a value or an error message, through a function that can
 * fail, a move-only value and a result without a value.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using engine::Failure;
using engine::Result;

namespace {

Result<int> Half(int n) {
    if (n % 2 != 0) return Failure{std::to_string(n) + " is odd"};
    return n / 2;
}

} // namespace

TEST(ResultTest, HoldsAValueOrTheMessageOfWhyNot) {
    auto half = Half(8);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, 4);
    EXPECT_TRUE(half.error().empty());

    auto odd = Half(7);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error(), "7 is odd");
    EXPECT_EQ(odd.value_or(-1), -1);

    // Move-only values move out.
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    // Moving the result first lets the dereference give up its unique_ptr, which cannot be copied.
    std::unique_ptr<int> taken = *std::move(owned);
    EXPECT_EQ(*taken, 3);

    Result<void> done;
    EXPECT_TRUE(done);
    Result<void> refused = Failure{"no room"};
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "no room");
}
