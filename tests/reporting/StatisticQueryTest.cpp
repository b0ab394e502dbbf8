// Statistics on a category of the fixture book whose entries the test writes
// itself: the sums are worked out by the test's own loop over those entries.
#include "core/AmountText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "reporting/StatisticQuery.h"
#include "support/FixtureBook.h"
#include "support/SimpleCategory.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

// The tests write a small set of entries into a category of their own, run a statistic over it and
// compare the groups it returns with groups summed by a plain loop over the same entries. SetUp
// stores the shared list, Choices builds the request for RunStatistic, and Expected and Got turn
// the two sides into lists of label and amount text, so one comparison covers order, labels and
// sums. Changing an entry moves both sides together, but the literal labels and amounts some tests
// check have to be changed by hand.
struct Entry {
    // Expected leaves out entries of 200 and above; the list holds a 200 and a 203 for that, and
    // 0, 1 and 2 as statuses that count.
    int status;
    const char* date;
    const char* text;
    int customer; // 0: none
    // 0 is none here too: SetUp stores an empty FieldValue for it.
    int goods;
    const char* amount;
    int user;
};

class StatisticQueryTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        // The text column has a blank in its name, so any SQL that names it has to quote it, as
        // the insert below does with brackets.
        category = AddSimpleCategory(TheBookDatabase(), "统计用",
                                     {{"序号", "序号"}, {"日期", "日期"}, {"说明 文字", "文本"}, {"客户", "客户"},
                                      {"物品", "物品"}, {"金额", "数字"}, {"余额", "余额"}, {"操作员", "操作员"},
                                      {"修改时间", "修改时间"}},
                                     10, "[6]");
        // Two customers of one name, in this category.
        TheBookDatabase().Execute("insert into 客户 (ID,名称,编号,类别ID) values (20,'同名',3001,?)", {FieldValue(category)});
        // The IDs are fixed because the entries refer to them; the same name under two IDs shows
        // whether grouping goes by ID or by name.
        TheBookDatabase().Execute("insert into 客户 (ID,名称,编号,类别ID) values (21,'同名',3002,?)", {FieldValue(category)});
        // The rows go in in list order, which the tests rely on when they expect groups in the
        // order of their first entry.
        for (const Entry& e : entries)
            TheBookDatabase().Execute(
                "insert into [" + std::to_string(category) +
                    "] (状态,日期,[说明 文字],客户,物品,金额,操作员,修改时间) values (?,?,?,?,?,?,?,?)",
                {FieldValue(e.status), FieldValue::StoredDateTime(std::string(e.date) + " 00:00:00"), FieldValue(e.text),
                 e.customer ? FieldValue(e.customer) : FieldValue(), e.goods ? FieldValue(e.goods) : FieldValue(),
                 FieldValue(*Currency::parse(e.amount)), FieldValue(e.user),
                 FieldValue::StoredDateTime(std::string(e.date) + " 10:00:00")});
    }

    // The defaults let a test that is about grouping leave out the condition: those tests expect
    // every entry below status 200 to count.
    StatisticChoices Choices(const char* group, const char* groupType, const char* relation = "＝",
                             const char* keyword = "", const char* condition = "说明 文字", const char* conditionType = "文本")
    {
        StatisticChoices c;
        c.categoryId = category;
        c.group = {group, groupType};
        c.value = {"金额", "数字"};
        c.condition = {condition, conditionType};
        c.relation = relation;
        c.keyword = keyword;
        return c;
    }
    // The expected groups: the test's own loop over its entries.
    std::vector<std::pair<std::string, std::string>> Expected(const std::function<std::string(const Entry&)>& label,
                                                              const std::function<bool(const Entry&)>& counts)
    {
        // A list and not a map, since a map would sort the labels and lose the order of the first
        // entries. By text it gives Apple, apple, O'Neil, 50%_*[? and Apple pie.
        std::vector<std::pair<std::string, Currency>> groups;
        for (const Entry& e : entries) {
            // The status goes first, so the callers' conditions needn't mention it. The skipped
            // amounts, 9999 and 5000, are large enough to show in any sum they slip into.
            if (e.status >= 200 || !counts(e))
                continue;
            const std::string l = label(e);
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == l; });
            if (it == groups.end())
                groups.push_back({l, *Currency::parse(e.amount)});
            else
                it->second += *Currency::parse(e.amount);
        }
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& [l, sum] : groups)
            texts.push_back({l, GroupedAmountText(sum)});
        return texts;
    }
    // Both sides are formatted by GroupedAmountText, so these comparisons say nothing about the
    // format itself; the last test holds that to literal texts.
    static std::vector<std::pair<std::string, std::string>> Got(const StatisticResult& result)
    {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const StatisticGroup& g : result.groups)
            texts.push_back({g.label, GroupedAmountText(g.sum)});
        return texts;
    }

    int category = 0;
    // Each entry serves a case: 12.5 and 1.2 share digits, Apple and apple differ in case, one
    // text is made of wildcard characters, customer 1 belongs to another category, and customer 20
    // has a positive and a negative amount.
    std::vector<Entry> entries = {
        {0, "2013-08-06", "Apple", 20, 1, "12.5", 1},     {1, "2013-08-20", "apple", 21, 0, "1.2", 2},
        {0, "2013-09-01", "O'Neil", 0, 3, "100", 1},      {200, "2013-09-02", "Apple", 20, 1, "9999", 1},
        {2, "2014-01-05", "50%_*[?", 20, 2, "-30.25", 3}, {203, "2014-02-01", "删", 0, 0, "5000", 2},
        {0, "2014-02-10", "Apple pie", 1, 0, "1234567.89", 1},
    };
};

