// The quick filter's reading and rewriting of one column's condition.
#include "pages/PageFilter.h"

#include <gtest/gtest.h>

namespace {

// Relative dates are worked out from this fixed day, so the expected texts hold whenever the test
// runs: 最近7天 counts the day itself and becomes 2024-05-14～2024-05-20.
const QDate Today(2024, 5, 20);

TEST(QuickFilterTextTest, ColumnConditionOperand)
{
    // The operand is nullopt when the column has no condition. Names must match whole, so 总金额 does
    // not answer for 金额, and the sort tail is left out of the last operand.
    struct Case {
        const char* filter;
        const char* column;
        std::optional<std::string> operand;
    } cases[] = {
        {"客户：＝ABC", "客户", "＝ABC"},
        {"日期：最近7天", "日期", "2024-05-14～2024-05-20"},
        {"金额：5～10", "金额", "5～10"},
        {"总金额：1～2", "金额", std::nullopt},
        {"A：＝x{或}金额：1～2，排序∨：B", "金额", "1～2"},
        {"A：＝x{与}B：＝y", "B", "＝y"},
        {"摘要：≈今天好", "摘要", "≈2024-05-20～2024-05-20好"},
        {"全部的帐目", "摘要", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnConditionOperand(c.filter, c.column, Today), c.operand) << c.filter;
}

TEST(QuickFilterTextTest, ReplaceColumnConditionKeepsPlaceAndRelation)
{
    // A column without a condition gets it joined by {与} ahead of the sort tail. Dates elsewhere
    // are rewritten too: 2024-05-18～2024-05-20 is three days ending on Today, hence 最近3天.
    struct Case {
        const char* filter;
        const char* column;
        std::optional<std::string> condition;
        const char* result;
    } cases[] = {
        {"A：＝x{与}B：＝y", "A", "A：≈z", "A：≈z{与}B：＝y"},
        {"A：＝x{或}B：＝y{与}C：＝w", "B", "B：＝v", "A：＝x{或}B：＝v{与}C：＝w"},
        {"全部的帐目", "C", "C：＝ABC", "C：＝ABC"},
        {"添加帐目", "C", "C：＝ABC", "C：＝ABC"},
        {"", "C", "C：＝ABC", "C：＝ABC"},
        {"全部的帐目，排序∨：收入", "C", "C：＝ABC", "C：＝ABC，排序∨：收入"},
        {"A：＝x，排序∨：B", "C", "C：∠y", "A：＝x{与}C：∠y，排序∨：B"},
        {"A：＝x{与}A：＝y", "A", "A：＝z", "A：＝z{与}A：＝y"},
        {"A：＝x{与}B：＝y，排序∧：A", "B", "B：≈", "A：＝x{与}B：≈，排序∧：A"},
        {"日期：2024-05-18～2024-05-20{与}A：＝x", "A", "A：＝y", "日期：最近3天{与}A：＝y"},
        {"A：＝x{与}B：＝y", "序号", std::nullopt, "A：＝x{与}B：＝y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceColumnCondition(c.filter, c.column, c.condition, Today), c.result) << c.filter;
}

} // namespace
