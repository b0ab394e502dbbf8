// The entry editor's save ("修改"): what reaches the page, the totals, the
// balances, the book and the undo history, the customer and goods lookups,
// and the saves that must change nothing at all.
#include "EntryEditorFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/Gbk.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "mainwindow/EntryCommandSupport.h"
#include "grid/RowText.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/PageSync.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Date = 2, Summary = 3, Customer = 4, Goods = 5, Income = 6, Spending = 7, Difference = 8;

class Form20Save : public EntryEditorTest {
protected:
    static void Retype(Form20& editor, int column, const QString& text)
    {
        Field(editor, column)->selectAll();
        Type(editor, column, text);
    }
    // Opens the editor on entry `row` (through a cell of the grid) and drives it.
    void EditRow(int row, const std::function<void(Form20&)>& drive)
    {
        OpenEditor(Summary, row);
        ASSERT_TRUE(WithEditor(drive));
    }
    static void Save(Form20& editor)
    {
        ASSERT_TRUE(editor.Command3->Enabled());
        Click(editor.Command3);
    }
    // Another program (another computer on the shared book) runs the statements.
    void OtherProgram(const std::vector<std::string>& statements)
    {
        const pid_t other = fork();
        if (other == 0) {
            int code = 0;
            try {
                BookDatabase db;
                db.Open(book.path(), FixtureBook::password());
                for (const std::string& statement : statements)
                    db.Execute(statement);
            } catch (...) {
                code = 1;
            }
            _exit(code);
        }
        int status = 0;
        waitpid(other, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(Form20Save, EveryChangedFieldIsStoredWithOneUndoStepThatRestoresTheWholeEntry)
{
    ReplaceDailyEntries({1, 2, 3});
    OpenBook();
    SwitchOn();
    const PageAndBook before = TakePageAndBook();
    EditRow(2, [&](Form20& editor) {
        Retype(editor, Date, "2024-05-06");
        Retype(editor, Summary, "新摘要");
        Retype(editor, Goods, "食用油");
        Retype(editor, Income, "100");
        Retype(editor, Spending, "30");
        EXPECT_EQ(Text(editor, Difference), "70");
        Save(editor);
        EXPECT_FALSE(editor.Command3->Enabled());
    });
    const EntryRecord& entry = PageEntries[2];
    EXPECT_EQ(entry.Cells[Date], "2024-05-06");
    EXPECT_EQ(entry.Cells[Summary], "新摘要");
    EXPECT_EQ(entry.Cells[Customer], "2"); // not touched: kept as it was
    EXPECT_EQ(entry.Cells[Goods], "3");
    EXPECT_EQ(entry.Cells[Difference], "70");
    EXPECT_EQ(entry.Balance, Currency::fromInteger(71));
    EXPECT_EQ(PageEntries[3].Balance, Currency::fromInteger(74)); // later balances follow
    EXPECT_EQ(ColumnAttributes[Income].Total, Currency::fromInteger(104));
    EXPECT_EQ(ColumnAttributes[Spending].Total, Currency::fromInteger(30));
    EXPECT_EQ(entry.操作员, Fixture::President);
    EXPECT_EQ(entry.修改时间, Now);
    EXPECT_TRUE(ChangedFlag);
    // The grid drew the changed rows anew.
    BookNameLookup names;
    for (int row : {2, 3})
        EXPECT_EQ(PageEntries[row].RowText, BuildRowText(PageEntries[row], row, ColumnAttributes, names)) << row;
    // The book holds the entry after it is closed and opened again.
    book.Close();
    book.Open();
    EXPECT_EQ(BookRows("1")[1], "2|0|2024-05-06|新摘要|2|3|100|30|70|1|2030-01-02 03:04:05|");
    ASSERT_EQ(UndoCount, 1);
    EXPECT_EQ(UndoOperationList[1], "修改：第2条帐目,2,1|");

    Shortcut(Qt::Key_Z);
    const PageAndBook undone = TakePageAndBook();
    EXPECT_TRUE(undone.page == before.page);
    EXPECT_EQ(undone.totals, before.totals);
    EXPECT_EQ(undone.book, before.book);
}

TEST_F(Form20Save, ASaveThatChangesNoStoredValueWritesNothing)
{
    ReplaceDailyEntries({1, 2, 3});
    OpenBook();
    SwitchOn();
    ChangedFlag = false;
    const PageAndBook before = TakePageAndBook();
    EditRow(2, [&](Form20& editor) {
        // The locked fields show names and the balance, not their cells: still nothing changed.
        EXPECT_FALSE(Text(editor, 10).empty());
        Retype(editor, Summary, "第2条");
        Retype(editor, Customer, "李四商行"); // the name it shows already
        Save(editor);
        EXPECT_FALSE(editor.Command3->Enabled());
    });
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(ChangedFlag);
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(PageEntries[2].操作员, before.page[2].操作员);
    EXPECT_EQ(PageEntries[2].修改时间, before.page[2].修改时间);
    EXPECT_TRUE(PageEntries[2].Cells == before.page[2].Cells);
    book.Close();
    book.Open();
    EXPECT_EQ(BookRows("1"), before.book);
}

TEST_F(Form20Save, EveryTotalFollowsItsCellsAfterASave)
{
    ReplaceDailyEntries({1, 2, 3});
    TheBookDatabase().Execute("UPDATE 类别属性 SET 公式='[6]*2' WHERE 类别ID=1 AND 栏目名='差额'");
    OpenBook();
    SwitchOn();
    EditRow(2, [&](Form20& editor) {
        Retype(editor, Income, "100");
        EXPECT_EQ(Text(editor, Difference), "200");
        Save(editor);
    });
    const auto sum = [](int column) {
        Currency total;
        for (int row = 1; row <= EntryCount(); ++row)
            total += CellNumber(PageEntries[row].Cells[column]);
        return total;
    };
    for (const int column : {Income, Spending, Difference})
        EXPECT_EQ(ColumnAttributes[column].Total, sum(column)) << column;
    EXPECT_EQ(ColumnAttributes[Difference].Total, Currency::fromInteger(204)); // 1 + 200 + 3
}

TEST_F(Form20Save, ACustomerIsFoundByNumberOrNameAndAnUntouchedOneKeepsItsCell)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (6,'客户甲',12,1)");
    // Two customers of one name: the entry names the second.
    db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (7,'同名',20,1)");
    db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (8,'同名',21,1)");
    ReplaceDailyEntries({1, 2});
    db.Execute("UPDATE 1 SET 客户=8 WHERE ID=1");
    OpenBook();
    SwitchOn();
    EditRow(1, [&](Form20& editor) {
        EXPECT_EQ(Text(editor, Customer), "同名");
        Retype(editor, Summary, "只改摘要");
        Save(editor);
        EXPECT_EQ(PageEntries[1].Cells[Customer], "8");
        for (const char* typed : {"00012_客户甲", "客户甲", "12_别的名字", " 客户甲 "}) {
            Retype(editor, Customer, "同名");
            Save(editor);
            Retype(editor, Customer, typed);
            Save(editor);
            EXPECT_EQ(PageEntries[1].Cells[Customer], "6") << typed;
            EXPECT_EQ(BookField("1", 1, "客户"), "6") << typed;
        }
    });
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(BookField("1", 1, "摘要"), "只改摘要");
}

TEST_F(Form20Save, AVoidedEntryChangesNoTotal)
{
    ReplaceDailyEntries({1, 2, 3}, {0, 1, 0});
    OpenBook();
    SwitchOn();
    const Currency total = ColumnAttributes[Income].Total;
    EditRow(2, [&](Form20& editor) {
        Retype(editor, Income, "500");
        Save(editor);
    });
    EXPECT_EQ(PageEntries[2].Cells[Income], "500");
    EXPECT_EQ(BookField("1", 2, "收入"), "500");
    EXPECT_EQ(ColumnAttributes[Income].Total, total);
}

TEST_F(Form20Save, TheRowWriteRulesHoldForLongTextsShortDatesNewRowsAndMissingCustomers)
{
    ReplaceDailyEntries({1, 2, 3});
    TheBookDatabase().Execute("UPDATE 1 SET 客户=0 WHERE ID=1");
    OpenBook();
    SwitchOn();
    std::string characters;
    for (int i = 0; i < 125; ++i)
        characters += "字";
    EditRow(1, [&](Form20& editor) {
        EXPECT_EQ(Text(editor, Customer), "");
        // A text that reaches the field otherwise than by typing, 250 GBK bytes.
        Field(editor, Summary)->setText(QString::fromStdString(characters));
        Retype(editor, Date, "7");
        Retype(editor, Income, "8");
        Save(editor);
    });
    // The page holds what the book holds: the text cut at 200 GBK bytes.
    EXPECT_EQ(PageEntries[1].Cells[Summary], BookField("1", 1, "摘要"));
    EXPECT_EQ(GbkWidth(BookField("1", 1, "摘要")), 200);
    EXPECT_EQ(PageEntries[1].Cells[Date], "2030-01-07");
    EXPECT_EQ(BookField("1", 1, "日期"), "2030-01-07");
    EXPECT_EQ(BookField("1", 1, "收入"), "8");
    EXPECT_EQ(BookField("1", 1, "客户"), "0");

    // An entry the book does not hold yet gets one row.
    TheBookDatabase().Execute("DELETE FROM 1 WHERE ID=3");
    PageEntries[3].ID = 0;
    EditRow(3, [&](Form20& editor) {
        Retype(editor, Summary, "新的一行");
        Save(editor);
    });
    const std::vector<std::string> rows = BookRows("1");
    ASSERT_EQ(rows.size(), 3u);
    const int id = PageEntries[3].ID;
    EXPECT_GT(id, 3);
    EXPECT_EQ(BookField("1", id, "摘要"), "新的一行");
    EXPECT_EQ(BookField("1", id, "收入"), "3");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Form20Save, AMissingCustomerAFailingWriteAndAProtectedEntryChangeNothing)
{
    ReplaceDailyEntries({1, 2, 3}, {0, 0, 2});
    OpenBook();
    SwitchOn();
    const bool changedBefore = ChangedFlag;
    const PageAndBook before = TakePageAndBook();
    EditRow(1, [&](Form20& editor) {
        Retype(editor, Summary, "改了");
        Retype(editor, Customer, "没有这个客户");
        Save(editor);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"在【日常收支】类别中，\r\n不存在你需要的用户！！！"});
        EXPECT_TRUE(editor.Command3->Enabled());
        EXPECT_TRUE(TakePageAndBook() == before);

        // A date that is no date would be stored as today: refused, as in the grid.
        ForgetShown();
        Retype(editor, Customer, "张三公司");
        Retype(editor, Date, "2024-13-45");
        Save(editor);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].title, "错误");
        EXPECT_NE(messages->shown[0].text.find("［2024-13-45］不是一个日期"), std::string::npos);
        EXPECT_TRUE(TakePageAndBook() == before);

