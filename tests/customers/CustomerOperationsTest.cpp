// Copying, renaming and deleting customers from the manager's toolbar; what
// they write is read back from the book reopened.
#include "CustomerManagerFixture.h"

#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/WriteFailure.h"
#include "core_dialogs/DialogDriver.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "support/SimpleCategory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <sqlite3.h>

namespace {

// What a customer's entries hold apart from the customer, in ID order.
std::vector<std::string> EntriesOf(int customerId)
{
    // Each entry becomes one text of five fields joined by "|". ID and 客户 are left out because
    // they must differ between an original and its copy; all the rest can then be compared in one
    // go.
    std::vector<std::string> rows;
    for (Recordset rs = TheBookDatabase().OpenRecordset(
             "select * from [1] where 客户=" + std::to_string(customerId) + " order by ID");
         !rs.Eof(); rs.MoveNext())
        rows.push_back(rs.Text("状态") + "|" + rs.Text("摘要") + "|" + rs.Text("收入") + "|" + rs.Text("操作员") + "|" +
                       rs.Text("修改时间"));
    return rows;
}

// Returns 0 when no customer has the name, which the tests use to tell that one is gone.
int IdOf(const std::string& name)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select ID from 客户 where 名称=?", {FieldValue(name)});
    return rs.Eof() ? 0 : int(rs.Field("ID").ToInteger());
}

// Call it before the click that asks for the name, because the box holds that click up until it is
// answered. The texts are captured by value, as the box appears after this function has returned.
// An empty text presses Cancel, and an empty expectedDefault leaves the proposed name unchecked.
void AnswerInput(const std::string& text, const std::string& expectedDefault = {})
{
    WhenShown<InputBox>([text, expectedDefault](InputBox& box) {
        if (!expectedDefault.empty()) {
            EXPECT_EQ(box.textBox()->toPlainText().toStdString(), expectedDefault);
        }
        EXPECT_EQ(box.windowTitle().toStdString(), "新客户的名称");
        box.textBox()->setPlainText(QString::fromStdString(text));
        ClickOn(text.empty() ? box.cancelButton() : box.okButton());
    });
}

// Copies a customer that has empty fields and entries in several states, then compares the copy
// with the original.
TEST_F(CustomerManagerTest, ACopyTakesEveryEntryAndEmptyFieldsAndTheFreeNumber)
{
    TheBookDatabase().Execute("update 客户 set 余额=NULL,传真=NULL,备注=NULL where ID=1");
    // Read before the copying, so that the same list can also prove at the end that the original
    // kept its entries.
    const std::vector<std::string> sourceEntries = EntriesOf(1);
    ASSERT_EQ(sourceEntries.size(), 5u); // statuses 0, 1 (voided), 3, 200 (deleted), 0

    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    ClickRow(list, RowNamed(list, "张三公司"));
    // The box proposes the old name with "新_" in front, and here it is accepted unchanged.
    AnswerInput("新_张三公司", "新_张三公司");
    ClickOn(manager->Command5(3)); // 复制
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_GE(RowNamed(list, "新_张三公司"), 0); // the list was refreshed

    ReopenBook();
    const int copy = IdOf("新_张三公司");
    ASSERT_NE(copy, 0);
    // The voided and the deleted entry are copied too, in the same order and with their operator
    // and time of change.
    EXPECT_EQ(EntriesOf(copy), sourceEntries);
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 客户 where ID=" + std::to_string(copy));
    EXPECT_EQ(rs.Text("编号"), "0");
    EXPECT_EQ(rs.Text("类别ID"), "1");
    EXPECT_EQ(rs.Text("电话"), "010-1234");
    // NULL has to arrive as NULL, not as 0 or an empty text.
    EXPECT_TRUE(rs.Field("余额").IsNull());
    EXPECT_TRUE(rs.Field("传真").IsNull());
    EXPECT_EQ(EntriesOf(1), sourceEntries);
}

