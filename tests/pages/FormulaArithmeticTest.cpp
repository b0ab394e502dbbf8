// A formula is read once into one arithmetic and computed on numbers: the
// documented results of the computation (rounding to money, a quotient to
// 15 significant digits, a failure giving 0, a failing group alone giving 0)
// stay, a negative value keeps its sign wherever it stands, and a text that
// is not one arithmetic computes nothing.
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/FormulaArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Eval(const std::string& text) { return EvaluateExpression(text).toText(); }

Currency Money(const char* text) { return *Currency::parse(text); }

TEST(FormulaArithmetic, NumbersAreComputedWithTheDocumentedRounding)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"2+3*4", "14"}, {"10-2-3", "5"}, {"8/2/2", "2"}, {"2*(3+4)", "14"}, {"((1+2)*3)", "9"},
        {"-5+3", "-2"}, {"3*-2", "-6"}, {"3-(1-5)", "7"}, {"3*+4", "12"}, {"1/3*3", "0.9999"},
        {"2/3", "0.6667"}, {"1.23456", "1.2346"}, {"0.00005", "0"}, {"-(2+3)", "-5"}, {"2*-(3)", "-6"},
        {"1.5*1.5", "2.25"}, {"100/8", "12.5"}, {"5 + 3", "8"}, {"5 -3", "2"}, {".5*2", "1"},
        {"1/100000*100000", "0"}, // the tiny quotient is taken as 0.00001 and rounded to 0
        {"5+--6", "11"},          // a "-" after an operator is the sign of what follows
        {"-6*-5+-2", "28"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(FormulaArithmetic, AFailureGivesZeroAndAFailingGroupAloneBecomesZero)
{
    EXPECT_EQ(Eval("5/0"), "0");
    EXPECT_EQ(Eval("0/0"), "0");
    EXPECT_EQ(Eval("(5/0)+2"), "2");
    EXPECT_EQ(Eval("900000000000000+900000000000000"), "0");
    EXPECT_EQ(Eval("99999999999*99999999999"), "0");
    EXPECT_EQ(Eval("(99999999999*99999999999)+1"), "1");
    EXPECT_EQ(Eval("922337203685477/0.0001"), "0");
    EXPECT_EQ(Eval("99999999999999999999+1"), "0"); // a number beyond money
}

// A caller that must not take a result past money for 0 (a formula cell) is
// told whether a step went beyond it, in a group too; a division by zero is
// no such step.
TEST(FormulaArithmetic, AStepBeyondMoneyIsToldApartFromADivisionByZero)
{
    const struct {
        const char* text;
        const char* value;
        bool beyond;
    } cases[] = {
        {"5/0", "0", false},
        {"(5/0)+2", "2", false},
        {"2*3", "6", false},
        {"900000000000000+900000000000000", "0", true},
        {"-900000000000000-900000000000000", "0", true},
        {"99999999999*99999999999", "0", true},
        {"(99999999999*99999999999)+1", "1", true},
        {"922337203685477/0.0001", "0", true},
        {"99999999999999999999+1", "0", true},
        {"99999999999*1000", "99999999999000", false}, // within money, past a cell: the caller's to refuse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool beyond = !c.beyond;
        const std::optional<Currency> value = ReadFormula(c.text).arithmetic->Evaluate({}, &beyond);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->toText(), c.value);
        EXPECT_EQ(beyond, c.beyond);
    }
}

// Texts that are no arithmetic are not computed: the formula columns never
// follow them, and a lone evaluation gives 0.
TEST(FormulaArithmetic, ATextThatIsNoArithmeticIsNotReadWhole)
{
    const struct {
        const char* text;
        const char* fault; // U unread, P unpaired, S stray reference, O operand missing, A at end, M operator missing
    } cases[] = {
        {"2(3)", "M"}, {"(1)(2)", "M"}, {"[5]  [6]", "M"}, {"[5] * 2 3", "M"}, {"[5]*(2)(3)", "M"},
        {"*5", "O"}, {"5*/2", "O"}, {"()", "O"}, {"5+", "A"}, {"(5-)", "O"}, {"-", "A"},
        {"(1+2", "P"}, {"1+2)", "P"}, {"1,5*2", "U"}, {"1.2.3+1", "U"}, {"1e300", "U"}, {"x1-5", "U"},
        {"[5]×[6]", "U"}, {"[数量]*2", "S"}, {"[-1]+2", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaRead read = ReadFormula(c.text);
        EXPECT_FALSE(read.Whole());
        const FormulaFaults& f = read.faults;
        const std::string found = !f.unread.empty()          ? "U"
                                  : f.unpairedParenthesis    ? "P"
                                  : !f.strayReferences.empty() ? "S"
                                  : f.operatorMissing        ? "M"
                                  : f.operandMissingAtEnd    ? "A"
                                  : f.operandMissing         ? "O"
                                                             : "";
        EXPECT_EQ(found, c.fault);
        EXPECT_EQ(Eval(c.text), "0");
    }
    // Blanks alone are no formula, and no fault.
    EXPECT_FALSE(ReadFormula(" \t").Whole());
    EXPECT_FALSE(ReadFormula(" \t").faults.Any());
    // The piece where the operator is missing, and the one before it.
    const std::string glued = "[5] * 2 3";
    const FormulaRead read = ReadFormula(glued);
    ASSERT_TRUE(read.faults.operatorMissing && read.faults.operatorMissingAfter);
    EXPECT_EQ(glued.substr(read.faults.operatorMissingAfter->begin, 1), "2");
    EXPECT_EQ(glued.substr(read.faults.operatorMissing->begin, 1), "3");
}

TEST(FormulaArithmetic, DeepNestingAndLongFormulasFinish)
{
    const std::string deep = std::string(16000, '(') + "1+1" + std::string(16000, ')');
    EXPECT_EQ(Eval(deep), "2");
    EXPECT_EQ(Eval(std::string(40000, '(')), "0");
    EXPECT_EQ(Eval(std::string(40000, '-') + "1"), "1");
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i)
        sum += "+1";
    EXPECT_EQ(Eval(sum), "5001");
    // Values waiting on each other, more than a short formula holds at once.
    std::string rightLeaning = "100";
    for (int i = 99; i >= 1; --i)
        rightLeaning = std::to_string(i) + "+(" + rightLeaning + ")";
    EXPECT_EQ(Eval(rightLeaning), "5050");
    EXPECT_EQ(EvaluateFormula("[2]-(" + rightLeaning + ")", {Currency{}, Currency{}, Money("5050.5")}),
              Money("0.5"));
}