        Retype(editor, Date, "2024-03-01");
        TheBookDatabase().RunSql("CREATE TRIGGER 失败 BEFORE UPDATE ON \"1\" BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
        ClearRecordedErrorReports();
        Save(editor);
        ASSERT_EQ(RecordedErrorReports().size(), 1u);
        EXPECT_EQ(RecordedErrorReports()[0].context.place, "Form20.Command3_Click");
        EXPECT_EQ(RecordedErrorReports()[0].context.title, "修改帐目");
        EXPECT_NE(RecordedErrorReports()[0].reason.find("磁盘已满"), std::string::npos);
        EXPECT_TRUE(editor.Command3->Enabled());
        EXPECT_TRUE(TakePageAndBook() == before);
        EXPECT_EQ(ChangedFlag, changedBefore);
        TheBookDatabase().RunSql("DROP TRIGGER 失败");
        messages->answers = {MessageAnswer::No};
    });

    // Entry 3 is protected: typing is answered by the protection, and so is the save.
    ForgetShown();
    EditRow(3, [&](Form20& editor) {
        Retype(editor, Summary, "改");
        EXPECT_FALSE(editor.Command3->Enabled());
        editor.Command3_Click();
    });
    EXPECT_EQ(ShownTexts(), std::vector<std::string>(2, "此条帐目被【员工】身份的用户保护，你不能对其操作。"));
    EXPECT_TRUE(TakePageAndBook() == before);
}