// The copied entries pass the door of an entry's cells as every other write
// of them does: a value stored before that its column refuses (a number past
// the range, left by an older program) refuses the copy, told by name, and
// nothing is written. (The book itself refuses a text such as "1,234" in a
// number field and a text longer than a text field.)
TEST_F(CustomerManagerTest, ACopyTakesEachCellThroughItsColumnsCheck)
{
    // A row without a refusal expects a copy, and only such a row uses the last member.
    const struct {
        const char* name;
        const char* assignment; // of the first entry of 张三公司
        FieldValue value;
        const char* refusal;    // nullptr: copied
        std::string copied;     // the copy's 收入 and 摘要
    } cases[] = {
        {"a plain number", "收入", FieldValue(*Currency::parse("12.5")), nullptr, "12.5|期初"},
        {"past the range", "收入", FieldValue(Currency::fromInteger(1'000'000'000'000)),
         "［收入］：“1000000000000”超出了数字的范围（±999,999,999,999）", ""},
    };
    // The entry with the lowest ID, which is also the one the check of the copy reads first.
    const int first = std::stoi(BookTexts("select min(ID) as ID from [1] where 客户=1", "ID").at(0));
    int copyNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the entry back to known values, then the next statement stores the value of this
        // case by SQL. That goes round the check of the column, just as an old value in a book
        // would be there without it.
        TheBookDatabase().Execute("update [1] set 收入=1000, 摘要='期初' where ID=?", {FieldValue(first)});
        TheBookDatabase().Execute(std::string("update [1] set ") + c.assignment + "=? where ID=?", {c.value, FieldValue(first)});
        // Both lists are taken after the value is stored and before the copy, so after a refusal
        // they must match exactly.
        const std::vector<std::string> customers = BookTexts("select 名称 from 客户 order by ID", "名称");
        const std::vector<std::string> entries = BookTexts("select ID from [1] order by ID", "ID");
        auto manager = OpenManager();
        ListView& list = *manager->ListView1();
        ClickRow(list, RowNamed(list, "张三公司"));
        // The copy made by the first case stays in the book, so every case needs a name of its
        // own: 副本1, then 副本2.
        const std::string name = "副本" + std::to_string(++copyNumber);
        AnswerInput(name);
        ClickOn(manager->Command5(3));
        // The manager is closed and destroyed before the book beneath it is reopened.
        manager.reset();
        ReopenBook();
        EXPECT_TRUE(reports.empty());
        // A refused value is told in a message box and not as an error report. 1000000000000 is
        // just one more than the largest number allowed, 999,999,999,999.
        if (c.refusal) {
            ASSERT_EQ(ShownTexts().size(), 1u);
            EXPECT_NE(ShownTexts()[0].find(c.refusal), std::string::npos) << ShownTexts()[0];
            EXPECT_EQ(BookTexts("select 名称 from 客户 order by ID", "名称"), customers);
            EXPECT_EQ(BookTexts("select ID from [1] order by ID", "ID"), entries);
        } else {
            EXPECT_TRUE(ShownTexts().empty());
            const int copy = IdOf(name);
            ASSERT_NE(copy, 0);
            Recordset rs = TheBookDatabase().OpenRecordset("select 收入, 摘要 from [1] where 客户=? order by ID",
                                                           {FieldValue(copy)});
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Text("收入") + "|" + rs.Text("摘要"), c.copied);
        }
        messages->shown.clear();
    }
}

