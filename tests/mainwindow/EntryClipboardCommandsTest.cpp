// Copy, cut and paste of entries through the main window, on QClipboard.
#include "EntryCommandsFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/CustomerPage.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"
#include "core/storage/BookSchema.h"
#include "support/SimpleCategory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The clipboard format in one sample: a signature, \r, the column names run together without
// separators, \r, then one group per entry. A group starts with \r, since 序号 has a name in the
// heading but no value, separates its values by \r and ends with \r\n. Here the values are the
// date, 12.5, operator 3 and the time.
constexpr const char* ExampleText = "澄岚记簿8\r序号日期金额操作员修改时间\r\r2013-08-06\r12.5\r3\r2013-08-06 09:30:00\r\n";
constexpr const char* CopiedText = "复制完成...........。\r\n\r\n请在需要粘贴的地方按下［粘贴］按钮，\r\n\r\n会将这些帐目追加到后面。";
// Expected, character for character, for a clipboard that does not parse as copied entries: an
// image, foreign text, an incomplete group or an operator that is not a whole number. Matching
// columns in the wrong order give a different message.
constexpr const char* NoDataText = "Windeow粘贴板中没有澄岚记簿8的数据，请先复制帐目。";

std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
void SetClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

class EntryClipboardTest : public EntryCommandsTest {
protected:
    // The tests press this switch before a paste to see how far the paste got. A paste that gets
    // past the modification check releases it, whether or not it then accepts the clipboard; one
    // refused by that check leaves it down.
    void PressSyncSwitch() { window->ToolTab(24)->Set复选值(true); }
    bool SyncSwitchDown() { return window->ToolTab(24)->复选值(); }
};

// Copies once by Ctrl+C and once by the button. The second time nothing is selected, which must
// give its own message and leave the earlier clipboard text in place rather than empty it. Copying
// changes no entry, so UndoCount stays 0.
TEST_F(EntryClipboardTest, CopyPutsExactlyTheEntriesTextOnTheClipboard)
{
    Open(3);
    ASSERT_EQ(EntryCount(), 1);
    Select({1});
    Shortcut(Qt::Key_C);
    EXPECT_EQ(Clipboard(), ExampleText);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{CopiedText});
    EXPECT_EQ(UndoCount, 0);

    // Drops the message of the first copy, so that the next comparison sees only what the second
    // one shows.
    ForgetShown();
    PageEntries[1].Selected = FlagFalse;
    Button(12);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"因为没有帐目被选取，所以也没有帐目被复制。"});
    EXPECT_EQ(Clipboard(), ExampleText) << "the clipboard keeps what it held";
}

// \r separates values in the clipboard text, so a \r inside a cell would split it into two values.
// Copying therefore strips it from the cell, while \n can stay because it is no separator by
// itself.
TEST_F(EntryClipboardTest, CopyRemovesCarriageReturnsFromThePageOnlyAndKeepsLineFeeds)
{
    Open();
    PageEntries[2].Cells[3] = "两行\r\n文本";
    // Read before the copy, so that the last check can show that the stripping touched the cell in
    // memory and not the row in the book.
    const std::string inBook = BookField("1", 2, "摘要");
    Select({2});
    Menu("帐目复制");
    EXPECT_EQ(PageEntries[2].Cells[3], "两行\n文本");
    // The surrounding \r on both sides prove that the two-line text sits in the clipboard as one
    // whole value.
    EXPECT_NE(Clipboard().find("\r两行\n文本\r"), std::string::npos);
    EXPECT_EQ(BookField("1", 2, "摘要"), inBook);
}

// Follows three entries through copy, paste, undo and redo. The pasted ones become normal and
// editable whatever their sources were, yet keep the operator and modification time of the sources
// instead of taking new ones.
TEST_F(EntryClipboardTest, PasteAppendsNormalEditableEntriesKeepingOperatorAndTime)
{
    Open();
    Select({1, 3, 4}); // normal, voided, protected
    Button(12);
    显示页内容(1); // another page of the same category
    // Counted after the page change, because the paste appends to the page shown now: the new
    // entries are n + 1 to n + 3.
    const int n = EntryCount();
    SwitchOn();
    PressSyncSwitch();
    Shortcut(Qt::Key_V);

    EXPECT_FALSE(SyncSwitchDown());
    ASSERT_EQ(EntryCount(), n + 3);
    // The paste adds one undo copy per entry at the end of UndoStore, so the three copies are at
    // slot - 2, slot - 1 and slot. With n = 5 and a store of 4 the slot is 3, and the payload
    // reads "6,1|7,2|8,3|", each pair being page position and store position.
    const std::size_t slot = UndoStore.size() - 1;
    std::string payload;
    for (int i = 0; i < 3; ++i)
        payload += std::to_string(n + 1 + i) + "," + std::to_string(slot - 2 + i) + "|";
    // The whole paste is one undo operation, however many entries it brought. That is why a single
    // press of undo further down takes all three away.
    EXPECT_EQ(UndoOperationList.at(UndoCount), "插入：从Windows粘贴板中粘贴了帐目," + payload);
    const char* summaries[] = {"期初", "作废", "工资"};
    const char* times[] = {"2024-01-05 10:00:00", "2024-01-07 10:00:00", "2024-01-08 10:00:00"};
    for (int i = 0; i < 3; ++i) {
        const EntryRecord& entry = PageEntries[n + 1 + i];
        EXPECT_EQ(entry.Cells[3], summaries[i]);
        // The second source is voided and the third protected; neither state may travel with the
        // copy, so all three must have 状态 0 and the editable flag.
        EXPECT_EQ(entry.状态, 0);
        EXPECT_EQ(entry.EditableFlag, FlagTrue);
        EXPECT_EQ(entry.Selected, FlagFalse);
        EXPECT_EQ(entry.操作员, Fixture::President);
        EXPECT_EQ(entry.修改时间, times[i]);
        // An assertion rather than an expectation, because the book lookups below use this ID and
        // would be meaningless without a real new row.
        ASSERT_GT(entry.ID, 9);
        EXPECT_EQ(BookField("1", entry.ID, "摘要"), summaries[i]);
        EXPECT_EQ(BookField("1", entry.ID, "状态"), "0");
        EXPECT_EQ(BookField("1", entry.ID, "修改时间"), times[i]);
    }
    // Kept because undo takes the entries off the page, after which their IDs can no longer be
    // read from PageEntries. The loop below relies on the three IDs being consecutive.
    const int firstNewId = PageEntries[n + 1].ID;

    // Undo removes the entries from the page but not from the book, where their rows stay with 状态
    // 200. Redo can thus bring back the same rows, which the unchanged first ID proves.
    Button(9);
    EXPECT_EQ(EntryCount(), n);
    for (int id = firstNewId; id < firstNewId + 3; ++id)
        EXPECT_EQ(BookField("1", id, "状态"), "200");
    Button(10);
    EXPECT_EQ(EntryCount(), n + 3);
    EXPECT_EQ(PageEntries[n + 1].ID, firstNewId);
}

