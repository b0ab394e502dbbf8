/*
 * Checks how numbers are read from the start of a text, as a double and as a currency amount
 * counted in ten-thousandths.
 */
#include "core/ValText.h"

#include <gtest/gtest.h>

TEST(ValText, ReadsTheNumberAtTheStart)
{
    struct Case { const char* text; double expected; };
    // Blanks, tabs and line feeds are skipped even between digits, but a carriage return ends the
    // number. An exponent without digits is dropped, and one out of range gives 0.
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"1,234", 1}, {"2014-02-03", 2014},
        {"  -12.5", -12.5}, {"1 2 3", 123}, {"- 1", -1}, {"\t1\n2", 12}, {"+7", 7},
        {".5", 0.5}, {"1.2.3", 1.2}, {"1e3", 1000}, {"1D2", 100}, {"2.5E-1", 0.25},
        {"1e", 1}, {"1e+", 1}, {"-", 0}, {"+-1", 0}, {"1\r2", 1}, {"1e999", 0}, {"1e-999", 0},
        {"0.0", 0}, {"00012", 12}, {"１２", 0}, // full-width digits are no digits
        {"-42", -42}, {"-0", 0}, {"99999999999999", 99999999999999.0}, {"123456789012345678", 123456789012345678.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValText, CurrencyValueRoundsToFourDecimalsHalfToEven)
{
    struct Case { const char* text; std::int64_t raw; };
    // Ties go to the even neighbour: 0.00015 is 1.5 units and gives 2, while -1.00005 is -10000.5
    // and gives -10000.
    const Case cases[] = {
        {"", 0}, {"12.34567", 123457}, {"0.00005", 0}, {"0.00015", 2}, {"0.000151", 2},
        {"-1.00005", -10000}, {"1.5e2", 1500000}, {"123abc", 1230000}, {"1e-10", 0},
        {"922337203685477.5807", INT64_MAX},
        // Plain cells as the program writes them, at the edges of their shape.
        {"12", 120000}, {"-0", 0}, {"12.5", 125000}, {"-0.0001", -1}, {"12.", 120000}, {"0012.50", 125000},
        {"99999999999999.9999", 999999999999999999}, {"123456789012345", 1234567890123450000}, {"1.23455", 12346},
        {"12 ", 120000}, {"1.2.3", 12000},
    };
    for (const auto& c : cases) {
        const auto v = ValCurrency(c.text);
        // Must stop the test here, since the next line reads through the optional.
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // One unit above the largest 64-bit value, so there is no result.
    EXPECT_FALSE(ValCurrency("922337203685477.5808").has_value());
    EXPECT_FALSE(ValCurrency("1e20").has_value());
    // CellNumber turns the same overflow into zero.
    EXPECT_EQ(CellNumber("1e20").raw(), 0);
}
