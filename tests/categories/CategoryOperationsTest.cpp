// Copying, renaming and deleting categories in the manager: what each does to
// the book, the names and roles it refuses, and the main window afterwards.
#include "CategoryWindowFixture.h"

#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "pages/PageState.h"
#include "books/WindowParts.h"
#include "support/SimpleCategory.h"
#include "support/TopLevelClick.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

using CategoryOperations = CategoryWindowTest;
using BookSchema::EntryColumn;

// Sends a mouse click through Qt's event handling instead of calling the manager's handler
// directly.
void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The texts of the page tree's top nodes, in order.
std::vector<std::string> TopTreeNodes()
{
    std::vector<std::string> top;
    for (int node = 0; node < TreePort().NodeCount(); ++node)
        if (TreePort().ParentOf(node) < 0)
            top.push_back(TreePort().NodeText(node));
    return top;
}

// A copy takes over the column descriptions and the table layout but no entries. The source is
// built with five columns of different kinds, so that the fields of the new table can be compared
// with them.
TEST_F(CategoryOperations, CopyGivesTheColumnsAndAnEmptyTableOfTheirFields)
{
    const int source = AddSimpleCategory(TheBookDatabase(), "简单",
                                         {{"序号", "序号"}, {"日期", "日期"}, {"文本", "文本"}, {"数字", "数字"}, {"余额", "余额"}}, 12);
    // One entry in the source, so that the count of 0 in the copy shows that entries are left
    // behind.
    TheBookDatabase().Execute("INSERT INTO [" + std::to_string(source) + "] (状态,文本) VALUES (0,'有')");
    auto manager = OpenManager();
    ChooseCategory(*manager, "简单");
    std::string proposed;
    // Prepares the reply to the next input box; `proposed` receives the name that box suggests.
    AnswerInput("简单副本", &proposed);
    Click(manager->CommandN(2));
    EXPECT_EQ(proposed, "新_类别");

    const std::string id = Stored("类别", "ID", "名称='简单副本'");
    ASSERT_NE(id, "<none>");
    EXPECT_EQ(S(manager->VList1()->List(manager->VList1()->ListIndex())), "简单副本");
    EXPECT_EQ(Items(*manager->VList2()), (std::vector<std::string>{"1_序号", "2_日期", "3_文本", "4_数字", "5_余额"}));
    // 12 is the value given to the source above; all five copied columns must carry it.
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=" + id + " and 显示字数=12"), 5);
    EXPECT_EQ(Stored("类别", "文本2", "ID=" + id), "[类别]");
    EXPECT_EQ(Stored("类别", "注册名xy", "ID=" + id), Stored("类别", "注册名xy", "ID=" + std::to_string(source)));
    // Five columns give three fields besides ID and 状态: 序号 and 余额 have none in the table.
    EXPECT_EQ(FieldNames(id), (std::vector<std::string>{"ID COUNTER", "状态 BYTE", "日期 DATETIME", "文本 TEXT(200)",
                                                        "数字 CURRENCY"}));
    EXPECT_EQ(Count("select count(*) from [" + id + "]"), 0);
    EXPECT_TRUE(manager->StructureChanged);
}

TEST_F(CategoryOperations, RefusedNamesAddNothing)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    const long long before = CategoryCount();
    // Kept as well as the category count, because a refused copy must not leave a table behind
    // either.
    const auto tables = TheBookDatabase().TableNames();

    AnswerInput("日常收支");
    Click(manager->CommandN(2));
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().title, "名称重复");
    // A taken name moves the choice to the category that already has it.
    EXPECT_EQ(S(manager->VList1()->List(manager->VList1()->ListIndex())), "日常收支");

    // A name of 51 characters ends in an error report, unlike the taken name, which is told in a
    // message box.
    AnswerInput(std::string(51, 'x'));
    Click(manager->CommandN(2));
    EXPECT_EQ(ErrorTitles(), (std::vector<std::string>{"新增类别"}));

    AnswerInput(""); // cancelled
    Click(manager->CommandN(2));
    EXPECT_EQ(CategoryCount(), before);
    EXPECT_EQ(TheBookDatabase().TableNames(), tables);
    EXPECT_FALSE(manager->StructureChanged);
}