TEST_F(Form20Save, WithoutTheAllowModificationSwitchEveryKeystrokeIsRefused)
{
    ReplaceDailyEntries({1, 2});
    OpenBook();
    const PageAndBook before = TakePageAndBook();
    EditRow(1, [&](Form20& editor) {
        Type(editor, Summary, "ab");
        EXPECT_EQ(ShownTexts(), std::vector<std::string>(2, AllowModificationRefusalText));
        EXPECT_EQ(Text(editor, Summary), "第1条ab"); // the typed text stays in the field
        EXPECT_FALSE(editor.Command3->Enabled());
        editor.Command3_Click();
        EXPECT_EQ(messages->shown.size(), 3u);
    });
    EXPECT_TRUE(TakePageAndBook() == before);
}

TEST_F(Form20Save, RowsAnotherProgramAddsMeanwhileLeaveTheSaveInTheShownEntry)
{
    ReplaceDailyEntries({1, 2, 3});
    OpenBook();
    SwitchOn();
    Button(24); // the sync switch down: a changed row count would reload the page
    EditRow(2, [&](Form20& editor) {
        OtherProgram({"INSERT INTO 1 ([ID],[状态],[摘要]) VALUES (10,0,'别人加的')",
                      "INSERT INTO 1 ([ID],[状态],[摘要]) VALUES (11,0,'又一条')"});
        // However many ticks come, the sync leaves the page alone.
        for (int tick = 0; tick < 8; ++tick)
            EXPECT_EQ(SyncTick(), SyncOutcome::Unchanged);
        Retype(editor, Summary, "我改的");
        Save(editor);
        EXPECT_EQ(EntryCount(), 3);
    });
    EXPECT_EQ(BookField("1", 2, "摘要"), "我改的");
    EXPECT_EQ(BookField("1", 10, "摘要"), "别人加的");
    EXPECT_EQ(BookField("1", 11, "摘要"), "又一条");
    EXPECT_EQ(BookField("1", 3, "摘要"), "第3条");
    // Once the editor is closed the sync finds the other program's rows.
    EXPECT_FALSE(PageSyncPaused());
    SyncOutcome outcome = SyncOutcome::Waiting;
    for (int tick = 0; tick < 6 && outcome == SyncOutcome::Waiting; ++tick)
        outcome = SyncTick();
    EXPECT_EQ(outcome, SyncOutcome::Reloaded);
    EXPECT_EQ(EntryCount(), 5);
}