// Entries copied before their customer was deleted (the customer manager
// deletes its entries with it) name it no more when pasted.
TEST_F(EntryClipboardTest, PasteLeavesACustomerTheBookNoLongerHasEmptyAndSaysSo)
{
    // Index in Cells of the customer column. The cell holds the customer's row ID as text, not the
    // name.
    constexpr int Customer = 4;
    Open();
    SwitchOn();
    ASSERT_EQ(PageEntries[1].Cells[Customer], "1");
    ASSERT_EQ(PageEntries[2].Cells[Customer], "2");
    Select({1, 2});
    Menu("帐目复制");
    {
        // Deletes the customer and its entries together, after the copy was taken, so that the
        // clipboard still refers to customer 1 when the paste runs.
        Transaction transaction;
        TheBookDatabase().Execute("delete from 客户 where ID=1");
        TheBookDatabase().Execute("delete from 1 where 客户=1");
        transaction.Commit();
    }
    // Shows the page again after the direct deletes, which went past the window. Without this, n
    // would still count the entry that is gone from the book.
    显示页内容(0);
    const int n = EntryCount();
    ForgetShown();
    Menu("帐目粘贴");

    // Both entries arrive although one lost its customer: a deleted customer costs only the
    // reference and a message, not the paste.
    ASSERT_EQ(EntryCount(), n + 2);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{PastedCustomersDeletedText});
    const EntryRecord& orphan = PageEntries[static_cast<std::size_t>(n + 1)];
    const EntryRecord& kept = PageEntries[static_cast<std::size_t>(n + 2)];
    EXPECT_EQ(orphan.Cells[Customer], "0"); // no customer: the 0 the book stores
    EXPECT_EQ(orphan.Cells[3], "期初");
    EXPECT_EQ(kept.Cells[Customer], "2");
    EXPECT_EQ(BookField("1", orphan.ID, "客户"), "0"); // as any entry without a customer
    EXPECT_EQ(BookField("1", kept.ID, "客户"), "2");
    // Nothing names the deleted customer, and undo and redo keep it so.
    Button(9);
    // Redo works from the stored undo copy, so this also checks that the copy holds the cleared
    // customer and not the old ID 1.
    Button(10);
    EXPECT_EQ(PageEntries[static_cast<std::size_t>(n + 1)].Cells[Customer], "0");
    Recordset naming = TheBookDatabase().OpenRecordset("select count(*) as n from 1 where 客户=1");
    EXPECT_EQ(naming.Field("n").ToInteger(), 0);
}

// Entries of a category whose amount is typed, pasted into one with the same
// columns where the amount follows the quantity and the price.
TEST_F(EntryClipboardTest, PastedEntriesComputeTheTargetsFormulaColumns)
{
    // Two categories are built alike, then the first loses the formulas of 金额 and 税. Its amount
    // can thus hold a figure that disagrees with quantity and price, while the second category
    // computes its own.
    BookDatabase& db = TheBookDatabase();
    const int typed = AddPriceCategory(db, "手填菜价");
    db.Execute("UPDATE 类别属性 SET 公式='' WHERE 类别ID=? AND (栏目名='金额' OR 栏目名='税')", {typed});
    const int computed = AddPriceCategory(db, "菜价");
    // Quantity 2 and price 3 with an amount of 100 and a tax of 0. A paste that merely carried the
    // values over would leave 100 and 0, so the results 6 and 0.6 can come only from the target's
    // formulas.
    db.Execute("INSERT INTO " + std::to_string(typed) +
                   " ([状态],[品名],[数量],[单价],[金额],[税],[操作员],[修改时间]) VALUES (0,'冬瓜',?,?,?,?,3,?)",
               {Currency::fromInteger(2), Currency::fromInteger(3), Currency::fromInteger(100), Currency(),
                FieldValue::StoredDateTime("2024-01-05 10:00:00")});
    // Assigns the two categories to pages 3 and 4 through the settings table. It has to happen
    // before Open(3), which shows the page by these settings.
    for (const auto& [page, category] : {std::pair{3, typed}, std::pair{4, computed}})
        db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                   {std::to_string(category), BookSchema::SettingKey::PageCategoryId(page)});
    Open(3);
    ASSERT_EQ(EntryCount(), 1);
    Select({1});
    Menu("帐目复制");
    显示页内容(4);
    SwitchOn();

    Menu("帐目粘贴");

    ASSERT_EQ(EntryCount(), 1);
    const EntryRecord& pasted = PageEntries[1];
    // 2 × 3 = 6 for the amount, and the tax follows from that new amount as 0.6. The copied 100
    // must not survive in the cell, the balance, the column total or the book.
    EXPECT_EQ(pasted.Cells[5], "6");
    EXPECT_EQ(pasted.Cells[6], "0.6");
    EXPECT_EQ(pasted.Balance, Currency::fromInteger(6));
    EXPECT_EQ(ColumnAttributes[5].Total, Currency::fromInteger(6));
    EXPECT_TRUE(StaleTotals().empty());
    EXPECT_EQ(BookField(std::to_string(computed), pasted.ID, "金额"), "6");
    EXPECT_EQ(BookField(std::to_string(computed), pasted.ID, "税"), "0.6");
}