// A quotient is taken to 15 significant digits in plain decimal form and
// then rounded to money: the same as printing it with "%.14e" and reading the
// digits back, for quotients of every size.
TEST(FormulaArithmetic, AQuotientIsTakenToFifteenSignificantDigits)
{
    const auto printed = [](double q) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.14e", q);
        return *ValCurrency(buffer);
    };
    std::mt19937_64 random(96);
    std::uniform_int_distribution<std::int64_t> raw(-9'999'999'999'999'999, 9'999'999'999'999'999);
    std::uniform_int_distribution<int> scale(0, 15);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        std::int64_t a = raw(random), b = raw(random);
        for (int k = scale(random); k > 0; --k)
            b /= 10;
        if (b == 0)
            continue;
        const Currency x = Currency::fromRaw(a), y = Currency::fromRaw(b);
        const double q = x.toDouble() / y.toDouble();
        if (std::fabs(q) >= 1e14)
            continue; // beyond money
        SCOPED_TRACE(x.toText() + "/" + y.toText());
        ASSERT_EQ(EvaluateFormula("[2]/[3]", {Currency{}, Currency{}, x, y}), printed(q));
        ++compared;
    }
    EXPECT_GT(compared, 15000);
}

// The cases of a negative column value: each column's value is a number in
// the arithmetic, never text glued to an operator.
TEST(FormulaArithmetic, NegativeValuesKeepTheirSignWhereverTheyStand)
{
    const struct {
        const char* formula;
        std::vector<const char*> values; // columns 2, 3, ...
        const char* expected;
    } cases[] = {
        {"-[5]", {"0", "0", "0", "-3"}, "3"},
        {"-([5])", {"0", "0", "0", "-3"}, "3"},
        {"-[5]*[6]", {"0", "0", "0", "-3", "2"}, "6"},
        {"[6]*-[5]", {"0", "0", "0", "-3", "2"}, "6"},
        {"[6]+-[5]", {"0", "0", "0", "-3", "2"}, "5"},
        {"[2]+[3]*[4]", {"5", "-3", "-2"}, "11"},
        {"[2]+[3]/[4]", {"5", "-3", "-2"}, "6.5"},
        {"[2]*[3]+[4]*[5]", {"2", "3", "-4", "-5"}, "26"},
        {"-[7]+[6]", {"0", "0", "0", "0", "0", "-50"}, "50"},
        {"[2]-[3]", {"-1.5", "-2.25"}, "0.75"},
    };
    for (const auto& c : cases) {
        std::vector<Currency> values(10);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            values[i + 2] = Money(c.values[i]);
        const std::optional<Currency> value = EvaluateFormula(c.formula, values);
        ASSERT_TRUE(value) << c.formula;
        EXPECT_EQ(value->toText(), c.expected) << c.formula;
        // The customer manager's full-precision computation reads it alike.
        std::vector<double> exact(10);
        for (std::size_t i = 0; i < values.size(); ++i)
            exact[i] = values[i].toDouble();
        EXPECT_EQ(ReadFormula(c.formula).arithmetic->EvaluateExactly(exact), std::stod(c.expected)) << c.formula;
    }
}

TEST(FormulaArithmetic, TheArithmeticNamesItsColumnsAndFailsBeyondTheTable)
{
    const FormulaRead read = ReadFormula("([ 5 ]+[06])*-[5.0]/[0]");
    ASSERT_TRUE(read.Whole());
    EXPECT_EQ(read.arithmetic->Columns(), (std::vector<int>{5, 6, 5, 0}));
    EXPECT_TRUE(FormulaNamesColumn("[5]*[6]", 6));
    EXPECT_FALSE(FormulaNamesColumn("[5]×[6]", 6)); // not read whole: follows nothing
    EXPECT_FALSE(FormulaNamesColumn("[5]  [6]", 5));
    EXPECT_EQ(EvaluateFormula("[5]*[11]", std::vector<Currency>(11)), std::nullopt);
    EXPECT_EQ(EvaluateFormula("[5]×[11]", std::vector<Currency>(11)), Currency());
    EXPECT_EQ(ReadFormula("[5]*[11]", 10).arithmetic, std::nullopt);
    EXPECT_EQ(ReadFormula("[5]*[11]", 10).faults.strayReferences.size(), 1u);
}

} // namespace