// Changed there: the save is refused and the form shows the book's row, the
// field typed into keeping what was typed (never dropped unseen), to be
// saved again or left.
TEST_F(Form20Save, AnEntryAnotherProgramChangedMeanwhileKeepsTheTypedFieldsAndOneDeletedClosesTheEditor)
{
    ReplaceDailyEntries({1, 2, 3, 4, 5, 6});
    OpenBook();
    SwitchOn();
    EditRow(2, [&](Form20& editor) {
        OtherProgram({"UPDATE 1 SET 摘要='别处改的', 支出=90000 WHERE ID=2"});
        Retype(editor, Summary, "我改的");
        Save(editor);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{ChangedElsewhereText});
        EXPECT_EQ(BookField("1", 2, "摘要"), "别处改的");
        EXPECT_EQ(PageEntries[2].Cells[Summary], "别处改的");
        EXPECT_EQ(editor.ShownEntryRow, 2);
        EXPECT_EQ(Text(editor, Summary), "我改的");
        EXPECT_EQ(Text(editor, Spending), "9");
        EXPECT_TRUE(editor.Command3->Enabled());
        EXPECT_EQ(UndoCount, 0);

        // Deleted there: the entry leaves the page, and its row shows the
        // next entry now; the editor closes, what was typed shown, not
        // left on that entry for the next 修改 to write over it.
        ForgetShown();
        OtherProgram({"UPDATE 1 SET 状态=200 WHERE ID=2"});
        Retype(editor, Summary, "再改");
        Save(editor);
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{DeletedElsewhereText,
                                                          std::string(UnplacedTypedTextNote) + "摘要：再改"}));
        EXPECT_EQ(PageIds(), (std::vector<int>{1, 3, 4, 5, 6}));
        EXPECT_FALSE(editor.isVisible());
    });
    // 上一条 and 下一条 after typing, the entry deleted elsewhere: the save
    // their question asks for is refused and the editor closes; no entry is
    // shown in its place, none skipped, none written.
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "下一条" : "上一条");
        const int deleted = PageEntries[2].ID;
        EditRow(2, [&](Form20& editor) {
            ForgetShown();
            OtherProgram({"UPDATE 1 SET 状态=200 WHERE ID=" + std::to_string(deleted)});
            Retype(editor, Summary, "又改");
            messages->answers = {MessageAnswer::Yes};
            Click(next ? editor.Command2 : editor.Command1);
            EXPECT_FALSE(editor.isVisible());
            const std::vector<std::string> told = ShownTexts();
            EXPECT_NE(std::find(told.begin(), told.end(), DeletedElsewhereText), told.end());
        });
    }
    EXPECT_EQ(PageIds(), (std::vector<int>{1, 5, 6}));
    // The first row's entry gone: the editor closes as well.
    EditRow(1, [&](Form20& editor) {
        OtherProgram({"UPDATE 1 SET 状态=200 WHERE ID=1"});
        Retype(editor, Summary, "最后");
        Save(editor);
        EXPECT_EQ(PageIds(), (std::vector<int>{5, 6}));
        EXPECT_FALSE(editor.isVisible());
    });
    for (const int id : {1, 3, 4, 5, 6})
        EXPECT_EQ(BookField("1", id, "摘要"), "第" + std::to_string(id) + "条");
}

} // namespace