// Two categories whose columns have the same names, 序号 日期 交货 单号 操作员
// 修改时间: in the first 交货 and 单号 are texts, in the second 交货 is a date
// and 单号 a number. Each page holds the entries given as (交货, 单号).
class PasteBetweenTypesTest : public EntryClipboardTest {
protected:
    // Puts the text category on page 3 and the typed one on page 4. The first text entry can be
    // neither a date nor a number; the second can be both, its number being written with
    // full-width characters.
    void SetUp() override
    {
        EntryClipboardTest::SetUp();
        BookDatabase& db = TheBookDatabase();
        texts = AddOrders(db, "订单原稿", "文本", "文本", {{"下周三", "A-17"}, {"2024-03-09", "－１７。５"}});
        typed = AddOrders(db, "订单", "日期", "数字", {{"2024-03-01", "1"}});
        for (const auto& [page, category] : {std::pair{3, texts}, std::pair{4, typed}})
            db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                       {std::to_string(category), BookSchema::SettingKey::PageCategoryId(page)});
    }

    // Adds a category with the given types for 交货 and 单号 and fills it. The value pairs are given
    // as text for either type and converted here to what the column stores, so a pair must be
    // readable as that type: Currency::parse is dereferenced without a test.
    static int AddOrders(BookDatabase& db, const char* name, const char* delivery, const char* number,
                         const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const int category = AddSimpleCategory(db, name,
                                               {{"序号", "序号"}, {"日期", "日期"}, {"交货", delivery}, {"单号", number},
                                                {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                                               12);
        for (const auto& [deliveryText, numberText] : entries)
            db.Execute("INSERT INTO " + std::to_string(category) +
                           " ([状态],[日期],[交货],[单号],[操作员],[修改时间]) VALUES (0,?,?,?,3,?)",
                       {FieldValue::DateTimeFromText("2024-03-01"),
                        std::string(delivery) == "日期" ? FieldValue::DateTimeFromText(deliveryText) : FieldValue(deliveryText),
                        std::string(number) == "数字" ? FieldValue(*Currency::parse(numberText)) : FieldValue(numberText),
                        FieldValue::StoredDateTime("2024-01-05 10:00:00")});
        return category;
    }

    // Copies entry `row` of the text category, then pastes it onto the typed
    // category's page by `paste`.
    void CopyAndPaste(int row, const std::function<void()>& paste)
    {
        // Leaves the window on page 4, whatever page was shown before, so that the callers can
        // compare the typed page before and after and repeat the call in a loop.
        显示页内容(3);
        // Sets the mark on every entry, not only on the wanted one, because a mark left from an
        // earlier round would put a second entry on the clipboard.
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = r == row ? FlagTrue : FlagFalse;
        Menu("帐目复制");
        显示页内容(4);
        // The copy has just shown its own message. Dropping it here means that what ShownTexts
        // returns afterwards comes from the paste.
        ForgetShown();
        paste();
    }

    // Each test runs through both ways of pasting. The second presses the shortcut while a cell
    // editor is open, where the clipboard must still be taken as entries, with the same checks and
    // results as from the menu.
    const std::vector<std::pair<const char*, std::function<void()>>> pastes = {
        {"the menu", [this] { Menu("帐目粘贴"); }},
        {"Ctrl+V in the open cell editor", [this] {
             OpenEditor(3, 1);
             Shortcut(Qt::Key_V);
         }},
    };
    // Category IDs, known only after SetUp has created the categories. They double as table names,
    // since each category's entries are in a table named by its ID.
    int texts = 0, typed = 0;
};

// One value that does not fit is enough to refuse everything, and the message must list all of
// them at once. Entry 1 has two, so the count is 2 and both lines appear, each with the entry's
// position, the column and the text.
TEST_F(PasteBetweenTypesTest, ValuesTheTargetColumnsCannotHoldRefuseTheWholePasteNamingThem)
{
    Open(4);
    SwitchOn();
    for (const auto& [how, paste] : pastes) {
        SCOPED_TRACE(how);
        // Taken on page 4 in both rounds: Open(4) shows it for the first, and CopyAndPaste ends
        // there for the second. Comparing page and book together catches a refusal that came after
        // part of the work was done.
        const PageAndBook before = TakePageAndBook(std::to_string(typed));
        CopyAndPaste(1, paste);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                    "Windows粘贴板中有 2 处内容不能粘贴到当前编辑的帐目中，所以没有粘贴任何帐目：\r\n"
                                    "\r\n第 1 条帐目的［交货］：“下周三”不是日期"
                                    "\r\n第 1 条帐目的［单号］：“A-17”不是数字"
                                    "\r\n\r\n请更正复制的帐目以后再粘贴。"});
        EXPECT_EQ(TakePageAndBook(std::to_string(typed)), before);
    }
}

TEST_F(PasteBetweenTypesTest, ValuesTheTargetColumnsHoldAreStoredAsTheyHoldThem)
{
    Open(4);
    SwitchOn();
    const std::string table = std::to_string(typed);
    for (const auto& [how, paste] : pastes) {
        SCOPED_TRACE(how);
        // Counted anew in each round, since the entry pasted in the first stays: n is 1 for the
        // menu and 2 for the shortcut.
        const int n = EntryCount();
        CopyAndPaste(2, paste);
        // The streamed front() is evaluated only when the expectation fails, that is when the list
        // has an element, so it does not read from an empty vector.
        EXPECT_TRUE(ShownTexts().empty()) << ShownTexts().front();
        ASSERT_EQ(EntryCount(), n + 1);
        const EntryRecord& pasted = PageEntries[static_cast<std::size_t>(n + 1)];
        EXPECT_EQ(pasted.Cells[3], "2024-03-09");
        // The source text is －１７。５ in full-width characters with an ideographic full stop. Page
        // and book must both hold the plain number, not the text as it was typed.
        EXPECT_EQ(pasted.Cells[4], "-17.5");
        // Only the first ten characters are compared, which is the day; the stored field may carry
        // a time after it.
        EXPECT_EQ(BookField(table, pasted.ID, "交货").substr(0, 10), "2024-03-09");
        EXPECT_EQ(BookField(table, pasted.ID, "单号"), "-17.5");
        EXPECT_TRUE(StaleTotals().empty());
    }
}

// A text longer than its field (a clipboard text not written by the copy)
// reaches the page and the undo copy cut as the book keeps it.
TEST_F(PasteBetweenTypesTest, ATextLongerThanItsFieldIsPastedCutAsTheBookKeepsIt)
{
    Open(3);
    SwitchOn();
    std::string longText;
    for (int i = 0; i < 150; ++i)
        longText += "长";
    // Each 长 takes 3 bytes in UTF-8, so the 150 characters are 450 bytes and the 100 that the
    // field keeps are the first 300. Cutting by bytes at 100 would end inside a character.
    const std::string cut = longText.substr(0, 100 * 3);
    SetClipboard("澄岚记簿8\r序号日期交货单号操作员修改时间\r\r2024-03-01\r" + longText + "\rA-18\r3\r2024-01-05 10:00:00\r\n");
    const int n = EntryCount();
    Menu("帐目粘贴");
    ASSERT_EQ(EntryCount(), n + 1);
    const EntryRecord& pasted = PageEntries[static_cast<std::size_t>(n + 1)];
    EXPECT_EQ(pasted.Cells[3], cut);
    // The undo copy has to be cut as well. If it kept all 150 characters, a redo could put a text
    // on the page that differs from the one in the book.
    EXPECT_EQ(UndoStore.back().Cells[3], cut);
    EXPECT_EQ(BookField(std::to_string(texts), pasted.ID, "交货"), cut);
}

// Every category here has the columns 序号 值 操作员 修改时间, so a paste takes
// the entries of any of them into any other: 甲T and 乙T for each type T of 值,
// each with a customer and a goods item 张三 of its own; the 甲 categories
// also have 赵六. The entries of 甲T: 1 names 张三 (the customer, the goods,
// the text) or holds 2.5 or 2030-01-21; 2 names 赵六. The second book has the
// same categories under the same IDs, only their 张三s, and those under other
// row IDs.
constexpr const char* ValueTypes[] = {"客户", "物品", "文本", "数字", "日期"};

class PasteAcrossCategoriesTest : public EntryClipboardTest {
protected:
    // Fills both books and ends with the first one open. TheBookDatabase() means whichever book
    // was opened last, so each group of additions has to follow the matching Open, and the final
    // book.Open() must come before the page is shown.
    void SetUp() override
    {
        EntryClipboardTest::SetUp();
        AddValueCategories(TheBookDatabase(), true);
        second.Open();
        AddEntryCommandCategories(TheBookDatabase());
        AddValueCategories(TheBookDatabase(), false);
        book.Open();
        Open();
        SwitchOn();
    }