TEST_F(CategoryOperations, RolesDecideCopyRenameAndDelete)
{
    struct Case {
        const char* role;
        bool copies, renames, deletes;
    };
    // The president comes last: the category is gone after.
    const Case cases[] = {{"经理", true, true, false}, {"员工", false, false, false}, {"客人", false, false, false},
                          {"", false, false, false},     {"总裁", true, true, true}};
    int n = 0;
    for (const Case& c : cases) {
        // The user stays the same for all cases, so that the role alone decides the outcome.
        LogIn(Fixture::President, "老板", c.role);
        // A new name for each role, 类1 to 类5, so that a copy made by an earlier role is not taken
        // for this one's.
        const std::string name = "类" + std::to_string(++n);
        auto manager = OpenManager();
        ChooseCategory(*manager, "销售记录");
        AnswerInput(name);
        Click(manager->CommandN(2));
        EXPECT_EQ(Stored("类别", "ID", "名称='" + name + "'") != "<none>", c.copies) << c.role;

        // A successful copy may have moved the choice, so the original is chosen again; the rename
        // is meant for category 2.
        ChooseCategory(*manager, "销售记录");
        AnswerInput(name + "改");
        Click(manager->CommandN(4));
        const bool renamed = Stored("类别", "ID", "名称='" + name + "改'") != "<none>";
        EXPECT_EQ(renamed, c.renames) << c.role;
        // Gives the category its old name back, because the delete step and the next role look for
        // 销售记录.
        if (renamed)
            TheBookDatabase().Execute("UPDATE 类别 SET 名称='销售记录' WHERE 名称=?", {name + "改"});

        // The name was changed in the book past the manager, so its list is loaded again before
        // choosing.
        manager->SetUp();
        ChooseCategory(*manager, "销售记录");
        messages->shown.clear();
        // Answers for the three questions of a delete. A refused role gets the 不能删除 box first
        // instead.
        messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
        Click(manager->CommandN(3));
        EXPECT_EQ(Stored("类别", "ID", "ID=2") == "<none>", c.deletes) << c.role;
        if (!c.deletes) {
            ASSERT_FALSE(messages->shown.empty());
            EXPECT_EQ(messages->shown[0].title, "不能删除") << c.role;
        }
    }
}

TEST_F(CategoryOperations, NamesActOnlyOnTheirOwnCategory)
{
    auto manager = OpenManager();
    // A name with quotes, and one that differs from another only in letter case.
    for (const char* name : {"x' or '1'='1", "abc", "ABC"}) {
        ChooseCategory(*manager, "销售记录");
        AnswerInput(name);
        Click(manager->CommandN(2));
    }
    // Two fixture categories and three copies: "ABC" is accepted beside "abc", whereas user names
    // clash in any letter case.
    EXPECT_EQ(CategoryCount(), 5);
    ChooseCategory(*manager, "abc");
    std::string proposed;
    AnswerInput("老板's 帐", &proposed);
    Click(manager->CommandN(4));
    EXPECT_EQ(proposed, "新_abc");
    // The rename reaches "abc" alone: "ABC" keeps its name, and the renamed category keeps its
    // place in the list.
    EXPECT_EQ(Items(*manager->VList1()),
              (std::vector<std::string>{"日常收支", "销售记录", "x' or '1'='1", "老板's 帐", "ABC"}));

    // As part of a condition's text, this name would match every category; one entry may
    // disappear, and the columns of 销售记录 must stay.
    ChooseCategory(*manager, "x' or '1'='1");
    messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    Click(manager->CommandN(3));
    EXPECT_EQ(Items(*manager->VList1()), (std::vector<std::string>{"日常收支", "销售记录", "老板's 帐", "ABC"}));
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 10);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CategoryOperations, DeleteTakesTheCategorysOwnRowsAndKeepsSharedOnes)
{
    加载类别(); // the page tree as the opening of the book builds it
    // Shows that the customer is in the tree beforehand, so that the -1 further down means removed
    // and not never loaded.
    ASSERT_GE(FindTreeNode("王五"), 0);
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    // Cancelling any of the three questions changes nothing.
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        // All three answers are set anew in each round, since a Cancel leaves the later ones
        // unused. With cancelAt 1 they are Ok, Cancel, Ok, and the second question ends the
        // delete.
        messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
        messages->answers[static_cast<std::size_t>(cancelAt)] = MessageAnswer::Cancel;
        Click(manager->CommandN(3));
        EXPECT_EQ(CategoryCount(), 2);
    }
    // Drops the boxes of the cancelled rounds, so that exactly three are counted below.
    messages->shown.clear();
    messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    Click(manager->CommandN(3));
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[2].title, "最后确定删除类别");
    EXPECT_EQ(messages->shown[0].defaultButton, 2);
    EXPECT_EQ(CategoryCount(), 1);
    // A category's entries are in a table named after its ID, which must go together with the row.
    EXPECT_FALSE(TheBookDatabase().TableExists("2"));
    EXPECT_EQ(Count("select count(*) from 类别属性 where 类别ID=2"), 0);
    EXPECT_EQ(Count("select count(*) from 客户 where 类别ID=2"), 0);
    EXPECT_EQ(Count("select count(*) from 物品 where 类别ID=2"), 0);
    // Rows with 类别ID 0 belong to no single category and survive the delete.
    EXPECT_EQ(Count("select count(*) from 物品 where 类别ID=0"), 1);
    EXPECT_EQ(Count("select count(*) from 侯选文本 where 类别ID=0"), 1);
    // The page setting is left alone and still names the deleted ID.
    EXPECT_EQ(Stored("配置", "内容", "名称='页2类别ID'"), "2");
    // The page tree no longer offers the category nor its customers.
    EXPECT_EQ(TopTreeNodes(), (std::vector<std::string>{"自定页面", "日常收支"}));
    EXPECT_EQ(FindTreeNode("王五"), -1);

    // The last category stays, before any role is asked about.
    LogIn(Fixture::Manager, "王经理", "经理");
    messages->shown.clear();
    Click(manager->CommandN(3));
    ASSERT_EQ(messages->shown.size(), 1u);
    // A manager may not delete at all and would otherwise be told 不能删除; this title shows that the
    // count is checked first.
    EXPECT_EQ(messages->shown[0].title, "最后一个不能删除");
    EXPECT_EQ(messages->shown[0].text,
              "类别是帐目的核心，只剩最后一个了，不能删除了\r\n\r\n如果栏目不是你需要的，你改栏目好了！");
}

