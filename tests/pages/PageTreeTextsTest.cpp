// The texts the page tree builds: sorted filters, short page names, node
// texts and the filter of a customer's page.
#include "pages/CustomerPage.h"
#include "pages/PageCommands.h"
#include "pages/PageTree.h"

#include <gtest/gtest.h>

TEST(PageTreeTextsTest, SortingReplacesAnySortSuffix)
{
    struct Case {
        const char* filter;
        int index;
        const char* column;
        const char* sorted;
    };
    const Case cases[] = {
        {"全部的帐目", 0, "日期", "全部的帐目，排序∧：日期"},
        {"全部的帐目，排序∧：日期", 1, "日期", "全部的帐目，排序∨：日期"},
        {"摘要：≈工资，排序∨：收入", 0, "摘要", "摘要：≈工资，排序∧：摘要"},
        {"", 1, "金额", "，排序∨：金额"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedFilter(c.filter, c.index, c.column), c.sorted) << c.filter;
}

TEST(PageTreeTextsTest, PageNamesAreCutAtTenCharacters)
{
    EXPECT_EQ(ShortPageName("一二三四五六七八九十"), "一二三四五六七八九十");
    EXPECT_EQ(ShortPageName("一二三四五六七八九十甲乙"), "一二三四五六七八九十...");
    EXPECT_EQ(ShortPageName("abcdefghijkl"), "abcdefghij...");
    EXPECT_EQ(FilterAsNodeText("客户：＝张三{或}卖方：＝张三"), "客户：张三{或}卖方：张三");
}

TEST(PageTreeTextsTest, CustomerFilterLimitsEveryCustomerColumnByTheRange)
{
    struct Case {
        std::vector<std::string> customerColumns;
        const char* dateColumn;
        const char* range;
        const char* filter;
    };
    const Case cases[] = {
        {{"客户"}, "日期", "", "客户：＝张三"},
        {{"客户"}, "日期", "最近1月", "客户：＝张三{与}日期：最近1月"},
        {{"买方", "卖方"}, "日期", "", "买方：＝张三{或}卖方：＝张三"},
        {{"买方", "卖方"}, "日期", "今天", "买方：＝张三{与}日期：今天{或}卖方：＝张三{与}日期：今天"},
        {{"客户"}, "", "最近1月", "客户：＝张三"},          // no date column: the range is left out
        {{}, "日期", "最近1月", NoCustomerColumnFilter}, // no customer column: every entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerPageFilter(c.customerColumns, c.dateColumn, "张三", c.range), c.filter) << c.filter;
}