    // A customer or goods row numbered `number` (0: the next number not used).
    static void AddReference(BookDatabase& db, const std::string& table, const std::string& name, int category,
                             int number = 0)
    {
        // Static, so the numbering runs on across tables, books and tests and starts at 5001. A
        // row therefore gets a distinct number unless the caller asks for a certain one, and a
        // match by number cannot happen by accident.
        static int next = 5000;
        number = number ? number : ++next;
        // The two tables differ in their columns, so each has its own statement. A category of 0
        // makes the row available to every category.
        if (table == "客户")
            db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                       "VALUES (?,?,0,?,?,'','','','',?,'','','','')",
                       {name, FieldValue::StoredDateTime("2024-01-01 00:00:00"), number, category, Currency()});
        else
            db.Execute("INSERT INTO 物品 (编号,名称,说明,类别ID) VALUES (?,?,'',?)", {number, name, category});
    }

    static void AddEntry(BookDatabase& db, int category, const FieldValue& value)
    {
        db.Execute("INSERT INTO " + std::to_string(category) + " ([状态],[值],[操作员],[修改时间]) VALUES (0,?,3,?)",
                   {value, FieldValue::StoredDateTime("2024-01-05 10:00:00")});
    }

    static void AddValueCategories(BookDatabase& db, bool first)
    {
        // Only the second book gets these rows, before all others. They push the following rows to
        // higher IDs, so a paste that took over a row ID from the first book would hit a different
        // row and the test would notice.
        for (int filler = 0; !first && filler < 3; ++filler)
            for (const char* table : {"客户", "物品"})
                AddReference(db, table, "填充", 0);
        for (const std::string side : {"甲", "乙"})
            for (const std::string type : ValueTypes) {
                // The categories are created in the same order in both books, which keeps their
                // IDs equal. A changed order, or a category added to one book only, would break
                // that.
                const int category = AddSimpleCategory(
                    db, side + type, {{"序号", "序号"}, {"值", type}, {"操作员", "操作员"}, {"修改时间", "修改时间"}}, 10);
                for (const char* table : {"客户", "物品"}) {
                    AddReference(db, table, "张三", category);
                    // 赵六 exists only beside the source entries in the first book. Pasted anywhere
                    // else, the name has no row to match, which yields the refusals in the tables
                    // below.
                    if (first && side == "甲")
                        AddReference(db, table, "赵六", category);
                }
                // The 乙 categories get no entries, as they serve only as targets.
                if (side == "甲")
                    AddSourceEntries(db, category, type);
            }
    }

    // Adds entries in a fixed order, because the tests address them by ID: 1 is 张三, 2.5 or the
    // date, and 2 is 赵六. In the second book 赵六 has no customer or goods row, so that entry is left
    // out there.
    static void AddSourceEntries(BookDatabase& db, int category, const std::string& type)
    {
        if (type == "数字")
            return AddEntry(db, category, FieldValue(*Currency::parse("2.5")));
        if (type == "日期")
            return AddEntry(db, category, FieldValue::DateTimeFromText("2030-01-21"));
        for (const char* name : {"张三", "赵六"}) {
            if (type == "文本")
                AddEntry(db, category, FieldValue(name));
            else if (const auto id = RowId(ReferenceTable(type), name, category))
                AddEntry(db, category, FieldValue(*id));
        }
    }

    // Looks in the book that is open now. Name and category are both needed, since a 张三 exists in
    // every category; without a match the result is empty rather than 0, which stands for no
    // customer.
    static std::optional<int> RowId(const std::string& table, const std::string& name, int category)
    {
        Recordset row = TheBookDatabase().OpenRecordset("select ID from " + table + " where 名称=? and 类别ID=?",
                                                        {FieldValue(name), FieldValue(category)});
        if (row.Eof())
            return std::nullopt;
        return static_cast<int>(row.Field("ID").ToInteger());
    }

    // Expects a category of that name in the open book, as it reads the row without testing for an
    // empty result.
    static int CategoryId(const std::string& name)
    {
        Recordset row = TheBookDatabase().OpenRecordset("select ID from 类别 where 名称=?", {FieldValue(name)});
        return static_cast<int>(row.Field("ID").ToInteger());
    }

    // A customer or goods row as "名称·category" ("·" alone for none).
    static std::string RowLabel(const std::string& table, const std::string& id)
    {
        // `id` must be numeric text, because std::stoll throws on anything else. An ID without a
        // row comes back as "<17>" for 17, so that a dangling reference shows up in the failure
        // text instead of looking like no customer.
        Recordset row = TheBookDatabase().OpenRecordset(
            "select 名称, 类别ID from " + table + " where ID=?", {FieldValue(static_cast<long long>(std::stoll(id)))});
        if (row.Eof())
            return id == "0" ? "·" : "<" + id + ">";
        const int category = static_cast<int>(row.Field("类别ID").ToInteger());
        Recordset name = TheBookDatabase().OpenRecordset("select 名称 from 类别 where ID=?", {FieldValue(category)});
        // Category 0 has no row in 类别, so its number is used in place of a name: the customer for
        // every category reads "通用客户·0".
        return row.Text("名称") + "·" + (name.Eof() ? std::to_string(category) : name.Text("名称"));
    }

    // Points the page at the category in the open book's settings first, then drops the pages
    // already shown and shows it. In any other order the page could still display its former
    // category.
    void ShowCategory(int page, const std::string& category)
    {
        TheBookDatabase().Execute("UPDATE 配置 SET 内容=? WHERE 名称=?", {std::to_string(CategoryId(category)),
                                                                      BookSchema::SettingKey::PageCategoryId(page)});
        ForgetShownPages(); // shown as the book now stores it, as after an opening
        显示页内容(page);
    }

    // Opening the book alone is not enough: the window has to enter its open state, and
    // modification has to be allowed again, or every paste that follows would be refused by the
    // switch.
    void Reopen(FixtureBook& which)
    {
        which.Open();
        window->EnterOpenState();
        window->Commands().SetChecked("帐目允许修改", true);
    }

    // Copies entry `entry` of category `from` on its page (page 3).
    void CopyEntry(const std::string& from, int entry)
    {
        ShowCategory(3, from);
        // Selects by entry ID, not by position. Pastes into the same category add entries to this
        // page from case to case, and the IDs of the source entries stay valid through that.
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = PageEntries[static_cast<std::size_t>(r)].ID == entry;
        Menu("帐目复制");
    }

    // Copies entry `entry` of category `from` (its page 3), then pastes it
    // onto the page of category `to` (page 4), of the second book when
    // `secondBook`. What the new entry stores in 值 — a customer or goods
    // row by RowLabel, a date by its day — or "× " and the refusal's reason.
    std::string CopyAndPaste(const std::string& from, int entry, const std::string& to, bool secondBook)
    {
        // Copies before the book is changed, so the clipboard must carry all that the paste needs.
        // The outcome is worked out while the target book is still open, as it looks up rows
        // there, and only then is the first book opened for the next case.
        CopyEntry(from, entry);
        if (secondBook)
            Reopen(second);
        ShowCategory(4, to);
        const std::string outcome = PasteOutcome(to);
        if (secondBook)
            Reopen(book);
        return outcome;
    }

    // Expects the page of `to` to be shown and the clipboard to be filled. It reduces a paste to
    // one short text, so that the case tables can list accepted and refused pastes side by side.
    std::string PasteOutcome(const std::string& to)
    {
        const std::string table = std::to_string(CategoryId(to));
        const PageAndBook before = TakePageAndBook(table);
        const int n = EntryCount();
        ForgetShown();
        Menu("帐目粘贴");
        const std::vector<std::string> shown = ShownTexts();
        // The message about deleted customers accompanies a paste that went through. Any other
        // message counts as a refusal, after which page and book must equal the snapshot.
        if (!shown.empty() && shown.front() != PastedCustomersDeletedText) {
            EXPECT_EQ(TakePageAndBook(table), before) << "a refused paste changes nothing";
            const std::string cell = "\r\n第 1 条帐目的［值］：";
            const std::size_t start = shown.front().find(cell);
            // A refusal that names no cell, such as a column mismatch, is returned whole after "?
            // ". It then equals no expected value, and the failure shows the full message.
            if (start == std::string::npos)
                return "? " + shown.front();
            const std::size_t reason = start + cell.size();
            // Cuts out the reason up to the end of its line. From "第 1 条帐目的［值］：“张三”不是数字" this
            // leaves "× “张三”不是数字".
            return "× " + shown.front().substr(reason, shown.front().find("\r\n", reason) - reason);
        }
        if (EntryCount() != n + 1)
            return "nothing pasted";
        const std::string stored = BookField(table, PageEntries[static_cast<std::size_t>(n + 1)].ID, "值");
        // Drops the first character to get the type: "乙客户" becomes "客户". It works by bytes, and 甲
        // and 乙 both take 3 in UTF-8.
        const std::string type = to.substr(std::string("甲").size());
        if (!shown.empty()) // the customer left out, and said so
            return RowLabel(type, stored) + " (told)";
        if (type == "客户" || type == "物品")
            return RowLabel(type, stored);
        return type == "日期" ? stored.substr(0, 10) : stored;
    }

    // Has the same categories under the same IDs as the first book. While it is open,
    // TheBookDatabase() and the helpers that use it read from it.
    FixtureBook second;
};

