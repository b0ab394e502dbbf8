// The header template's variables and the kept places of the header items.
#include "grid/HeaderPosition.h"
#include "grid/HeaderTemplate.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryAidsInstall.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

namespace {

TEST(HeaderTemplate, AValueHoldingItsOwnVariableIsExpandedOnce)
{
    EXPECT_EQ(ReplaceVariable("[客户名]/[客户名]", "[客户名]", "[客户名]"), "[客户名]/[客户名]");
    EXPECT_EQ(ReplaceVariable("a[x]b", "[x]", "[x][x]"), "a[x][x]b");
    EXPECT_EQ(ReplaceVariable("none", "[x]", "v"), "none");

    HeaderTemplateValues values;
    values.类别 = "现金";
    values.customer.名称 = "[客户名]";
    EXPECT_EQ(ExpandHeaderTemplate("[类别]：[客户名]", values), "现金：[客户名]");
}

TEST(HeaderTemplate, EveryCustomerVariableIsEmptyWithoutACustomer)
{
    HeaderTemplateValues values;
    values.类别 = "现金";
    constexpr const char* everyField = "[类别]：[客户编号][客户名][客户地址][客户电话][客户传真][客户联系人][客户新建日期]。";
    EXPECT_EQ(ExpandHeaderTemplate(everyField, values), "现金：。");
    values.customer = HeaderCustomerFields{"1001", "张三", "北京", "010", "", "老王", "2024-01-01"};
    EXPECT_EQ(ExpandHeaderTemplate(everyField, values), "现金：1001张三北京010老王2024-01-01。");
}

class HeaderTemplateBookTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        InstallEntryAids();
        CurrentCategoryName = "现金";
        CurrentUserName = "王经理";
        RoleToken = MakeRoleToken("经理", "654321");
    }
    void TearDown() override
    {
        CurrentCustomerId = 0;
        OpenedCustomerId = 0;
        CurrentCategoryId = 0;
        CurrentCustomerName.clear();
        CurrentCustomerNumber.clear();
        RoleToken.clear();
        FixtureBookTest::TearDown();
    }
    ScopedClock clock{QDateTime(QDate(2024, 2, 10), QTime(9, 0))};
};

TEST_F(HeaderTemplateBookTest, ExpandsFromTheProgramStateAndTheOpenedCustomersRow)
{
    CurrentCategoryId = 1;
    OpenedCustomerId = 1;
    EXPECT_EQ(栏目属性文本解释("[类别]：[客户名]([客户编号]) [用户名]/[用户性质] [公历日期]"),
              "现金：张三公司(1001) 王经理/经理 2024年02月10日");
    EXPECT_EQ(栏目属性文本解释("[客户地址] [客户电话] [客户联系人] [客户新建日期]"), "北京 010-1234 联系人 2024-01-01");
    // 2024-02-10 is the first day of the lunar year 甲辰.
    EXPECT_NE(栏目属性文本解释("[农历日期]").find("正月初一"), std::string::npos);
}

// The header names one customer, every field of it from that row: the one
// last opened, while the page's category may name it. What the loader made
// current (CurrentCustomerId) and the name kept beside it do not count.
TEST_F(HeaderTemplateBookTest, EveryCustomerFieldComesFromTheOneCustomerItNames)
{
    TheBookDatabase().Execute("UPDATE 客户 SET 电话='020-' || ID || ID || ID || ID");
    CurrentCustomerId = 3;              // 王五, as the loader leaves it
    CurrentCustomerName = "李四商行";   // the name of another
    CurrentCustomerNumber = "1002";
    const struct {
        int opened;
        int category;
        const char* shown;
    } cases[] = {
        {1, 1, "1001 张三公司：020-1111"}, // its own category
        {1, 2, " ："},                     // another category's customer
        {3, 2, "2001 王五：020-3333"},
        {4, 1, "9001 通用客户：020-4444"}, // one of every category
        {4, 2, "9001 通用客户：020-4444"},
        {0, 1, " ："},                     // none opened
        {99, 1, " ："},                    // gone
    };
    for (const auto& c : cases) {
        OpenedCustomerId = c.opened;
        CurrentCategoryId = c.category;
        EXPECT_EQ(栏目属性文本解释("[客户编号] [客户名]：[客户电话]"), c.shown)
            << "customer " << c.opened << " on a page of category " << c.category;
    }
}

TEST(HeaderPosition, ReadsFiveDigitsOfLeftThenTheRestAsTop)
{
    struct Case { const char* text; HeaderPoint point; };
    for (const Case& c : {Case{"0015000300", {150, 300}}, Case{"", {0, 0}}, Case{"abcdefghij", {0, 0}},
                          Case{"00150", {150, 0}}, Case{"0001500045x", {15, 45}}})
        EXPECT_EQ(ParseHeaderPosition(c.text), c.point) << c.text;
    EXPECT_EQ(FormatHeaderPosition({150, 7}), "0015000007");
}

TEST(HeaderPosition, DragsStopAtTheEdges)
{
    const HeaderPoint item{300, 150}, press{30, 30};
    struct Case { HeaderPoint pointer, expected; };
    for (const Case& c : {Case{{60, 45}, {330, 165}}, Case{{-900, 30}, {0, 150}}, Case{{30, 900}, {300, 570}},
                          Case{{30, -900}, {300, 0}}, Case{{9000, 30}, {6000 - 260, 150}}})
        EXPECT_EQ(DraggedHeaderPoint(item, press, c.pointer, 6000), c.expected)
            << c.pointer.left << "," << c.pointer.top;
}

} // namespace
