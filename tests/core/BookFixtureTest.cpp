// The fixture book every later test stands on: it builds, opens, and holds
// what its header promises.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

using BookFixture = FixtureBookTest;

// The whole list is compared in order, so a missing table, an extra one or a changed order fails:
// the nine named tables come first, then the entry tables 1 and 2.
TEST_F(BookFixture, HoldsTheNineTablesAndTwoEntryTables)
{
    const std::vector<std::string> expected = {"侯选文本", "客户", "类别", "类别属性", "日志", "物品",
                                               "用户", "配置", "提醒", "1", "2"};
    EXPECT_EQ(TheBookDatabase().TableNames(), expected);
}

TEST_F(BookFixture, EntriesCarryEveryStatus)
{
    // Statuses are compared by position, so the rows must come in ID order.
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 order by ID");
    std::vector<long long> statuses;
    for (; !rs.Eof(); rs.MoveNext())
        statuses.push_back(rs["状态"].ToInteger());
    // 200 and 203 are the statuses 0 and 3 raised by 200.
    EXPECT_EQ(statuses, (std::vector<long long>{0, 0, 1, 2, 3, 4, 200, 203, 0}));
    // The loop ran past the end; this goes back to the ninth entry, whose amounts must keep all
    // four decimals.
    rs.MoveLast();
    EXPECT_EQ(rs.Text("摘要"), Fixture::SpecialText);
    EXPECT_EQ(rs.Text("收入"), "0.0001");
    EXPECT_EQ(rs.Text("支出"), "9999.9999");
    EXPECT_EQ(rs.Text("日期"), "2024-01-13");
    EXPECT_EQ(rs.Text("修改时间"), "2024-01-13 10:00:00");
}

TEST_F(BookFixture, UsersHaveAllFourRoles)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select 性质 from 用户 order by ID");
    std::vector<std::string> roles;
    for (; !rs.Eof(); rs.MoveNext())
        roles.push_back(rs.Text("性质"));
    EXPECT_EQ(roles, (std::vector<std::string>{"总裁", "经理", "员工", "客人", "员工"}));
}

TEST_F(BookFixture, ColumnsAreListedByPosition)
{
    Recordset rs = TheBookDatabase().OpenRecordset(
        "select * from 类别属性 where 类别ID=? ORDER BY 栏目位置 ASC", {Fixture::SalesCategory});
    // Asserted, because the moves below count on these rows: six steps from the first land on the
    // seventh.
    ASSERT_EQ(rs.RecordCount(), 10);
    for (int i = 0; i < 6; ++i)
        rs.MoveNext();
    EXPECT_EQ(rs.Text("栏目名"), "金额");
    EXPECT_EQ(rs.Text("公式"), "[5]*[6]");
    EXPECT_EQ(rs.Text("允许结总"), "True");
}
