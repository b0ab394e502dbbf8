#include "core/FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Eval(const std::string& text) { return EvaluateExpression(text).toText(); }
} // namespace

TEST(EvaluateExpression, WorksThroughTheTextStepByStep)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"2+3*4", "14"}, {"10-2-3", "5"}, {"8/2/2", "2"}, {"2*(3+4)", "14"}, {"((1+2)*3)", "9"},
        {"-5+3", "-2"}, {"3*-2", "-6"}, {"3-(1-5)", "7"}, {"3*+4", "4"}, {"1/3*3", "0.9999"},
        {"5/0", "0"}, {"0/0", "0"}, {"(5/0)+2", "2"}, {"(1+2", "0"}, {"2(3)", "23"}, {"1,5*2", "2"},
        {"[3]", "0"}, {"", "0"}, {"1.2.3+1", "2.2"}, {"2/3", "0.6667"}, {"1.23456", "1.2346"},
        {"0.00005", "0"}, {"(1)(2", "0"}, {"1+2)", "3"}, {"-(2+3)", "-5"}, {"2*-(3)", "-6"},
        {"1.5*1.5", "2.25"}, {"100/8", "12.5"}, {"5 + 3", "503"}, // an operand ends at a blank
        {"1/100000*100000", "0"},           // the tiny quotient is written as 0.00001 and read as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(EvaluateExpression, OverflowFailsToZero)
{
    EXPECT_EQ(Eval("900000000000000+900000000000000"), "0");
    EXPECT_EQ(Eval("99999999999*99999999999"), "0");
    EXPECT_EQ(Eval("1e300"), "0");
    EXPECT_EQ(Eval("(99999999999*99999999999)+1"), "1"); // only the group fails
    EXPECT_EQ(Eval("922337203685477/0.0001"), "0");
}

TEST(EvaluateExpression, TextsWithoutProgressEndInsteadOfLooping)
{
    // A "-" after a character that is no operand character: subtracting from
    // an empty left operand would write the same text back for ever.
    EXPECT_EQ(Eval("5 -3"), "0");
    EXPECT_EQ(Eval("x1-5"), "0");
    EXPECT_EQ(Eval("a-b"), "0"); // no number after the "-": 0-0 gives "0", which is progress
}

TEST(EvaluateExpression, DeepNestingAndLongTextsFinish)
{
    const std::string deep = std::string(16000, '(') + "1+1" + std::string(16000, ')');
    EXPECT_EQ(Eval(deep), "2");
    EXPECT_EQ(Eval(std::string(40000, '(')), "0");
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i)
        sum += "+1";
    EXPECT_EQ(Eval(sum), "5001");
}
