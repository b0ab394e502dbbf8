/*
 * Checks an exact decimal amount kept as a 64-bit count of ten-thousandths: how it is read from
 * text, printed and multiplied, and that a result out of range comes back empty instead of
 * wrapping round.
 */
#include "core/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndPrintsExactDecimals)
{
    // An exact half in the fifth decimal goes to the even neighbour: 0.00005 gives 0, 0.00015
    // gives 0.0002. 0.000051 is past the half and goes up.
    const struct { const char* in; const char* out; } cases[] = {
        {"0", "0"}, {"-12.5", "-12.5"}, {"0.0001", "0.0001"}, {"3.10000", "3.1"},
        {"0.00005", "0"}, {"0.00015", "0.0002"}, {"0.000051", "0.0001"},
        {"922337203685477.5807", "922337203685477.5807"},
        // Short amounts, read in 64 bits, and those just past that shape.
        {"+5", "5"}, {".5", "0.5"}, {"5.", "5"}, {"-0", "0"}, {"-0.0001", "-0.0001"},
        {"1234567890123", "1234567890123"}, {"-123456789.123", "-123456789.123"},
        {"12345678901234", "12345678901234"}, {"1.23455", "1.2346"}, {"1.23445", "1.2344"},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(c.in);
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(v->toText(), c.out) << c.in;
    }
    // One ten-thousandth more than the largest amount.
    EXPECT_FALSE(Currency::parse("922337203685477.5808"));
    EXPECT_FALSE(Currency::parse("1e3"));
    EXPECT_FALSE(Currency::parse(""));
    for (const char* text : {".", "-", "+", "1..2", "1.2.3", "--1", "1-", " 1", "1 "})
        EXPECT_FALSE(Currency::parse(text)) << text;
}

TEST(Currency, CheckedArithmeticRefusesOverflow)
{
    const auto big = Currency::fromRaw(INT64_MAX);
    EXPECT_FALSE(big.checkedAdd(Currency::fromRaw(1)));
    EXPECT_FALSE(big.checkedMul(Currency::fromInteger(2)));
    // In raw units 15000 * 1 / 10000 is 1.5, rounded to the even 2.
    EXPECT_EQ(Currency::parse("1.5")->checkedMul(*Currency::parse("0.0001"))->toText(), "0.0002");
    EXPECT_EQ(Currency::parse("2.5")->checkedMul(*Currency::parse("-4"))->toText(), "-10");
}