TEST_F(StatisticQueryTest, GroupsComeInTheOrderOfTheirFirstEntryWithExactLabels)
{
    struct Case {
        DateGrouping grouping;
        // How many characters of yyyy-mm-dd make the label.
        int length;
    };
    // By month, 12.5 and 1.2 meet in 2013-08 as 13.70; by year, 2013 comes to 113.70 and 2014 to
    // 1,234,537.64; by day, each counted entry stands alone.
    for (const Case& c : {Case{DateGrouping::Year, 4}, Case{DateGrouping::Month, 7}, Case{DateGrouping::Day, 10}}) {
        StatisticChoices choices = Choices("日期", "日期");
        choices.dateGrouping = c.grouping;
        EXPECT_EQ(Got(RunStatistic(choices)),
                  Expected([&](const Entry& e) { return std::string(e.date).substr(0, std::size_t(c.length)); },
                           [](const Entry&) { return true; }));
    }
    // Letter case keeps groups apart; deleted entries never count, voided ones do.
    const StatisticResult byText = RunStatistic(Choices("说明 文字", "文本"));
    EXPECT_EQ(Got(byText), Expected([](const Entry& e) { return e.text; }, [](const Entry&) { return true; }));
    EXPECT_EQ(byText.groups[0].label, "Apple");
    EXPECT_EQ(byText.groups[1].label, "apple");
    // The sum of Apple pie, the largest of the five groups.
    EXPECT_EQ(byText.maxSum, *Currency::parse("1234567.89"));
    EXPECT_EQ(GroupedAmountText(byText.groups[3].sum), "-30.25");
}