// Where: the same category (the source's own page), another category of the
// book (乙), the second book's category of the same name (甲).
enum class Where { Same, Other, Second };

TEST_F(PasteAcrossCategoriesTest, EachValueIsStoredAsTheUserSawItOrTheWholePasteIsRefusedNamingIt)
{
    // One line per pair of types and place. The expected texts are what PasteOutcome returns, so a
    // customer or goods result also names the category of the row and shows that the target's own
    // 张三 was taken, not the source's.
    const struct {
        const char* from;
        const char* to;
        Where where;
        const char* named;   // entry 1: 张三, 2.5, 2030-01-21
        const char* unnamed; // entry 2: 赵六 (none for numbers and dates)
    } cases[] = {
        {"客户", "客户", Where::Same, "张三·甲客户", "赵六·甲客户"},
        {"客户", "客户", Where::Other, "张三·乙客户", "× 没有“赵六”这个客户"},
        {"客户", "客户", Where::Second, "张三·甲客户", "× 没有“赵六”这个客户"},
        {"客户", "物品", Where::Other, "张三·乙物品", "× 没有“赵六”这个物品"},
        {"客户", "物品", Where::Second, "张三·甲物品", "× 没有“赵六”这个物品"},
        {"客户", "文本", Where::Other, "张三", "赵六"},
        {"客户", "文本", Where::Second, "张三", "赵六"},
        {"客户", "数字", Where::Other, "× “张三”不是数字", "× “赵六”不是数字"},
        {"客户", "数字", Where::Second, "× “张三”不是数字", "× “赵六”不是数字"},
        {"客户", "日期", Where::Other, "× “张三”不是日期", "× “赵六”不是日期"},
        {"客户", "日期", Where::Second, "× “张三”不是日期", "× “赵六”不是日期"},

        {"物品", "物品", Where::Same, "张三·甲物品", "赵六·甲物品"},
        {"物品", "物品", Where::Other, "张三·乙物品", "× 没有“赵六”这个物品"},
        {"物品", "物品", Where::Second, "张三·甲物品", "× 没有“赵六”这个物品"},
        {"物品", "客户", Where::Other, "张三·乙客户", "× 没有“赵六”这个客户"},
        {"物品", "客户", Where::Second, "张三·甲客户", "× 没有“赵六”这个客户"},
        {"物品", "文本", Where::Other, "张三", "赵六"},
        {"物品", "文本", Where::Second, "张三", "赵六"},
        {"物品", "数字", Where::Other, "× “张三”不是数字", "× “赵六”不是数字"},
        {"物品", "数字", Where::Second, "× “张三”不是数字", "× “赵六”不是数字"},
        {"物品", "日期", Where::Other, "× “张三”不是日期", "× “赵六”不是日期"},
        {"物品", "日期", Where::Second, "× “张三”不是日期", "× “赵六”不是日期"},

        {"文本", "文本", Where::Same, "张三", "赵六"},
        {"文本", "文本", Where::Other, "张三", "赵六"},
        {"文本", "文本", Where::Second, "张三", "赵六"},
        {"文本", "客户", Where::Other, "张三·乙客户", "× 没有“赵六”这个客户"},
        {"文本", "客户", Where::Second, "张三·甲客户", "× 没有“赵六”这个客户"},
        {"文本", "物品", Where::Other, "张三·乙物品", "× 没有“赵六”这个物品"},
        {"文本", "物品", Where::Second, "张三·甲物品", "× 没有“赵六”这个物品"},
        {"文本", "数字", Where::Other, "× “张三”不是数字", "× “赵六”不是数字"},
        {"文本", "数字", Where::Second, "× “张三”不是数字", "× “赵六”不是数字"},
        {"文本", "日期", Where::Other, "× “张三”不是日期", "× “赵六”不是日期"},
        {"文本", "日期", Where::Second, "× “张三”不是日期", "× “赵六”不是日期"},

        {"数字", "数字", Where::Same, "2.5", nullptr},
        {"数字", "数字", Where::Other, "2.5", nullptr},
        {"数字", "数字", Where::Second, "2.5", nullptr},
        {"数字", "客户", Where::Other, "× 没有“2.5”这个客户", nullptr},
        {"数字", "客户", Where::Second, "× 没有“2.5”这个客户", nullptr},
        {"数字", "物品", Where::Other, "× 没有“2.5”这个物品", nullptr},
        {"数字", "物品", Where::Second, "× 没有“2.5”这个物品", nullptr},
        {"数字", "文本", Where::Other, "2.5", nullptr},
        {"数字", "文本", Where::Second, "2.5", nullptr},
        {"数字", "日期", Where::Other, "2030-02-05", nullptr}, // read as a date, as any text "2.5"
        {"数字", "日期", Where::Second, "2030-02-05", nullptr},

        {"日期", "日期", Where::Same, "2030-01-21", nullptr},
        {"日期", "日期", Where::Other, "2030-01-21", nullptr},
        {"日期", "日期", Where::Second, "2030-01-21", nullptr},
        {"日期", "客户", Where::Other, "× 没有“2030-01-21”这个客户", nullptr},
        {"日期", "客户", Where::Second, "× 没有“2030-01-21”这个客户", nullptr},
        {"日期", "物品", Where::Other, "× 没有“2030-01-21”这个物品", nullptr},
        {"日期", "物品", Where::Second, "× 没有“2030-01-21”这个物品", nullptr},
        {"日期", "文本", Where::Other, "2030-01-21", nullptr},
        {"日期", "文本", Where::Second, "2030-01-21", nullptr},
        {"日期", "数字", Where::Other, "× “2030-01-21”不是数字", nullptr},
        {"日期", "数字", Where::Second, "× “2030-01-21”不是数字", nullptr},
    };
    for (const auto& c : cases) {
        const std::string from = std::string("甲") + c.from;
        // The source is always a 甲 category. {"客户", "物品", Where::Other} thus copies from 甲客户 and
        // pastes into 乙物品, while Where::Second pastes into 甲物品 of the second book.
        const std::string to = std::string(c.where == Where::Other ? "乙" : "甲") + c.to;
        const bool secondBook = c.where == Where::Second;
        const char* where = c.where == Where::Same ? "same category" : secondBook ? "second book" : "other category";
        EXPECT_EQ(CopyAndPaste(from, 1, to, secondBook), c.named) << c.from << " → " << c.to << ", " << where;
        // Number and date categories have a single entry, so there is nothing to copy for the
        // second column.
        if (c.unnamed) {
            EXPECT_EQ(CopyAndPaste(from, 2, to, secondBook), c.unnamed)
                << c.from << " → " << c.to << ", " << where << ", 赵六";
        }
    }
}

