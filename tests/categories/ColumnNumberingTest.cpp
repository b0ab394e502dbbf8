// Column positions and formula renumbering, without a book.
#include "categories/ColumnNumbering.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Map(int count, int from, int to) { return PositionMap(count, from, to); }

TEST(PositionMapTest, MovesOneColumnAndShiftsThoseBetween)
{
    EXPECT_EQ(Map(5, 4, 2), (std::vector<int>{0, 1, 3, 4, 2, 5}));
    EXPECT_EQ(Map(5, 2, 4), (std::vector<int>{0, 1, 4, 2, 3, 5}));
    EXPECT_EQ(Map(5, 3, 3), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Map(200, 2, 200).at(2), 200);
    EXPECT_THROW(Map(201, 2, 3), TooManyColumns);
}

TEST(RenumberTest, FormulasFollowTheirColumns)
{
    struct Case {
        const char* formula;
        const char* moved;   // after moving 4 to 2 of five
        const char* deleted; // after deleting 2 of five
    };
    const Case cases[] = {
        {"[3]+[4]", "[4]+[2]", "[2]+[3]"},
        {"[3]-[4]", "[4]-[2]", "[2]-[3]"},
        {"[1]*[5]", "[1]*[5]", "[1]*[4]"},
        {"[6]+[12]", "[6]+[12]", "[6]+[12]"}, // beyond the columns: unchanged
        {"{3}+[2]", "[3]+[3]", "[3]+[1]"},    // braces typed by the user come out as brackets
        {"[[4]]", "[[2]]", "[[3]]"},
        {"", "", ""},
    };
    const std::vector<int> map = PositionMap(5, 4, 2);
    for (const Case& c : cases) {
        EXPECT_EQ(RenumberFormula(c.formula, map), c.moved) << c.formula;
        EXPECT_EQ(RenumberAfterDelete(c.formula, 2, 5), c.deleted) << c.formula;
    }
}

} // namespace
