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
#include "pages/UndoHistory.h"
#include "core/storage/BookSchema.h"
#include "support/SimpleCategory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr const char* ExampleText = "澄岚记簿8\r序号日期金额操作员修改时间\r\r2013-08-06\r12.5\r3\r2013-08-06 09:30:00\r\n";
constexpr const char* CopiedText = "复制完成...........。\r\n\r\n请在需要粘贴的地方按下［粘贴］按钮，\r\n\r\n会将这些帐目追加到后面。";
constexpr const char* NoDataText = "Windeow粘贴板中没有澄岚记簿8的数据，请先复制帐目。";

std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
void SetClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

class EntryClipboardTest : public EntryCommandsTest {
protected:
    void PressSyncSwitch() { window->ToolTab(24)->Set复选值(true); }
    bool SyncSwitchDown() { return window->ToolTab(24)->复选值(); }
};

TEST_F(EntryClipboardTest, CopyPutsExactlyTheEntriesTextOnTheClipboard)
{
    Open(3);
    ASSERT_EQ(EntryCount(), 1);
    Select({1});
    Shortcut(Qt::Key_C);
    EXPECT_EQ(Clipboard(), ExampleText);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{CopiedText});
    EXPECT_EQ(UndoCount, 0);

    ForgetShown();
    PageEntries[1].Selected = FlagFalse;
    Button(12);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"因为没有帐目被选取，所以也没有帐目被复制。"});
    EXPECT_EQ(Clipboard(), ExampleText) << "the clipboard keeps what it held";
}

TEST_F(EntryClipboardTest, CopyRemovesCarriageReturnsFromThePageOnlyAndKeepsLineFeeds)
{
    Open();
    PageEntries[2].Cells[3] = "两行\r\n文本";
    const std::string inBook = BookField("1", 2, "摘要");
    Select({2});
    Menu("帐目复制");
    EXPECT_EQ(PageEntries[2].Cells[3], "两行\n文本");
    EXPECT_NE(Clipboard().find("\r两行\n文本\r"), std::string::npos);
    EXPECT_EQ(BookField("1", 2, "摘要"), inBook);
}

TEST_F(EntryClipboardTest, PasteAppendsNormalEditableEntriesKeepingOperatorAndTime)
{
    Open();
    Select({1, 3, 4}); // normal, voided, protected
    Button(12);
    显示页内容(1); // another page of the same category
    const int n = EntryCount();
    SwitchOn();
    PressSyncSwitch();
    Shortcut(Qt::Key_V);

    EXPECT_FALSE(SyncSwitchDown());
    ASSERT_EQ(EntryCount(), n + 3);
    const std::size_t slot = UndoStore.size() - 1;
    std::string payload;
    for (int i = 0; i < 3; ++i)
        payload += std::to_string(n + 1 + i) + "," + std::to_string(slot - 2 + i) + "|";
    EXPECT_EQ(UndoOperationList.at(UndoCount), "插入：从Windows粘贴板中粘贴了帐目," + payload);
    const char* summaries[] = {"期初", "作废", "工资"};
    const char* times[] = {"2024-01-05 10:00:00", "2024-01-07 10:00:00", "2024-01-08 10:00:00"};
    for (int i = 0; i < 3; ++i) {
        const EntryRecord& entry = PageEntries[n + 1 + i];
        EXPECT_EQ(entry.Cells[3], summaries[i]);
        EXPECT_EQ(entry.状态, 0);
        EXPECT_EQ(entry.EditableFlag, FlagTrue);
        EXPECT_EQ(entry.Selected, FlagFalse);
        EXPECT_EQ(entry.操作员, Fixture::President);
        EXPECT_EQ(entry.修改时间, times[i]);
        ASSERT_GT(entry.ID, 9);
        EXPECT_EQ(BookField("1", entry.ID, "摘要"), summaries[i]);
        EXPECT_EQ(BookField("1", entry.ID, "状态"), "0");
        EXPECT_EQ(BookField("1", entry.ID, "修改时间"), times[i]);
    }
    const int firstNewId = PageEntries[n + 1].ID;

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
    constexpr int Customer = 4;
    Open();
    SwitchOn();
    ASSERT_EQ(PageEntries[1].Cells[Customer], "1");
    ASSERT_EQ(PageEntries[2].Cells[Customer], "2");
    Select({1, 2});
    Menu("帐目复制");
    {
        Transaction transaction;
        TheBookDatabase().Execute("delete from 客户 where ID=1");
        TheBookDatabase().Execute("delete from 1 where 客户=1");
        transaction.Commit();
    }
    显示页内容(0);
    const int n = EntryCount();
    ForgetShown();
    Menu("帐目粘贴");

    ASSERT_EQ(EntryCount(), n + 2);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{PastedCustomersDeletedText});
    const EntryRecord& orphan = PageEntries[static_cast<std::size_t>(n + 1)];
    const EntryRecord& kept = PageEntries[static_cast<std::size_t>(n + 2)];
    EXPECT_EQ(orphan.Cells[Customer], "");
    EXPECT_EQ(orphan.Cells[3], "期初");
    EXPECT_EQ(kept.Cells[Customer], "2");
    EXPECT_EQ(BookField("1", orphan.ID, "客户"), "0"); // as any entry without a customer
    EXPECT_EQ(BookField("1", kept.ID, "客户"), "2");
    // Nothing names the deleted customer, and undo and redo keep it so.
    Button(9);
    Button(10);
    EXPECT_EQ(PageEntries[static_cast<std::size_t>(n + 1)].Cells[Customer], "");
    Recordset naming = TheBookDatabase().OpenRecordset("select count(*) as n from 1 where 客户=1");
    EXPECT_EQ(naming.Field("n").ToInteger(), 0);
}