// Texts and rows for every category meeting a customer column of another
// category: a text by the row it names there, blanks aside; a customer of
// 类别ID 0 keeps its row.
TEST_F(PasteAcrossCategoriesTest, TextsAndCustomersOfEveryCategoryMeetingACustomerColumn)
{
    BookDatabase& db = TheBookDatabase();
    // A text with blanks around a known name, an empty one, a bare number, and two that only
    // resemble a number with a name or hold an underscore. The IDs 3 to 7 follow from the two
    // entries already there, so the order matters.
    for (const char* text : {" 张三 ", "", "2", "3号仓库", "进货_一批"})
        AddEntry(db, CategoryId("甲文本"), FieldValue(text)); // entries 3..7
    AddEntry(db, CategoryId("甲客户"), FieldValue(4));         // entry 3: 通用客户
    const struct {
        const char* from;
        int entry;
        const char* stored;
    } cases[] = {
        {"甲文本", 3, "张三·乙客户"},         {"甲文本", 4, "·"},
        {"甲文本", 5, "× 没有“2”这个客户"},   {"甲文本", 6, "× 没有“3号仓库”这个客户"},
        {"甲文本", 7, "× 没有“进货_一批”这个客户"}, {"甲客户", 3, "通用客户·0"},
    };
    // " 张三 " finds 张三 once the blanks are dropped, and the empty text becomes no customer. "2" is
    // refused: a text copied from a text column is looked up as a name and not as a row ID.
    for (const auto& c : cases)
        EXPECT_EQ(CopyAndPaste(c.from, c.entry, "乙客户", false), c.stored) << c.from << " entry " << c.entry;
}

// A text without the program's own source beside it (typed by hand, or put
// there by another program) names customers by row ID only.
TEST_F(PasteAcrossCategoriesTest, ATextWithoutItsSourceNamesOnlyRowsTheCategoryMayName)
{
    // Two rows with the same name in the same book. Only the first belongs to the category pasted
    // into, so the second shows that an existing ID is not enough.
    const std::string own = std::to_string(*RowId("客户", "张三", CategoryId("乙客户")));
    const std::string foreign = std::to_string(*RowId("客户", "张三", CategoryId("甲客户")));
    // Accepted are an ID of the category itself, with or without blanks, and one for every
    // category; empty and 0 mean no customer. Refused are another category's ID, an unused one, a
    // name, and an ID written with ".0" or a minus sign.
    const struct {
        std::string value;
        std::string stored;
    } cases[] = {
        {own, "张三·乙客户"},
        {" " + own + " ", "张三·乙客户"},
        {"4", "通用客户·0"},
        {"", "·"},
        {"0", "·"},
        {foreign, "× 没有“" + foreign + "”这个客户"},
        {"99999", "× 没有“99999”这个客户"},
        {"张三", "× 没有“张三”这个客户"},
        {own + ".0", "× 没有“" + own + ".0”这个客户"},
        {"-" + own, "× 没有“-" + own + "”这个客户"},
    };
    ShowCategory(4, "乙客户");
    for (const auto& c : cases) {
        // Sets plain text only, so the paste has nothing beside it that tells where the values
        // come from. The page is shown once before the loop; accepted entries pile up on it, which
        // PasteOutcome allows for by counting anew.
        SetClipboard("澄岚记簿8\r序号值操作员修改时间\r\r" + c.value + "\r3\r2024-01-05 10:00:00\r\n");
        EXPECT_EQ(PasteOutcome("乙客户"), c.stored) << "“" << c.value << "”";
    }
}

// Names holding "_" copied from customer and goods cells: 甲's customers
// 总店_张三 and 3_李四 (entries 3 and 4 of 甲客户) and goods A_螺丝 and 3_扳手
// (of 甲物品). 乙, and the second book's 甲, have 张三, 赵六 numbered 3, 螺丝
// and 食用油 numbered 3 for every category, none of the four names; only the
// second book has 3_扳手, for every category. A text (甲文本) is read as typed.
TEST_F(PasteAcrossCategoriesTest, ACopiedNameHoldingAnUnderscoreIsLookedUpWhole)
{
    // Works on the open book, so it is called once after each Reopen. It adds the rows that a name
    // split at its underscore would find: 赵六 by the number 3 of "3_李四", and 螺丝 by the part after
    // "A_".
    const auto addTargets = [](const std::string& customers, const std::string& goods) {
        BookDatabase& db = TheBookDatabase();
        AddReference(db, "客户", "赵六", CategoryId(customers), 3);
        AddReference(db, "物品", "螺丝", CategoryId(goods));
    };
    // The second book is prepared first, so that the first is the open one when the source entries
    // are added and the cases start.
    Reopen(second);
    addTargets("甲客户", "甲物品");
    AddReference(TheBookDatabase(), "物品", "3_扳手", 0);
    Reopen(book);
    addTargets("乙客户", "乙物品");
    BookDatabase& db = TheBookDatabase();
    for (const auto& [category, table, names] :
         {std::tuple{"甲客户", "客户", std::pair{"总店_张三", "3_李四"}}, std::tuple{"甲物品", "物品", std::pair{"A_螺丝", "3_扳手"}}})
        for (const char* name : {names.first, names.second}) {
            AddReference(db, table, name, CategoryId(category));
            // The row has to exist before the entry can refer to it. Each pair of names becomes
            // entries 3 and 4 of its category, after the two that SetUp added.
            AddEntry(db, CategoryId(category), FieldValue(*RowId(table, name, CategoryId(category))));
        }
    for (const char* text : {"总店_张三", "3_李四"})
        AddEntry(db, CategoryId("甲文本"), FieldValue(text)); // entries 3 and 4
    // Makes sure the trap is set: goods row 3 is 食用油 and open to every category. If "3_扳手" were
    // split, it would find this row and the paste would go through wrongly instead of being
    // refused.
    ASSERT_EQ(RowLabel("物品", "3"), "食用油·0");

    const struct {
        const char* from;
        int entry;
        const char* to;
        Where where;
        const char* stored;
    } cases[] = {
        {"甲客户", 3, "甲客户", Where::Same, "总店_张三·甲客户"},
        {"甲客户", 3, "乙客户", Where::Other, "× 没有“总店_张三”这个客户"},
        {"甲客户", 3, "甲客户", Where::Second, "× 没有“总店_张三”这个客户"},
        {"甲客户", 3, "乙物品", Where::Other, "× 没有“总店_张三”这个物品"},
        {"甲客户", 3, "甲物品", Where::Second, "× 没有“总店_张三”这个物品"},
        {"甲客户", 4, "甲客户", Where::Same, "3_李四·甲客户"},
        {"甲客户", 4, "乙客户", Where::Other, "× 没有“3_李四”这个客户"},
        {"甲客户", 4, "甲客户", Where::Second, "× 没有“3_李四”这个客户"},
        {"甲客户", 4, "乙物品", Where::Other, "× 没有“3_李四”这个物品"},
        {"甲客户", 4, "甲物品", Where::Second, "× 没有“3_李四”这个物品"},
        {"甲物品", 3, "甲物品", Where::Same, "A_螺丝·甲物品"},
        {"甲物品", 3, "乙物品", Where::Other, "× 没有“A_螺丝”这个物品"},
        {"甲物品", 3, "甲物品", Where::Second, "× 没有“A_螺丝”这个物品"},
        {"甲物品", 3, "乙客户", Where::Other, "× 没有“A_螺丝”这个客户"},
        {"甲物品", 4, "甲物品", Where::Same, "3_扳手·甲物品"},
        {"甲物品", 4, "乙物品", Where::Other, "× 没有“3_扳手”这个物品"},
        {"甲物品", 4, "甲物品", Where::Second, "3_扳手·0"},
        {"甲物品", 4, "乙客户", Where::Other, "× 没有“3_扳手”这个客户"},
        {"甲物品", 4, "甲客户", Where::Second, "× 没有“3_扳手”这个客户"},
        // A text is no copied name: "number_name" reads as when typed.
        {"甲文本", 3, "乙客户", Where::Other, "张三·乙客户"},
        {"甲文本", 4, "乙客户", Where::Other, "赵六·乙客户"},
        {"甲文本", 4, "甲物品", Where::Second, "食用油·0"},
    };
    // The same characters give different results by source: "3_李四" from a customer cell is
    // refused, while from a text cell it is read as number 3 and finds 赵六. Only the whole name
    // "3_扳手" is found in the second book.
    for (const auto& c : cases)
        EXPECT_EQ(CopyAndPaste(c.from, c.entry, c.to, c.where == Where::Second), c.stored)
            << c.from << " entry " << c.entry << " → " << c.to << (c.where == Where::Second ? " (second book)" : "");
}