// Tries both buttons with names that are taken or too long, then a cancelled box, and last a
// rename that succeeds.
TEST_F(CustomerManagerTest, CopyAndRenameRefuseNamesTheCategoryHoldsAndOverlongOnes)
{
    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    // The list shows 张三公司 alone, so only the category knows 李四商行.
    manager->Combo1(1)->setEditText(QStringLiteral("张"));
    manager->ListCustomers();
    ASSERT_EQ(ListedNames(list), (std::vector<std::string>{"张三公司"}));

    struct Case {
        int button;
        std::string name;
        const char* message;
    };
    // The names of 51 characters are one past the limit of 50. Renaming a customer to its present
    // name is refused as well.
    const Case cases[] = {
        {3, "李四商行", "你输入的新客户名有存在了。"},
        {4, "李四商行", "你输入的新客户名有存在了。"},
        {4, "张三公司", "你输入的新客户名有存在了。"}, // its own listed name
        {3, std::string(51, 'x'), "客户名不能多于50个字。"},
        {4, std::string(51, 'x'), "客户名不能多于50个字。"},
    };
    // One row is listed throughout, so row 0 is 张三公司 each time; a refusal must not change that.
    for (const Case& c : cases) {
        ClickRow(list, 0);
        messages->shown.clear();
        AnswerInput(c.name);
        ClickOn(manager->Command5(c.button));
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{c.message})) << c.button << " " << c.name;
    }
    AnswerInput(""); // cancelled: nothing at all
    ClickRow(list, 0);
    messages->shown.clear();
    ClickOn(manager->Command5(4));
    EXPECT_TRUE(ShownTexts().empty());

    ClickRow(list, 0);
    AnswerInput("O'Neil 张");
    ClickOn(manager->Command5(4)); // 更名
    // 李四商行 is back in the list, which shows that the 张 filter was dropped after the rename. The
    // quote in the new name is stored as typed.
    EXPECT_EQ(ListedNames(list), (std::vector<std::string>{"O'Neil 张", "李四商行"})); // filters back at 全部
    ReopenBook();
    EXPECT_EQ(BookTexts("select 名称 from 客户 order by ID", "名称"),
              (std::vector<std::string>{"O'Neil 张", "李四商行", "王五", "通用客户"}));
}

// Makes the database itself fail in the middle of a copy and of a deletion, and expects neither to
// leave a trace.
TEST_F(CustomerManagerTest, ACopyOrDeletionFailingPartWayLeavesTheBookAsBefore)
{
    // Table 1 holds the entries of the first category. The trigger fires only for 状态 200, which a
    // single entry of 张三公司 has, the fourth of five, so the failure comes when the copying is
    // already under way.
    TheBookDatabase().RunSql(
        "CREATE TRIGGER 停 BEFORE INSERT ON \"1\" WHEN NEW.状态=200 BEGIN SELECT RAISE(ABORT,'写入失败'); END");
    // The same for deletion: it fails on reaching that entry, when others may already be removed.
    TheBookDatabase().RunSql(
        "CREATE TRIGGER 停删 BEFORE DELETE ON \"1\" WHEN OLD.状态=200 BEGIN SELECT RAISE(ABORT,'删除失败'); END");
    const std::vector<std::string> customers = BookTexts("select 名称 from 客户 order by ID", "名称");
    const std::vector<std::string> entries = BookTexts("select ID from [1] order by ID", "ID");

    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    ClickRow(list, RowNamed(list, "张三公司"));
    AnswerInput("副本");
    ClickOn(manager->Command5(3));
    // Also clears the report, so the check after the deletion counts only its own.
    ExpectReport("复制客户");

    ClickRow(list, RowNamed(list, "张三公司"));
    // The deletion asks first. Without this answer it would not get as far as the trigger.
    messages->answers = {MessageAnswer::Ok};
    ClickOn(manager->Command5(6)); // 删除
    ExpectReport("客户删除");

    ReopenBook();
    // A customer without its entries, or entries without their customer, would show up in one of
    // these two lists.
    EXPECT_EQ(BookTexts("select 名称 from 客户 order by ID", "名称"), customers);
    EXPECT_EQ(BookTexts("select ID from [1] order by ID", "ID"), entries);
}