namespace {

// An empty text is held in the book as one blank (the row write's rule); the
// form shows it empty, so a click into the field and typing give the text
// typed, stored as typed, and a field left alone changes nothing.
// A text pasted into a field passes the check every value of its cell
// passes, as in the grid: what the column cannot hold (no number, a number
// past the cell's range, no date) refuses the save with the cell's warning
// naming the field, and nothing changes; a number is stored as the book
// keeps it and a long text cut at a whole character, the field, the page and
// the book then showing the same. On an entry shown and on one just added
// (增加); an accepted save is undone and redone as one step.
TEST_F(Form20Save, APastedTextIsTakenByTheColumnsCheckOfAValue)
{
    std::string long150, long100;
    for (int i = 0; i < 150; ++i)
        (i < 100 ? long100 : long150) += "长";
    long150 = long100 + long150;
    struct Case {
        const char* what;
        int column;
        std::string pasted;
        const char* refusal; // in the message; nullptr: saved
        std::string stored;  // the field, the page and the book after the save
    };
    const Case cases[] = {
        {"a thousands comma", Income, "1,234", "［收入］：“1,234”不是数字", ""},
        {"13 digits", Income, "1234567890123", "［收入］：“1234567890123”超出了数字的范围（±999,999,999,999）", ""},
        {"a date into a number", Income, "2024-03-05", "［收入］：“2024-03-05”不是数字", ""},
        {"two points", Income, "1.5.2", "［收入］：“1.5.2”不是数字", ""},
        {"a Chinese numeral", Income, "一千", "［收入］：“一千”不是数字", ""},
        {"14 digits", Income, "99999999999999", "［收入］：“99999999999999”超出了数字的范围", ""},
        {"a date run into a partly typed one", Date, "2024-03-2024-12-25", "［2024-03-2024-12-25］不是一个日期", ""},
        {"a number with zeros and blanks", Income, " 0012.50 ", nullptr, "12.5"},
        {"full-width digits", Income, "１２。７５", nullptr, "12.75"},
        {"the largest number", Income, "999999999999", nullptr, "999999999999"},
        {"150 characters", Summary, long150, nullptr, long100},
        {"a date", Date, "2024-12-25", nullptr, "2024-12-25"},
    };
    ReplaceDailyEntries({1, 2, 3});
    OpenBook();
    SwitchOn();
    for (const bool added : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (added ? ", 增加" : ", 修改"));
            const std::string field = ColumnAttributes[static_cast<std::size_t>(c.column)].栏目名;
            int row = 2;
            std::string cellBefore, bookBefore;
            ForgetShown();
            EditRow(2, [&](Form20& editor) {
                if (added) {
                    Click(editor.Command4);
                    row = editor.ShownEntryRow;
                }
                const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
                cellBefore = entry.Cells[c.column];
                bookBefore = entry.ID ? BookField("1", entry.ID, field) : "";
                QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
                EntryFieldBox* box = Field(editor, c.column);
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                ASSERT_EQ(Text(editor, c.column), c.pasted);
                Save(editor);
                if (c.refusal) {
                    ASSERT_EQ(ShownTexts().size(), 1u);
                    EXPECT_NE(ShownTexts()[0].find(c.refusal), std::string::npos) << ShownTexts()[0];
                    EXPECT_EQ(Text(editor, c.column), c.pasted) << "the field keeps the text to be corrected";
                    EXPECT_TRUE(editor.Command3->Enabled());
                    messages->answers = {MessageAnswer::No};
                    return;
                }
                EXPECT_TRUE(ShownTexts().empty());
                EXPECT_EQ(Text(editor, c.column), c.stored) << "the field shows what the book holds";
            });
            EXPECT_EQ(PageEntries[static_cast<std::size_t>(row)].Cells[c.column], c.refusal ? cellBefore : c.stored);
            const int id = PageEntries[static_cast<std::size_t>(row)].ID;
            if (id == 0)
                continue; // an added entry the refused save never stored
            EXPECT_EQ(BookField("1", id, field), c.refusal ? bookBefore : c.stored);
            if (c.refusal)
                continue;
            // 差额 = [6]-[7] follows 收入 as its column took it ("１２。７５" is 12.75).
            const auto number = [id](const char* name) { return CellNumber(BookField("1", id, name)); };
            EXPECT_EQ(number("差额"), number("收入") - number("支出"));
            Menu("工具恢复");
            EXPECT_EQ(BookField("1", id, field), bookBefore);
            EXPECT_EQ(PageEntries[static_cast<std::size_t>(row)].Cells[c.column], cellBefore);
            Menu("工具重做");
            EXPECT_EQ(BookField("1", id, field), c.stored);
            EXPECT_EQ(PageEntries[static_cast<std::size_t>(row)].Cells[c.column], c.stored);
        }
    }
}