// The file at the copied entries' path may be another book by the paste (a
// book copied over it between a close and an open), whose row of the copied
// ID is another customer or none. Entry 1 of 甲客户 (甲物品) names 张三, row C
// (G) of the first book; the second book has its own 张三 of 甲 under another
// row ID. Each case changes the second book, copies it over the first between
// the copy and the paste, or changes the first book itself.
TEST_F(PasteAcrossCategoriesTest, ACopiedRowIdCountsOnlyWhileTheRowStillBearsTheCopiedName)
{
    const std::filesystem::path first = std::filesystem::u8path(book.path());
    const std::filesystem::path other = std::filesystem::u8path(second.path());
    // The book is closed before its file is copied, so that the copy is taken from a file no
    // longer in use. The two .orig files are the starting state for every case.
    book.Close();
    std::filesystem::copy_file(first, first.string() + ".orig");
    std::filesystem::copy_file(other, other.string() + ".orig");
    Reopen(book);
    // Row IDs of the first book, the ones the clipboard will carry. They stay fixed while the
    // cases change what those IDs mean in the second book.
    const int customer = *RowId("客户", "张三", CategoryId("甲客户"));
    const int goods = *RowId("物品", "张三", CategoryId("甲物品"));
    const auto run = [](const char* sql, int id, std::optional<int> category = std::nullopt) {
        // The values are bound in the order of the question marks: category first, then row ID.
        // Without a category the single value fills the only mark, which in some statements below
        // is a category and not a row ID.
        TheBookDatabase().Execute(sql, category ? std::vector<FieldValue>{*category, id} : std::vector<FieldValue>{id});
    };
    const struct {
        const char* what;
        // When true, the change is made in the second book, whose file then replaces the first.
        // When false, it is made in the first book itself between copy and paste.
        bool copyOver;
        const char* from; // its entry 1 names 张三
        std::function<void()> change;
        const char* stored;
    } cases[] = {
        {"C is 李四 of 甲客户", true, "甲客户",
         [&] { run("UPDATE 客户 SET 名称='李四', 类别ID=? WHERE ID=?", customer, CategoryId("甲客户")); }, "张三·甲客户"},
        {"C is a customer of every category", true, "甲客户",
         [&] { run("UPDATE 客户 SET 名称='填充', 类别ID=? WHERE ID=?", customer, 0); }, "张三·甲客户"},
        {"C is 张三 of another category", true, "甲客户",
         [&] { run("UPDATE 客户 SET 名称='张三', 类别ID=? WHERE ID=?", customer, CategoryId("乙客户")); }, "张三·甲客户"},
        {"no C", true, "甲客户", [&] { run("DELETE FROM 客户 WHERE ID=?", customer); }, "张三·甲客户"},
        {"no C, no 张三 of 甲", true, "甲客户",
         [&] {
             // With the row gone and no customer of that name left, the entry is pasted without a
             // customer and the user is told. The rename is needed because the second book's own
             // 张三 would otherwise be found by name.
             run("DELETE FROM 客户 WHERE ID=?", customer);
             run("UPDATE 客户 SET 名称='张三丰' WHERE 类别ID=?", CategoryId("甲客户"));
         },
         "· (told)"},
        {"G is 李四 of 甲物品", true, "甲物品",
         [&] { run("UPDATE 物品 SET 名称='李四', 类别ID=? WHERE ID=?", goods, CategoryId("甲物品")); }, "张三·甲物品"},
        {"no G, no 张三 of 甲", true, "甲物品",
         [&] {
             // The same situation for goods ends differently: there is no pasting without the
             // item, and the whole paste is refused.
             run("DELETE FROM 物品 WHERE ID=?", goods);
             run("UPDATE 物品 SET 名称='张三丰' WHERE 类别ID=?", CategoryId("甲物品"));
         },
         "× 没有“张三”这个物品"},
        {"the same book, C renamed 张三丰", false, "甲客户",
         [&] { run("UPDATE 客户 SET 名称='张三丰' WHERE ID=?", customer); }, "× 没有“张三”这个客户"},
        {"the same book, G renamed 张三丰", false, "甲物品",
         [&] { run("UPDATE 物品 SET 名称='张三丰' WHERE ID=?", goods); }, "× 没有“张三”这个物品"},
        {"the same book unchanged", false, "甲客户", [] {}, "张三·甲客户"},
    };
    const auto restore = [](const std::filesystem::path& file) {
        // overwrite_existing is required, since the target file exists and copy_file would
        // otherwise fail.
        std::filesystem::copy_file(file.string() + ".orig", file, std::filesystem::copy_options::overwrite_existing);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed before its file is replaced. Each case then starts from the untouched first book,
        // whatever the case before did to it.
        book.Close();
        restore(first);
        Reopen(book);
        CopyEntry(c.from, 1);
        if (c.copyOver) {
            book.Close();
            // The second book is reset too, as the changes of earlier cases would otherwise add up
            // in it.
            restore(other);
            second.Open();
            c.change();
            // Closed before the copy, so that the change just made is in the file. After the copy
            // the first book's path leads to the content of the second, and the clipboard's source
            // appears unchanged by path alone.
            second.Close();
            std::filesystem::copy_file(other, first, std::filesystem::copy_options::overwrite_existing);
            Reopen(book);
        } else {
            // The row still exists here but bears another name, so the ID no longer counts. Unlike
            // a deleted customer, this refuses the paste instead of leaving the customer empty.
            c.change();
        }
        // Shown after the change and looked up by name in the book now open, so the paste meets
        // the changed data and not a page kept from before.
        ShowCategory(4, c.from);
        EXPECT_EQ(PasteOutcome(c.from), c.stored);
    }
}