// A second connection to the same book file plays the other computer and keeps a write transaction
// open during the copy.
TEST_F(CustomerManagerTest, ACopyWhileAnotherComputerHoldsTheBookIsToldBusyAndWritesNothing)
{
    const std::vector<std::string> customers = BookTexts("select 名称 from 客户 order by ID", "名称");
    const std::vector<std::string> entries = BookTexts("select ID from [1] order by ID", "ID");
    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    {
        BookDatabase other;
        other.Open(CurrentBookPath, BookSchema::BookPassword());
        Transaction held(other);
        // Sets a value to itself: nothing changes, but the statement takes the write lock that the
        // copy needs.
        other.RunSql("UPDATE 配置 SET 内容=内容 WHERE 名称='页号'");
        // SQLite retries for this many milliseconds before it reports the book as busy. The usual
        // time is put back before the block ends.
        sqlite3_busy_timeout(TheBookDatabase().handle(), 20); // not the 5 s a user waits
        ClickRow(list, RowNamed(list, "张三公司"));
        AnswerInput("副本");
        ClickOn(manager->Command5(3));
        sqlite3_busy_timeout(TheBookDatabase().handle(), BookDatabase::BusyTimeout());
    }
    // A busy book is an ordinary situation: the user gets one message, and no error report is
    // made.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{BookBusyText});
    ReopenBook();
    EXPECT_EQ(BookTexts("select 名称 from 客户 order by ID", "名称"), customers);
    EXPECT_EQ(BookTexts("select ID from [1] order by ID", "ID"), entries);
}

// Deletes a customer named in two columns of one table, after a cancelled attempt and one by a
// role without the right. Then it deletes another customer whose page is cached.
TEST_F(CustomerManagerTest, DeletionAsksThenRemovesTheEntriesOfEveryCustomerColumn)
{
    // 供应商 is of the customer kind as well, so a customer can appear in either column of an entry.
    const int category = AddSimpleCategory(TheBookDatabase(), "往来",
                                           {{"序号", "序号"}, {"客户", "客户"}, {"收入", "数字"}, {"供应商", "客户"}},
                                           10);
    const std::string table = "[" + std::to_string(category) + "]";
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values ('甲方',50,?)", {FieldValue(category)});
    const int buyer = IdOf("甲方");
    // The four entries name 甲方 in the first column, in the second, in both, and in neither. Only
    // the fourth may survive the deletion.
    for (const auto& [customer, supplier] : {std::pair{buyer, 0}, {0, buyer}, {buyer, buyer}, {7, 8}})
        TheBookDatabase().Execute("insert into " + table + " (状态,客户,收入,供应商) values (0,?,1,?)",
                                  {FieldValue(customer), FieldValue(supplier)});
    // Gives the third entry another status; it has to go with the customer all the same.
    TheBookDatabase().Execute("update " + table + " set 状态=201 where ID=3");
    CachePagesOption = true;
    // Turning from page 1 to page 0 and back leaves page 0 in the cache, where a later deletion
    // could be missed.
    ShowPage(1); // page 0 goes into the cache with 张三公司's entries
    ShowPage(0);
    ShowPage(1);

    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    // Lists all categories, because 甲方 belongs to the new one and would not be shown under the
    // first.
    manager->VList1()->SetListIndex(0);
    ClickRow(list, RowNamed(list, "甲方"));
    messages->answers = {MessageAnswer::Cancel};
    ClickOn(manager->Command5(6));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "《甲方》\r\n\r\n删除此客户及其所有的帐目吗？");
    EXPECT_EQ(messages->shown[0].defaultButton, 2);
    EXPECT_NE(IdOf("甲方"), 0);

    // Changes the user while the manager stays open, so the right to delete must be checked at
    // every click.
    RoleToken = MakeRoleToken("经理", "654321");
    messages->shown.clear();
    ClickOn(manager->Command5(6));
    EXPECT_TRUE(messages->shown.empty()); // refused 100 ms later
    EXPECT_TRUE(WaitUntil([&] { return !messages->shown.empty(); }));
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"只有【总裁】身份的用户，才有权删除客户。"}));
    EXPECT_NE(IdOf("甲方"), 0);

    RoleToken = MakeRoleToken("总裁", "654321");
    messages->answers = {MessageAnswer::Ok};
    ClickOn(manager->Command5(6));
    EXPECT_EQ(RowNamed(list, "甲方"), -1);
    EXPECT_FALSE(manager->Command5(6)->Enabled()); // no row selected any more
    // The entry naming customers 7 and 8 remains; the three that named 甲方 in either column are
    // gone.
    EXPECT_EQ(BookTexts("select ID from " + table + " order by ID", "ID"), (std::vector<std::string>{"4"}));
    // The page that was current shows the book's first category, "添加帐目".
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(CurrentCategoryId, 1);
    EXPECT_EQ(CurrentFilter, "添加帐目");

    // Deleting 张三公司 with caching on: no page shows its entries afterwards.
    ClickRow(list, RowNamed(list, "张三公司"));
    messages->answers = {MessageAnswer::Ok};
    ClickOn(manager->Command5(6));
    EXPECT_TRUE(BookTexts("select ID from [1] where 客户=1", "ID").empty());
    // Page 0 would still show 期初, the text of an entry of 张三公司, if its cached copy had outlived
    // the deletion. The entries of a page count from 1.
    for (int page : {0, 1, 2}) {
        ShowPage(page);
        for (int row = 1; row <= EntryCount(); ++row)
            EXPECT_NE(PageEntries[std::size_t(row)].Cells[3], "期初") << page;
    }
    ReopenBook();
    EXPECT_EQ(IdOf("甲方"), 0);
    EXPECT_EQ(IdOf("张三公司"), 0);
}