TEST_F(Form20Save, AnEmptyTextShowsEmptyAndTheTypedTextIsStoredAsTyped)
{
    struct Case {
        const char* what;
        bool newEntry;       // 新增 first; otherwise entry 2 ("第2条")
        bool clear;          // the field emptied first (select all, Backspace)
        int typedColumn;     // where the user types
        const char* typed;
        const char* stored;  // the book's 摘要 afterwards
        const char* shown;   // the 摘要 field when the entry is shown again
    };
    const Case cases[] = {
        {"typed into a new entry", true, false, Summary, "abc", "abc", "abc"},
        {"typed with blanks of its own", true, false, Summary, "  a b ", "  a b ", "  a b "},
        {"another field typed", true, false, Income, "5", " ", ""},
        {"emptied", false, true, Summary, "", " ", ""},
        {"emptied and typed", false, true, Summary, "xyz", "xyz", "xyz"},
    };
    ReplaceDailyEntries({1, 2, 3});
    OpenBook();
    SwitchOn();
    for (const Case& c : cases) {
        int row = 2;
        EditRow(2, [&](Form20& editor) {
            if (c.newEntry) {
                Click(editor.Command4);
                row = editor.ShownEntryRow;
                EXPECT_EQ(Text(editor, Summary), "") << c.what << ": an empty text shows empty";
                EXPECT_FALSE(editor.Command3->Enabled()) << c.what;
            }
            EntryFieldBox* field = Field(editor, c.typedColumn);
            Click(field);
            if (c.clear) {
                field->selectAll();
                QTest::keyClick(field, Qt::Key_Backspace);
            }
            TypeKeys(field, QString::fromUtf8(c.typed));
            Save(editor);
            EXPECT_FALSE(editor.Command3->Enabled()) << c.what;
        });
        const int id = PageEntries[static_cast<std::size_t>(row)].ID;
        ASSERT_GT(id, 0) << c.what;
        EXPECT_EQ(BookField("1", id, ColumnAttributes[Summary].栏目名), c.stored) << c.what;
        EditRow(row, [&](Form20& editor) {
            EXPECT_EQ(Text(editor, Summary), c.shown) << c.what;
            EXPECT_FALSE(editor.Command3->Enabled()) << c.what;
        });
        EXPECT_EQ(BookField("1", id, ColumnAttributes[Summary].栏目名), c.stored) << c.what << ": shown again, unchanged";
    }
}

} // namespace
