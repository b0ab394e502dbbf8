// The query a filter text becomes: its shape, and that every keyword, number
// and date travels as a bound value. (What the queries find in a book is
// tested against the fixture book in EntryLoaderTest.)
#include "pages/FilterQuery.h"

#include <gtest/gtest.h>

namespace {

std::vector<ColumnRecord> TestColumns()
{
    const std::pair<const char*, const char*> specs[] = {
        {"序号", "序号"}, {"日期", "日期"},   {"摘要", "文本"},     {"客户", "客户"},      {"数量", "数字"},
        {"余额", "余额"}, {"经手", "操作员"}, {"改于", "修改时间"}, {"名]字", "文本"},
    };
    std::vector<ColumnRecord> columns(1);
    for (const auto& [name, type] : specs) {
        ColumnRecord column;
        column.栏目名 = name;
        column.类型 = type;
        column.栏目位置 = static_cast<int>(columns.size());
        columns.push_back(column);
    }
    return columns;
}

struct Built {
    PageQuery query;
    std::vector<std::string> lookups;
};

// A lookup that finds rows finds the records of row IDs 3 and 5.
Built Build(const std::string& filter, bool lookupsFindRows)
{
    static const std::vector<ColumnRecord> columns = TestColumns();
    Built built;
    FilterQueryContext context{7, &columns, QDate(2014, 3, 31), [&](const SqlFragment& lookup) {
                                   built.lookups.push_back(lookup.text);
                                   return lookupsFindRows ? std::vector<std::int32_t>{3, 5}
                                                          : std::vector<std::int32_t>{};
                               }};
    built.query = BuildPageQuery(filter, context);
    return built;
}

TEST(FilterQuery, ConditionShapes)
{
    struct Case { const char* filter; bool found; const char* condition; };
    const Case cases[] = {
        {"摘要：≈a{或}摘要：＝b{与}数量：1～2", true, "[摘要] LIKE ? OR [摘要]=? AND [数量]>=? AND [数量]<=?"},
        {"摘要：≠a", true, "([摘要]<>? OR [摘要] IS NULL)"},
        {"日期：2014-1-1～2014-1-31", true, "[日期]>=? AND [日期]<?"},
        {"改于：2014-1-1～2014-1-31 12:30", true, "[修改时间]>=? AND [修改时间]<=?"},
        // A name names the records the lookup finds, by their row IDs.
        {"经手：＝老板", true, "[操作员] IN (?,?)"},
        {"客户：∠张", true, "[客户] IN (?,?)"},
        // A lookup that finds nothing: the test matches only "no customer" and
        // survives only as the first condition.
        {"客户：＝x", false, "[客户]=0"},
        {"摘要：≈a{与}客户：＝x", false, "[摘要] LIKE ?"},
        {"摘要：≈a{或}摘要：≈b{与}客户：＝x{与}数量：1～2", false, "[摘要] LIKE ? AND [数量]>=? AND [数量]<=?"},
        // An unknown column cuts back and ends the reading.
        {"摘要：≈a{与}摘要：≈b{或}无此栏：＝c{与}数量：1～2", true, "[摘要] LIKE ? AND [摘要] LIKE ?"},
        {"摘要：≈a{与}无此栏：＝c", true, "[摘要] LIKE ?"},
        {"无此栏：＝c{与}摘要：≈a", true, ""},
        // A balance column ends the reading; a joiner left at the end goes.
        {"摘要：≈a{或}余额：1～2{与}数量：1～2", true, "[摘要] LIKE ?"},
        {"摘要：≈a{与}", true, "[摘要] LIKE ?"},
        // An operator nobody knows adds nothing, and no joiner hangs loose.
        {"摘要：!a{或}摘要：＝b", true, "[摘要]=?"},
        {"摘要：＝a{与}摘要：!b{或}摘要：＝c", true, "[摘要]=? OR [摘要]=?"},
        // A name with "]" stays one name.
        {"名]字：＝a", true, "[名]]字]=?"},
    };
    for (const Case& c : cases) {
        const Built built = Build(c.filter, c.found);
        EXPECT_EQ(built.query.condition.text, c.condition) << c.filter;
        EXPECT_EQ(built.query.kind, *c.condition ? PageQuery::Kind::Conditions : PageQuery::Kind::NoQuery) << c.filter;
    }
}

TEST(FilterQuery, ValuesAreBoundNeverSpliced)
{
    const Built built = Build("摘要：∠x' or '1'='1*?{与}日期：最近7天{与}数量：-1.5～1e3", true);
    EXPECT_TRUE(built.query.refused); // "1e3" is no number the book reads in a range
    const Built ok = Build("摘要：∠x' or '1'='1*?{与}日期：最近7天{与}数量：-1.5～ 20 ", true);
    ASSERT_EQ(ok.query.kind, PageQuery::Kind::Conditions);
    EXPECT_EQ(ok.query.condition.text.find('\''), std::string::npos);
    ASSERT_EQ(ok.query.condition.values.size(), 5u);
    EXPECT_EQ(ok.query.condition.values[0].ToText(), "x' or '1'='1[*][?]*");
    EXPECT_EQ(ok.query.condition.values[1].StoredText(), "2014-03-25 00:00:00");
    EXPECT_EQ(ok.query.condition.values[2].StoredText(), "2014-04-01 00:00:00");
    EXPECT_EQ(ok.query.condition.values[3].ToCurrency(), *Currency::parse("-1.5"));
    EXPECT_EQ(ok.query.condition.values[4].ToCurrency(), *Currency::parse("20"));
}

TEST(FilterQuery, SpecialWordsSortAndWhereParts)
{
    Built built = Build("全部的帐目，排序∨：数量", true);
    EXPECT_EQ(built.query.kind, PageQuery::Kind::AllLive);
    EXPECT_EQ(built.query.orderBy, " ORDER BY [数量] DESC, ID ASC");
    EXPECT_EQ(PageSelectOf(built.query, 7).text, "SELECT * FROM 7 WHERE 状态<200 ORDER BY [数量] DESC, ID ASC");

    built = Build("改于：今天，排序∧：经手", true);
    EXPECT_EQ(built.query.orderBy, " ORDER BY [操作员] ASC, ID ASC");
    EXPECT_EQ(PageWhereOf(built.query).text, " WHERE 状态<200 AND ([修改时间]>=? AND [修改时间]<?)");
    EXPECT_EQ(PageCountOf(built.query, 7).text, "SELECT COUNT(*) FROM 7 WHERE 状态<200 AND ([修改时间]>=? AND [修改时间]<?)");

    EXPECT_EQ(Build("添加帐目", true).query.kind, PageQuery::Kind::LastThree);
    EXPECT_EQ(Build("无客户栏目，打开所有帐目", true).query.kind, PageQuery::Kind::AllLive);
    EXPECT_EQ(Build("", true).query.kind, PageQuery::Kind::NoQuery);
    // Sorting needs a column with a field: a balance column has none.
    EXPECT_EQ(Build("全部的帐目，排序∧：余额", true).query.kind, PageQuery::Kind::NoQuery);
    EXPECT_TRUE(Build("客户：＝张三", true).lookups.size() == 1);
}

// The name is looked up once, as the page is read; the page's condition
// holds the row IDs found then, so that a record renamed later stays selected.
TEST(FilterQuery, ReferenceNamesAreLookedUpOnceIntoRowIds)
{
    struct Case { const char* filter; const char* lookup; };
    const Case cases[] = {
        {"客户：＝张三", "SELECT ID FROM 客户 WHERE (类别ID=0 OR 类别ID=?) AND 名称=?"},
        {"客户：≠张三", "SELECT ID FROM 客户 WHERE (类别ID=0 OR 类别ID=?) AND 名称<>?"},
        {"经手：＝老板", "SELECT ID FROM 用户 WHERE 名称=?"},
        {"经手：∠老", "SELECT ID FROM 用户 WHERE 名称 LIKE ?"},
    };
    for (const Case& c : cases) {
        const Built built = Build(c.filter, true);
        ASSERT_EQ(built.lookups, std::vector<std::string>{c.lookup}) << c.filter;
        const SqlFragment where = PageWhereOf(built.query);
        EXPECT_EQ(where.text.find("名称"), std::string::npos) << c.filter;
        ASSERT_EQ(where.values.size(), 2u) << c.filter;
        EXPECT_EQ(where.values[0].ToInteger(), 3) << c.filter;
        EXPECT_EQ(where.values[1].ToInteger(), 5) << c.filter;
    }
}

} // namespace
