#include "core/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndPrintsExactDecimals)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"0", "0"}, {"-12.5", "-12.5"}, {"0.0001", "0.0001"}, {"3.10000", "3.1"},
        {"0.00005", "0"}, {"0.00015", "0.0002"}, {"0.000051", "0.0001"},
        {"922337203685477.5807", "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(c.in);
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(v->toText(), c.out) << c.in;
    }
    EXPECT_FALSE(Currency::parse("922337203685477.5808"));
    EXPECT_FALSE(Currency::parse("1e3"));
    EXPECT_FALSE(Currency::parse(""));
}

TEST(Currency, CheckedArithmeticRefusesOverflow)
{
    const auto big = Currency::fromRaw(INT64_MAX);
    EXPECT_FALSE(big.checkedAdd(Currency::fromRaw(1)));
    EXPECT_FALSE(big.checkedMul(Currency::fromInteger(2)));
    EXPECT_EQ(Currency::parse("1.5")->checkedMul(*Currency::parse("0.0001"))->toText(), "0.0002");
    EXPECT_EQ(Currency::parse("2.5")->checkedMul(*Currency::parse("-4"))->toText(), "-10");
}