TEST_F(EntryClipboardTest, PasteIntoASecondBookWithTheSameColumnNames)
{
    Open();
    Select({2});
    Menu("帐目复制");
    SwitchOn();

    FixtureBook other;
    other.Open();
    // Opening another book resets what the window allows, so the state and the permission are set
    // again here, although SwitchOn was called for the first book.
    window->EnterOpenState();
    window->Commands().SetChecked("帐目允许修改", true);
    const int n = EntryCount();
    Button(13);
    ASSERT_EQ(EntryCount(), n + 1);
    EXPECT_EQ(BookField("1", PageEntries[n + 1].ID, "摘要"), "买米");
    EXPECT_EQ(BookField("1", PageEntries[n + 1].ID, "支出"), "120.5");
    // Makes the fixture's own book the open one again before `other` is destroyed at the end of
    // the scope.
    book.Open();
}

TEST_F(EntryClipboardTest, EveryTextThatIsNotOursIsRefusedAndNothingStays)
{
    Open(3);
    SwitchOn();
    // Ends after the \r that closes the column names, so each text built on it adds an entry group
    // that starts with its own \r. The columns are those of page 3, which leaves the operator as
    // the only thing wrong in those cases.
    const std::string head = "澄岚记簿8\r序号日期金额操作员修改时间\r";
    const struct {
        const char* what;
        std::function<void()> fill;
        std::string message;
    } cases[] = {
        {"an image", [] { QImage image(4, 4, QImage::Format_RGB32); image.fill(Qt::red); QGuiApplication::clipboard()->setImage(image); }, NoDataText},
        {"foreign text", [] { SetClipboard("hello world"); }, NoDataText},
        {"a short last group", [&] { SetClipboard(std::string(ExampleText) + "\r2013-08-07\r"); }, NoDataText},
        {"an operator that is no number", [&] { SetClipboard(head + "\r2013-08-06\r1\r老板\rt\r\n"); }, NoDataText},
        {"an operator that is not whole", [&] { SetClipboard(head + "\r2013-08-06\r1\r3.5\rt\r\n"); }, NoDataText},
        {"names in another order", [] { SetClipboard("澄岚记簿8\r序号金额日期操作员修改时间\r\r1\r2013-08-06\r3\rt\r\n"); },
         "帐目类别不匹配！！！！\r\n\r\nWindeow粘贴板中的帐目类别与当前编辑的\r\n\r\n帐目类别对不上。不同类别的帐目\r\n\r\n"
         "存在栏目区别，所以只有相同类别的帐目\r\n\r\n才能互相复制粘贴。"},
    };
    // Read after Open(3), which makes that page's category the current one. The ID is also the
    // name of the table with its entries.
    const std::string table = std::to_string(CurrentCategoryId);
    for (const auto& c : cases) {
        c.fill();
        // A snapshot of the table's rows; inside the loop the name hides the fixture's `book`.
        const auto book = BookRows(table);
        const int n = EntryCount();
        // Pressed again in every round, because the paste releases it even when it refuses the
        // clipboard.
        PressSyncSwitch();
        ForgetShown();
        Button(13);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(EntryCount(), n) << c.what;
        EXPECT_EQ(BookRows(table), book) << c.what;
        EXPECT_EQ(UndoCount, 0) << c.what;
        EXPECT_FALSE(SyncSwitchDown()) << c.what;
    }
}

TEST_F(EntryClipboardTest, PasteIntoTheSameNamesInAnotherOrderIsAMismatch)
{
    Open(3);
    Select({1});
    Menu("帐目复制");
    显示页内容(4);
    SwitchOn();
    ForgetShown();
    Menu("帐目粘贴");
    ASSERT_EQ(ShownTexts().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the mismatch heading and leaves the rest open.
    EXPECT_EQ(ShownTexts()[0].rfind("帐目类别不匹配！！！！", 0), 0u);
    EXPECT_EQ(EntryCount(), 0);
}

// The clipboard holds entries that would fit the page, so the missing permission is the only
// reason to refuse. The switch left down shows that the check comes before the rest of the paste.
TEST_F(EntryClipboardTest, PasteIsRefusedWhileTheSwitchIsOff)
{
    Open(3);
    SetClipboard(ExampleText);
    PressSyncSwitch();
    Menu("帐目粘贴");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{AllowModificationRefusalText});
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_TRUE(SyncSwitchDown()) << "a refusal comes before anything else";
}

// Cutting is a copy followed by a deletion, and only the deletion needs permission. With the
// switch off the clipboard is filled and the entry stays, which the order of the two messages
// confirms.
TEST_F(EntryClipboardTest, CutWithTheSwitchOffCopiesAndThenRefuses)
{
    Open(3);
    Select({1});
    Shortcut(Qt::Key_X);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{CopiedText, AllowModificationRefusalText}));
    EXPECT_EQ(Clipboard(), ExampleText);
    EXPECT_EQ(EntryCount(), 1);

    SwitchOn();
    ForgetShown();
    // The entry is still selected from the refused attempt, so no new selection is needed. It
    // leaves the page, while its row stays in the book with 状态 200, as after an undone paste.
    Button(11);
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_EQ(BookField(std::to_string(CurrentCategoryId), 1, "状态"), "200");
}

// Without operator and time columns the groups are shorter: heading and values both leave them
// out. The paste must accept such a text for the category it came from and not look for an
// operator in it.
TEST_F(EntryClipboardTest, CategoryWithoutOperatorOrTimeColumnTakesItsOwnEntriesBack)
{
    Open(5);
    SwitchOn();
    Shortcut(Qt::Key_A);
    Menu("帐目复制");
    EXPECT_EQ(Clipboard(), "澄岚记簿8\r序号日期金额\r\r2020-01-01\r5\r\n\r2020-01-01\r7\r\n");
    Menu("帐目粘贴");
    // The two entries on the page plus their two copies. The copies keep the order of the sources,
    // so entry 4 is the copy of entry 2 and holds the amount 7.
    ASSERT_EQ(EntryCount(), 4);
    const std::string table = std::to_string(CurrentCategoryId);
    EXPECT_EQ(BookRows(table).size(), 4u);
    EXPECT_EQ(BookField(table, PageEntries[4].ID, "金额"), "7");
    EXPECT_TRUE(RecordedErrorReports().empty());
}

} // namespace