// While the manager is still open, the page tree names every category as the
// book now has it, with its customers under it.
TEST_F(CategoryOperations, ThePageTreeFollowsACopyAndARename)
{
    加载类别(); // the page tree as the opening of the book builds it
    auto manager = OpenManager();
    const struct {
        int button; // Command2 copies, Command4 renames
        const char* answer;
        // 自定页面 is a top node without being a category, so two categories make three nodes.
        std::vector<std::string> topNodes;
        const char* customersUnder; // the node that holds 王五
    } cases[] = {
        {2, "销售副本", {"自定页面", "日常收支", "销售记录", "销售副本"}, "销售记录"},
        {4, "销售总帐", {"自定页面", "日常收支", "销售总帐", "销售副本"}, "销售总帐"},
    };
    // The cases build on each other in one manager: the rename runs on a book that already holds
    // the copy, so 销售副本 is expected in both lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ChooseCategory(*manager, "销售记录");
        AnswerInput(c.answer);
        ClickThroughWindow(manager->CommandN(c.button));
        EXPECT_EQ(TopTreeNodes(), c.topNodes);
        const int customer = FindTreeNode("王五");
        ASSERT_GE(customer, 0);
        // A copy brings no customers along, so 王五 stays under the original; after the rename he is
        // under the new name.
        EXPECT_EQ(TreePort().NodeText(TreePort().ParentOf(customer)), c.customersUnder);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CategoryOperations, RowsRemovedMeanwhileAreReportedAndNeverAddedBack)
{
    auto manager = OpenManager();
    ChooseCategory(*manager, "销售记录");
    // Another computer deletes the category while it is chosen here.
    TheBookDatabase().Execute("DELETE FROM 类别 WHERE ID=2");
    // Typing tries to save the category's text at once and gives the first report; the rename
    // below gives the second.
    QTest::keyClicks(manager->Text3(), "x");
    AnswerInput("改名");
    Click(manager->CommandN(4));
    EXPECT_EQ(ErrorTitles(), (std::vector<std::string>{"保存类别文本", "修改类别名称"}));
    EXPECT_EQ(CategoryCount(), 1);
    // A save that fell back to adding a row would leave one with the new name, or one with a text
    // and no name.
    EXPECT_EQ(Count("select count(*) from 类别 where 名称='改名' or 名称 is null"), 0);
}

TEST_F(CategoryOperations, ClosingAfterDeletingTheShownCategoryShowsTheFirst)
{
    // The delete below relies on this: the manager opens with the shown category chosen, so no
    // ChooseCategory is needed.
    ASSERT_EQ(CurrentCategoryId, Fixture::DailyCategory);
    auto manager = OpenManager();
    messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    Click(manager->CommandN(3));
    ASSERT_EQ(CategoryCount(), 1);
    // Closing is the step that makes the main window follow: the book must be open afterwards,
    // with the remaining category shown.
    manager->close();
    EXPECT_TRUE(TheBookDatabase().IsOpen());
    EXPECT_TRUE(window->BookIsOpen());
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
    // The columns must be those of the sales category too; a new ID over the old columns would
    // mismatch its entries.
    EXPECT_EQ(ColumnAttributes[2].栏目名, "日期");
    EXPECT_EQ(ColumnCount(), 10);
    EXPECT_TRUE(ChangedFlag);
    EXPECT_TRUE(errors.empty());
}

} // namespace