// Checks the main window's tree after each operation, without reopening the book in between.
TEST_F(CustomerManagerTest, ThePageTreeFollowsEveryCopyRenameAndDeletion)
{
    struct Case {
        const char* what;
        int button;                   // 复制 3, 更名 4, 删除 6
        const char* selected;
        const char* answer;           // the name typed, or "" for a deletion
        std::vector<std::string> shown; // the customer nodes of 日常收支 afterwards
    };
    // The cases build on each other and must keep this order: the rename still expects the 张三二号
    // made by the copy, and the deletion then removes it.
    const Case cases[] = {
        {"copy", 3, "张三公司", "张三二号", {"张三公司", "李四商行", "张三二号"}},
        {"rename", 4, "李四商行", "李四新行", {"张三公司", "李四新行", "张三二号"}},
        {"delete", 6, "张三二号", "", {"张三公司", "李四新行"}},
    };
    // Gathers the names directly below 日常收支, leaving out nodes that begin with "[" and are not
    // customers. The category is looked up on every call, as node numbers can shift when the tree
    // changes.
    auto customerNodes = [] {
        PageTreePort& tree = TreePort();
        const int category = FindTreeNode("日常收支");
        std::vector<std::string> names;
        for (int node = 0; node < tree.NodeCount(); ++node)
            if (tree.ParentOf(node) == category && tree.NodeText(node).front() != '[')
                names.push_back(tree.NodeText(node));
        return names;
    };
    ASSERT_EQ(customerNodes(), (std::vector<std::string>{"张三公司", "李四商行"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto manager = OpenManager();
        ListView& list = *manager->ListView1();
        ClickRow(list, RowNamed(list, c.selected));
        // A deletion asks a question instead of for a name, so the empty answer selects the
        // prepared Ok.
        if (*c.answer)
            AnswerInput(c.answer);
        else
            messages->answers = {MessageAnswer::Ok};
        ClickOn(manager->Command5(c.button));
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(customerNodes(), c.shown);
    }
    // A click on a node shows the customer's entries, not a customer gone meanwhile.
    messages->shown.clear();
    // The renamed customer is used, since a node still tied to the old name would bring up a
    // message on the click.
    const int node = FindTreeNode("李四新行");
    ASSERT_GE(node, 0);
    PageTreeClick(1, node);
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text;
    EXPECT_TRUE(reports.empty());
}

} // namespace
