// Column positions and formula renumbering, without a book.
#include "categories/ColumnNumbering.h"
#include "pages/Balances.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
        // Every spelling the formula columns read as a column follows it;
        // what does not move stays as typed.
        {"[3]+[ 4 ]", "[4]+[2]", "[2]+[3]"},
        {"[03]*[4.0]", "[4]*[2]", "[2]*[3]"},
        {"[ 1 ]*[05]", "[ 1 ]*[05]", "[ 1 ]*[4]"},
        {"[4.4]-[3.5]", "[2]-[2]", "[3]-[3]"}, // rounded to the nearest column, halves to even
        {"[-4]+[0]", "[-4]+[0]", "[-4]+[0]"},
        // Read as they are computed: "[[4]" is column 0, and a "]" before
        // the next "[" ends the references.
        {"[[4]]", "[[4]]", "[[4]]"},
        {"[4]]*[3]", "[2]]*[3]", "[3]]*[3]"},
        {"", "", ""},
    };
    const std::vector<int> map = PositionMap(5, 4, 2);
    for (const Case& c : cases) {
        EXPECT_EQ(RenumberFormula(c.formula, map), c.moved) << c.formula;
        EXPECT_EQ(RenumberAfterDelete(c.formula, 2, 5), c.deleted) << c.formula;
    }
}

// A bracket counts only as the "[" or "]" of a reference the formula columns
// read; every other one is named by its place among the characters.
TEST(StrayBracketTest, BracketsThatOpenOrCloseNoReadReferenceAreFound)
{
    struct Case {
        const char* formula;
        std::vector<std::pair<int, std::string>> strays;
    };
    const Case cases[] = {
        // What the formula columns read, in every spelling: nothing stray.
        {"[5]*[6]", {}},
        {"[ 5 ]*[05]+[6.0]-[5.5]", {}},
        {"([5]+[6])*[7]/[7]", {}},
        {"[数量]*[0]", {}}, // read, though naming no column
        {"12.5*2", {}},
        {"", {}},
        // A second "]" ends the reading: the references after it are not read.
        {"[5]]*[6]", {{4, "]"}, {6, "["}, {8, "]"}}},
        {"]5]*[6]", {{1, "]"}, {3, "]"}, {5, "["}, {7, "]"}}},
        {"[5]*[6", {{5, "["}}},
        {"[5[]*[6]", {{3, "["}}}, // inside a reference
        {"[[5]", {{2, "["}}},
        // Full-width and input-method brackets, counted as one character each.
        {"【5】*【6】", {{1, "【"}, {3, "】"}, {5, "【"}, {7, "】"}}},
        {"［5］*［6］", {{1, "［"}, {3, "］"}, {5, "［"}, {7, "］"}}},
        {"单价[6]*【5】", {{7, "【"}, {9, "】"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> found;
        for (const StrayBracket& stray : BracketsOutsideReferences(c.formula))
            found.emplace_back(stray.character, stray.bracket);
        EXPECT_EQ(found, c.strays) << c.formula;
    }
}

// Whatever the spelling, a renumbered formula computes from the same columns
// as before: with each column's value moved to its new position, the value
// is the same.
TEST(RenumberTest, ARenumberedFormulaComputesWhatItComputedBefore)
{
    const char* formulas[] = {"[2]*[ 3 ]", "[04]-[5]", "[3.0]/[2]+[4]", "([ 05 ]+[2.6])*[4]", "[3]*[4]+[1]"};
    const int count = 5;
    std::vector<Currency> before(count + 1);
    for (int k = 1; k <= count; ++k)
        before[static_cast<std::size_t>(k)] = Currency::fromInteger(k * 10 + 1);
    const std::vector<int> map = PositionMap(count, 4, 2);
    std::vector<Currency> moved(count + 1);
    for (int k = 1; k <= count; ++k)
        moved[static_cast<std::size_t>(map[static_cast<std::size_t>(k)])] = before[static_cast<std::size_t>(k)];
    std::vector<Currency> afterDelete(before); // column 1 deleted: the rest move down
    afterDelete.erase(afterDelete.begin() + 1);
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        const std::optional<Currency> value = EvaluateFormula(formula, before);
        ASSERT_TRUE(value);
        EXPECT_EQ(EvaluateFormula(RenumberFormula(formula, map), moved), value);
        if (std::string(formula).find("[1]") == std::string::npos) {
            EXPECT_EQ(EvaluateFormula(RenumberAfterDelete(formula, 1, count), afterDelete), value);
        }
    }
}

} // namespace