TEST_F(StatisticQueryTest, ReferencedRowsGroupByIdAndAreNamedAfterwards)
{
    const StatisticResult byCustomer = RunStatistic(Choices("客户", "客户"));
    ASSERT_EQ(byCustomer.groups.size(), 4u); // 20, 21, none, 1: two of one name stay apart
    EXPECT_EQ(byCustomer.groups[0].label, "同名");
    EXPECT_EQ(byCustomer.groups[1].label, "同名");
    EXPECT_EQ(byCustomer.groups[2].label, "");
    EXPECT_EQ(byCustomer.groups[3].label, "张三公司");
    // 12.5 - 30.25; the 9999 of the same customer has status 200 and stays out.
    EXPECT_EQ(GroupedAmountText(byCustomer.groups[0].sum), "-17.75");

    const StatisticResult byUser = RunStatistic(Choices("操作员", "操作员"));
    // Users 1, 2 and 3, in the order in which they first appear among the entries.
    ASSERT_EQ(byUser.groups.size(), 3u);
    EXPECT_EQ(byUser.groups[0].label, "老板");
    EXPECT_EQ(byUser.groups[1].label, "王经理");
    EXPECT_EQ(byUser.groups[2].label, "小李");
}

// Each case pairs a condition with a predicate that says the same in C++. The five entries that
// count have five different texts, so grouping by text gives each its own group, and an entry
// wrongly taken or missed shows up by its label.
TEST_F(StatisticQueryTest, ConditionsByColumnTypeAndRelation)
{
    struct Case {
        const char* column;
        const char* type;
        const char* relation;
        const char* keyword;
        std::function<bool(const Entry&)> counts;
    };
    const auto amount = [](const Entry& e) { return *Currency::parse(e.amount); };
    // Two readings are easy to miss. Text equality ignores case, so the keyword apple counts Apple
    // and apple, which still come back as two groups of 12.50 and 1.20. And for the operator, ＜
    // with 经理 is expected to count user 2 alone, 王经理, whose name contains the keyword.
    const std::vector<Case> cases = {
        {"金额", "数字", "＜", "100", [&](const Entry& e) { return amount(e) < Currency::fromInteger(100); }},
        {"金额", "数字", "＞", "12.5", [&](const Entry& e) { return amount(e) > *Currency::parse("12.5"); }},
        {"金额", "数字", "＝", "100", [&](const Entry& e) { return amount(e) == Currency::fromInteger(100); }},
        {"金额", "数字", "≠", "100", [&](const Entry& e) { return amount(e) != Currency::fromInteger(100); }},
        // The amount as it reads: "12" is in 12.5, not in 1.2 (stored 12000).
        {"金额", "数字", "≈", "12", [](const Entry& e) { return std::string(e.amount).find("12") != std::string::npos; }},
        {"金额", "数字", "∠", "1", [](const Entry& e) { return e.amount[0] == '1'; }},
        {"日期", "日期", "＜", "2013-09-01", [](const Entry& e) { return std::string(e.date) < "2013-09-01"; }},
        {"日期", "日期", "＝", "2013-9-1", [](const Entry& e) { return std::string(e.date) == "2013-09-01"; }},
        {"日期", "日期", "∠", "2014", [](const Entry& e) { return std::string(e.date).rfind("2014", 0) == 0; }},
        {"说明 文字", "文本", "＝", "apple", [](const Entry& e) { return QString(e.text).compare("apple", Qt::CaseInsensitive) == 0; }},
        {"说明 文字", "文本", "≈", "%_*[?", [](const Entry& e) { return std::string(e.text).find("%_*[?") != std::string::npos; }},
        {"说明 文字", "文本", "∠", "O'", [](const Entry& e) { return std::string(e.text).rfind("O'", 0) == 0; }},
        {"说明 文字", "文本", "＝", "' or 1=1 --", [](const Entry&) { return false; }},
        {"说明 文字", "文本", "≈", "*", [](const Entry& e) { return std::string(e.text).find('*') != std::string::npos; }},
        {"客户", "客户", "＝", "同名", [](const Entry& e) { return e.customer == 20 || e.customer == 21; }},
        // 张三公司 is of another category: no customer named, the entries without one.
        {"客户", "客户", "＜", "张", [](const Entry& e) { return e.customer == 0; }},
        {"客户", "客户", "＝", "无此人", [](const Entry& e) { return e.customer == 0; }},
        {"物品", "物品", "＝", "没有的", [](const Entry&) { return false; }},
        {"物品", "物品", "≈", "油", [](const Entry& e) { return e.goods == 3; }}, // category 0 goods count
        {"操作员", "操作员", "＝", "老板", [](const Entry& e) { return e.user == 1; }},
        {"操作员", "操作员", "＜", "经理", [](const Entry& e) { return e.user == 2; }},
        {"操作员", "操作员", "≠", "老板", [](const Entry& e) { return e.user != 1; }},
    };
    for (const Case& c : cases) {
        const StatisticResult result = RunStatistic(Choices("说明 文字", "文本", c.relation, c.keyword, c.column, c.type));
        // A condition that matches nothing is still a valid one: the result is empty but reports
        // no problem, unlike a keyword that can't be read as the column's type.
        EXPECT_TRUE(result.problem.empty()) << c.column << c.relation << c.keyword;
        EXPECT_EQ(Got(result), Expected([](const Entry& e) { return e.text; }, c.counts))
            << c.column << c.relation << c.keyword;
    }
}