// Entries of a category whose amount is typed, pasted into one with the same
// columns where the amount follows the quantity and the price.
TEST_F(EntryClipboardTest, PastedEntriesComputeTheTargetsFormulaColumns)
{
    BookDatabase& db = TheBookDatabase();
    const int typed = AddPriceCategory(db, "手填菜价");
    db.Execute("UPDATE 类别属性 SET 公式='' WHERE 类别ID=? AND (栏目名='金额' OR 栏目名='税')", {typed});
    const int computed = AddPriceCategory(db, "菜价");
    db.Execute("INSERT INTO " + std::to_string(typed) +
                   " ([状态],[品名],[数量],[单价],[金额],[税],[操作员],[修改时间]) VALUES (0,'冬瓜',?,?,?,?,3,?)",
               {Currency::fromInteger(2), Currency::fromInteger(3), Currency::fromInteger(100), Currency(),
                FieldValue::StoredDateTime("2024-01-05 10:00:00")});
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
        显示页内容(3);
        for (int r = 1; r <= EntryCount(); ++r)
            PageEntries[static_cast<std::size_t>(r)].Selected = r == row ? FlagTrue : FlagFalse;
        Menu("帐目复制");
        显示页内容(4);
        ForgetShown();
        paste();
    }

    const std::vector<std::pair<const char*, std::function<void()>>> pastes = {
        {"the menu", [this] { Menu("帐目粘贴"); }},
        {"Ctrl+V in the open cell editor", [this] {
             OpenEditor(3, 1);
             Shortcut(Qt::Key_V);
         }},
    };
    int texts = 0, typed = 0;
};

TEST_F(PasteBetweenTypesTest, ValuesTheTargetColumnsCannotHoldRefuseTheWholePasteNamingThem)
{
    Open(4);
    SwitchOn();
    for (const auto& [how, paste] : pastes) {
        SCOPED_TRACE(how);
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
        const int n = EntryCount();
        CopyAndPaste(2, paste);
        EXPECT_TRUE(ShownTexts().empty()) << ShownTexts().front();
        ASSERT_EQ(EntryCount(), n + 1);
        const EntryRecord& pasted = PageEntries[static_cast<std::size_t>(n + 1)];
        EXPECT_EQ(pasted.Cells[3], "2024-03-09");
        EXPECT_EQ(pasted.Cells[4], "-17.5");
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
    const std::string cut = longText.substr(0, 100 * 3);
    SetClipboard("澄岚记簿8\r序号日期交货单号操作员修改时间\r\r2024-03-01\r" + longText + "\rA-18\r3\r2024-01-05 10:00:00\r\n");
    const int n = EntryCount();
    Menu("帐目粘贴");
    ASSERT_EQ(EntryCount(), n + 1);
    const EntryRecord& pasted = PageEntries[static_cast<std::size_t>(n + 1)];
    EXPECT_EQ(pasted.Cells[3], cut);
    EXPECT_EQ(UndoStore.back().Cells[3], cut);
    EXPECT_EQ(BookField(std::to_string(texts), pasted.ID, "交货"), cut);
}

TEST_F(EntryClipboardTest, PasteIntoASecondBookWithTheSameColumnNames)
{
    Open();
    Select({2});
    Menu("帐目复制");
    SwitchOn();

    FixtureBook other;
    other.Open();
    window->EnterOpenState();
    window->Commands().SetChecked("帐目允许修改", true);
    const int n = EntryCount();
    Button(13);
    ASSERT_EQ(EntryCount(), n + 1);
    EXPECT_EQ(BookField("1", PageEntries[n + 1].ID, "摘要"), "买米");
    EXPECT_EQ(BookField("1", PageEntries[n + 1].ID, "支出"), "120.5");
    book.Open();
}

TEST_F(EntryClipboardTest, EveryTextThatIsNotOursIsRefusedAndNothingStays)
{
    Open(3);
    SwitchOn();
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
    const std::string table = std::to_string(CurrentCategoryId);
    for (const auto& c : cases) {
        c.fill();
        const auto book = BookRows(table);
        const int n = EntryCount();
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
    EXPECT_EQ(ShownTexts()[0].rfind("帐目类别不匹配！！！！", 0), 0u);
    EXPECT_EQ(EntryCount(), 0);
}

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
    Button(11);
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_EQ(BookField(std::to_string(CurrentCategoryId), 1, "状态"), "200");
}

TEST_F(EntryClipboardTest, CategoryWithoutOperatorOrTimeColumnTakesItsOwnEntriesBack)
{
    Open(5);
    SwitchOn();
    Shortcut(Qt::Key_A);
    Menu("帐目复制");
    EXPECT_EQ(Clipboard(), "澄岚记簿8\r序号日期金额\r\r2020-01-01\r5\r\n\r2020-01-01\r7\r\n");
    Menu("帐目粘贴");
    ASSERT_EQ(EntryCount(), 4);
    const std::string table = std::to_string(CurrentCategoryId);
    EXPECT_EQ(BookRows(table).size(), 4u);
    EXPECT_EQ(BookField(table, PageEntries[4].ID, "金额"), "7");
    EXPECT_TRUE(RecordedErrorReports().empty());
}

} // namespace
