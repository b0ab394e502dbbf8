// Column positions and formula renumbering, without a book.
#include "categories/ColumnNumbering.h"
#include "pages/Balances.h"
#include "pages/FormulaArithmetic.h"
#include "pages/FormulaReading.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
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
        // A formula not read whole computes nothing now, but each "[j]" in
        // it follows its column, so that it names the same columns once the
        // user mends it; braces and the input method's brackets stay text.
        {"{3}+[2]", "{3}+[3]", "{3}+[1]"},
        {"{4}*{5}", "{4}*{5}", "{4}*{5}"},
        {"（[3]+[4]）×2", "（[4]+[2]）×2", "（[2]+[3]）×2"},
        {"[3]×【4】", "[4]×【4】", "[2]×【4】"},
        {"[3]  [4]", "[4]  [2]", "[2]  [3]"},
        {"[3]*{4}+[4]", "[4]*{4}+[2]", "[2]*{4}+[3]"},
        // Every spelling the formula columns read as a column follows it;
        // what does not move stays as typed.
        {"[3]+[ 4 ]", "[4]+[2]", "[2]+[3]"},
        {"[03]*[4.0]", "[4]*[2]", "[2]*[3]"},
        {"[ 1 ]*[05]", "[ 1 ]*[05]", "[ 1 ]*[4]"},
        {"[4.4]-[3.5]", "[2]-[2]", "[3]-[3]"}, // rounded to the nearest column, halves to even
        {"[-4]+[0]", "[-4]+[0]", "[-4]+[0]"},
        {"[[4]]", "[[2]]", "[[3]]"},       // the "[4]" written inside
        {"[4]]*[3]", "[2]]*[4]", "[3]]*[2]"}, // after a stray "]" too
        {"[数量]*[4", "[数量]*[4", "[数量]*[4"},
        {"-[3]*-[4]", "-[4]*-[2]", "-[2]*-[3]"},
        {"", "", ""},
    };
    const std::vector<int> map = PositionMap(5, 4, 2);
    for (const Case& c : cases) {
        EXPECT_EQ(RenumberFormula(c.formula, map), c.moved) << c.formula;
        EXPECT_EQ(RenumberAfterDelete(c.formula, 2, 5), c.deleted) << c.formula;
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

// What a formula is made of besides its "[j]", and the columns they name,
// in reading order.
struct Reading {
    std::vector<std::string> rest;
    std::vector<int> columns;
};

Reading ReadingOf(const std::string& formula)
{
    Reading reading;
    std::size_t at = 0;
    for (const FormulaPiece& reference : WrittenReferences(formula)) {
        reading.rest.push_back(formula.substr(at, reference.begin - at));
        reading.columns.push_back(reference.column);
        at = reference.end;
    }
    reading.rest.push_back(formula.substr(at));
    return reading;
}

// Formulas put together at random from references and from what is none
// (braces, the input method's brackets and operators, stray brackets): a
// renumbering changes the columns each "[j]" names and nothing else, read
// whole or not; a formula read whole is read whole afterwards, with the
// same pieces.
TEST(RenumberTest, OnlyTheWrittenReferencesChange)
{
    const char* const fragments[] = {"[3]", "[ 4 ]", "[05]", "[2.0]", "{4}", "{", "}", "]", "[", "×", "（", "）", "+",
                                     "*", "(", ")", "2", " ", "[数量]", "【5】", "［3］", "[9]"};
    const char* const operands[] = {"[3]", "[ 4 ]", "[05]", "[2.0]", "[9]", "2", "(2)", "-[3]", "([4]+1)"};
    const char* const operators[] = {"+", "*", " - ", "/"};
    int whole = 0, notWholeChanged = 0;
    const int count = 5;
    const std::vector<int> map = PositionMap(count, 4, 2);
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::mt19937 random(seed);
        std::string formula;
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        // Half of them arithmetic: operands and operators in turn.
        const bool arithmetic = seed % 2 == 0;
        for (int i = 0; i < length; ++i)
            formula += arithmetic ? (i % 2 == 0 ? operands[std::uniform_int_distribution<std::size_t>(0, std::size(operands) - 1)(random)]
                                                : operators[std::uniform_int_distribution<std::size_t>(0, std::size(operators) - 1)(random)])
                                  : fragments[std::uniform_int_distribution<std::size_t>(0, std::size(fragments) - 1)(random)];
        if (arithmetic && length % 2 == 0)
            formula += "[4]";
        SCOPED_TRACE(formula);
        const std::string movedText = RenumberFormula(formula, map);
        const std::string deletedText = RenumberAfterDelete(formula, 2, count);
        const bool readWhole = ReadFormula(formula).Whole();
        whole += readWhole ? 1 : 0;
        notWholeChanged += !readWhole && movedText != formula ? 1 : 0;
        if (readWhole) {
            ASSERT_TRUE(ReadFormula(movedText).Whole());
            ASSERT_EQ(ReadFormula(movedText).arithmetic->Columns().size(),
                      ReadFormula(formula).arithmetic->Columns().size());
        }
        const Reading before = ReadingOf(formula);
        const Reading moved = ReadingOf(movedText);
        const Reading deleted = ReadingOf(deletedText);
        ASSERT_EQ(moved.rest, before.rest);
        ASSERT_EQ(deleted.rest, before.rest);
        ASSERT_EQ(moved.columns.size(), before.columns.size());
        ASSERT_EQ(deleted.columns.size(), before.columns.size());
        for (std::size_t i = 0; i < before.columns.size(); ++i) {
            const int k = before.columns[i];
            const bool named = k >= 1 && k <= count;
            EXPECT_EQ(moved.columns[i], named ? map[static_cast<std::size_t>(k)] : k);
            EXPECT_EQ(deleted.columns[i], k >= 2 && k <= count ? k - 1 : k);
        }
    }
    EXPECT_GE(whole, 1000);
    EXPECT_GE(notWholeChanged, 100);
}

} // namespace