TEST_F(StatisticQueryTest, AKeywordOfTheWrongKindCountsNothingAndSaysWhy)
{
    // No number, a day that February doesn't have, and no date at all.
    for (const auto& [column, type, keyword] :
         {std::tuple{"金额", "数字", "abc"}, std::tuple{"日期", "日期", "2026-02-30"}, std::tuple{"日期", "日期", "x"}}) {
        const StatisticResult result = RunStatistic(Choices("说明 文字", "文本", "＜", keyword, column, type));
        // The unreadable condition must not simply be dropped, which would count all the entries.
        EXPECT_TRUE(result.groups.empty()) << keyword;
        EXPECT_NE(result.problem.find(keyword), std::string::npos) << result.problem;
    }
}

TEST_F(StatisticQueryTest, AnEmptyResultAndSumsThatAreNotPositive)
{
    const StatisticResult none = RunStatistic(Choices("说明 文字", "文本", "＝", "没有这个"));
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(none.maxSum, Currency());
    // Of the amounts that count, -30.25 alone is below 0, so there is one group, yet the maximum
    // stays at zero and does not become negative.
    const StatisticResult negative = RunStatistic(Choices("说明 文字", "文本", "＜", "0", "金额", "数字"));
    ASSERT_EQ(negative.groups.size(), 1u);
    EXPECT_EQ(negative.maxSum, Currency());
}

TEST_F(StatisticQueryTest, AKeywordNamingThousandsOfCustomersStillRuns)
{
    // One transaction for all the inserts spares a commit for each of them.
    TheBookDatabase().Execute("begin");
    for (int i = 0; i < 5000; ++i)
        TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values (?,?,?)",
                                  {FieldValue("批量" + std::to_string(i)), FieldValue(50000 + i), FieldValue(category)});
    TheBookDatabase().Execute("commit");
    // The entry of 100 is O'Neil's, which had no customer; it now points at the customer with the
    // highest ID.
    TheBookDatabase().Execute("update [" + std::to_string(category) + "] set 客户=(select max(ID) from 客户) where 金额=?",
                              {FieldValue(Currency::fromInteger(100))});
    // The prefix names all 5000 customers just added, and the statistic has to cope with that many
    // matches.
    const StatisticResult result = RunStatistic(Choices("说明 文字", "文本", "∠", "批量", "客户", "客户"));
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(result.groups[0].label, "O'Neil");
}

// Rounding can carry into a new thousands group, as 999.995 becomes 1,000.00, and a negative
// amount that rounds to zero loses its sign.
TEST(GroupedAmount, ThousandsAndTwoDecimals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0.00"},           {"1234.5", "1,234.50"},   {"1234567.89", "1,234,567.89"},
        {"-1234.5", "-1,234.50"}, {"999.995", "1,000.00"},  {"0.004", "0.00"},
        {"-0.004", "0.00"},      {"100", "100.00"},        {"123456", "123,456.00"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(GroupedAmountText(*Currency::parse(amount)), text) << amount;
}

} // namespace
