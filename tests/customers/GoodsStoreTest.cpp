// The goods rules on the fixture book: free numbers, typed numbers, the
// validations and literal filters, read back from the book.
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "customers/GoodsStore.h"
#include "customers/ListNumber.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

namespace {

// Tests the goods rules without a window: the free number, the reading of typed numbers, the
// validation, the filters and the writes by ID. Goods() and NoGoods() change the table directly,
// so the data of a test does not depend on InsertGoods or DeleteGoods, which are tested here too.
// Names() runs a filter and keeps the order of the rows. Reading a number needs no book, so that
// test stands outside the fixture.
class GoodsStoreTest : public FixtureBookTest {
protected:
    // Checks nothing, which lets a test store numbers such as -5 or 100000.
    static void Goods(int id, long long number, const std::string& name, int category = 1,
                      const std::string& description = "")
    {
        TheBookDatabase().Execute("insert into 物品 (ID,编号,名称,类别ID,说明) values (?,?,?,?,?)",
                                  {FieldValue(id), FieldValue(number), FieldValue(name), FieldValue(category),
                                   FieldValue(description)});
    }
    static void NoGoods() { TheBookDatabase().Execute("delete from 物品"); }
    static std::vector<std::string> Names(const GoodsFilter& filter)
    {
        std::vector<std::string> names;
        for (const GoodsRow& row : ListGoodsRows(filter))
            names.push_back(row.name);
        return names;
    }
};

TEST_F(GoodsStoreTest, TheFreeNumberIsTheSmallestUntakenOneIgnoringNumbersOutOfRange)
{
    NoGoods();
    EXPECT_EQ(FreeGoodsNumber(), 0);
    Goods(10, 0, "甲");
    Goods(11, 1, "乙", 2);
    Goods(12, 3, "丙", 0);
    Goods(13, 100000, "丁");
    Goods(14, -5, "戊");
    // 0, 1 and 3 are taken in three different categories, so the search covers all of them and
    // stops at the gap, 2.
    EXPECT_EQ(FreeGoodsNumber(), 2);
}

TEST(GoodsNumberText, OnlyWholeNumbersOf32Bits)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Leading zeros and a sign are accepted. One past 2147483647 gives no value, and so does
    // 4294967296, which would turn into 0 if cut to 32 bits. A leading space is refused here,
    // because trimming is left to ValidateGoods.
    const Case cases[] = {
        {"001", 1},         {"0", 0},       {"-7", -7},         {"+12", 12},       {"2147483647", 2147483647},
        {"2147483648", {}}, {"12a", {}},    {"", {}},           {"-", {}},         {"1.5", {}},
        {" 1", {}},         {"１２", {}},   {"4294967296", {}}, {"99999999999999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseListNumber(c.text), c.value) << c.text;
}

TEST_F(GoodsStoreTest, ValidationsTrimAndCompareWithEveryOtherRowOfAnyCategory)
{
    // Fixture goods: 1 大米 (1, cat 1), 2 面粉 (2, cat 2), 3 食用油 (3, cat 0).
    struct Case {
        const char* name;
        const char* number;
        int ownId;
        GoodsProblem problem;
    };
    // An ownId of 0 stands for new goods; otherwise the row with that ID is left out of the
    // comparison. Numbers are compared by value, so 002 collides with the 2 of 面粉.
    const Case cases[] = {
        {"  新货  ", " 9 ", 0, GoodsProblem::None},
        {"   ", "9", 0, GoodsProblem::EmptyName},
        {"新货", "  ", 0, GoodsProblem::EmptyNumber},
        {"新货", "12a", 0, GoodsProblem::BadNumber},
        {"新货", "99999999999", 0, GoodsProblem::BadNumber},
        {"面粉", "9", 0, GoodsProblem::NameTaken},
        {"新货", "002", 0, GoodsProblem::NumberTaken},
        {"大米", "1", 1, GoodsProblem::None},          // a change keeping its own
        {"面粉", "1", 1, GoodsProblem::NameTaken},     // another's name
        {"大米", "3", 1, GoodsProblem::NumberTaken},   // another's number, category 0
    };
    for (const Case& c : cases) {
        GoodsFields fields{c.name, c.number, "", 1};
        EXPECT_EQ(ValidateGoods(fields, c.ownId), c.problem) << c.name << "/" << c.number;
    }
    // ValidateGoods trims the fields it is given, so the caller goes on with the trimmed texts.
    GoodsFields trimmed{"  新货  ", " 9 ", "", 1};
    ValidateGoods(trimmed, 0);
    EXPECT_EQ(trimmed.name, "新货");
    EXPECT_EQ(trimmed.number, "9");
}

TEST_F(GoodsStoreTest, FiltersMatchTheirTextLiterallyAndACategoryLeavesOutCategoryZero)
{
    NoGoods();
    Goods(10, 10, "a'b", 1, "说明%一");
    Goods(11, 11, "a_b", 1, "说明x一");
    Goods(12, 12, "a*b", 2, "[价]");
    Goods(13, 120, "axb", 0, "说明");
    Goods(14, 21, "中文货", 1, "");

    EXPECT_EQ(Names({std::nullopt, "'", "", ""}), (std::vector<std::string>{"a'b"}));
    // As an SQL pattern the underscore would match any single character and list all five rows.
    EXPECT_EQ(Names({std::nullopt, "_", "", ""}), (std::vector<std::string>{"a_b"}));
    EXPECT_EQ(Names({std::nullopt, "*", "", ""}), (std::vector<std::string>{"a*b"}));
    EXPECT_EQ(Names({std::nullopt, "", "", "%"}), (std::vector<std::string>{"a'b"}));
    EXPECT_EQ(Names({std::nullopt, "", "", "["}), (std::vector<std::string>{"a*b"}));
    EXPECT_EQ(Names({std::nullopt, "文货", "", ""}), (std::vector<std::string>{"中文货"}));
    // 全部 as a name or description means no filter. The number filter matches part of a number, so
    // 12 finds both 12 and 120.
    EXPECT_EQ(Names({std::nullopt, "全部", "12", "全部"}), (std::vector<std::string>{"a*b", "axb"}));
    EXPECT_EQ(Names({1, "", "", ""}), (std::vector<std::string>{"a'b", "a_b", "中文货"}));
    EXPECT_EQ(Names({std::nullopt, "", "", ""}).size(), 5u);
}

TEST_F(GoodsStoreTest, WritesKeepEveryCharacterAndActOnOneRowById)
{
    NoGoods();
    const std::string description = "第一行\r\n第二行'%_*[\r\n第三行";
    InsertGoods({Fixture::SpecialText, "001", description, 2});
    const std::vector<GoodsRow> rows = ListGoodsRows({});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, Fixture::SpecialText);
    EXPECT_EQ(rows[0].number, "1");
    EXPECT_EQ(rows[0].description, description);
    EXPECT_EQ(rows[0].categoryId, 2);

    // A second row, to show that the update and the deletion by ID leave others alone.
    Goods(20, 7, "另一个");
    EXPECT_TRUE(UpdateGoods(rows[0].id, {"改名", "8", "说明", 0}));
    EXPECT_EQ(ReadGoodsRow(20)->name, "另一个");
    EXPECT_EQ(ReadGoodsRow(rows[0].id)->name, "改名");
    DeleteGoods(rows[0].id);
    EXPECT_FALSE(ReadGoodsRow(rows[0].id));
    // Updating a deleted row returns false and does not create it again: one row remains.
    EXPECT_FALSE(UpdateGoods(rows[0].id, {"又改", "9", "", 0}));
    EXPECT_EQ(ListGoodsRows({}).size(), 1u);
}

} // namespace
