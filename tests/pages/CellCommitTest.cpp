// Committing the cell editor into the page and the book: the gates, the value
// branch with its totals, formulas and balances, the customer and goods
// branch with its lookups, and what a refused or failed write leaves behind
// (no step to undo among it).
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/Transaction.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace DailyColumn;

class CellCommitTest : public EditablePageTest {};

const EntryRecord& Row(int row) { return PageEntries[static_cast<std::size_t>(row)]; }

TEST_F(CellCommitTest, AmountReachesPageTotalsFormulaBalancesAndBook)
{
    const Currency incomeBefore = ColumnAttributes[收入].Total;
    const Currency row5Before = Row(5).Balance;
    ASSERT_EQ(Row(2).ID, 2);
    ASSERT_EQ(Row(2).Cells[收入], "");

    Commit(收入, 2, "500");

    EXPECT_EQ(Row(2).Cells[收入], "500");
    EXPECT_EQ(Row(2).Cells[差额], "379.5");
    EXPECT_EQ(Row(2).操作员, Fixture::President);
    EXPECT_EQ(Row(2).修改时间, "2024-01-13 12:00:00");
    EXPECT_TRUE(Row(2).RowText.empty());
    EXPECT_EQ(ColumnAttributes[收入].Total, incomeBefore + MoneyOf("500"));
    EXPECT_EQ(Row(5).Balance, row5Before + MoneyOf("500"));
    ExpectDerivedNumbersConsistent();
    EXPECT_TRUE(ChangedFlag);
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(port.columnRedraws, 1);
    EXPECT_EQ(port.rowRedraws, 1);
    ASSERT_EQ(UndoCount, 1);
    EXPECT_EQ(UndoOperationList[1], "修改：第2条帐目,2,1|");
    EXPECT_EQ(UndoStore[1].Cells[收入], "");

    const BookRow stored = ReadBookRow(Fixture::DailyCategory, 2);
    EXPECT_EQ(stored.at("收入").ToCurrency(), MoneyOf("500"));
    EXPECT_EQ(stored.at("差额").ToCurrency(), MoneyOf("379.5"));
    EXPECT_EQ(stored.at("支出").ToCurrency(), MoneyOf("120.5"));
    EXPECT_EQ(stored.at("操作员").ToInteger(), Fixture::President);
    EXPECT_EQ(stored.at("修改时间").StoredText(), "2024-01-13 12:00:00");
    EXPECT_EQ(stored.at("摘要").ToText(), "买米");

    // The page loaded afresh from the book shows what the page showed.
    const std::vector<EntryRecord> before(PageEntries.begin(), PageEntries.end());
    Reload();
    for (int r = 1; r <= EntryCount(); ++r) {
        EXPECT_EQ(Row(r).Cells, before[static_cast<std::size_t>(r)].Cells) << "row " << r;
        EXPECT_EQ(Row(r).Balance, before[static_cast<std::size_t>(r)].Balance) << "row " << r;
    }
}

TEST_F(CellCommitTest, NormalisedCellsAreWhatTheBookStores)
{
    struct Case { int column; const char* typed; const char* shown; const char* stored; };
    const Case cases[] = {
        {日期, "5", "2024-01-05", "2024-01-05 00:00:00"},
        {日期, "2024/3/7", "2024-03-07", "2024-03-07 00:00:00"},
        {日期, "2026-2-28", "2026-02-28", "2026-02-28 00:00:00"},
        {日期, "", "2024-01-13", "2024-01-13 00:00:00"}, // an emptied date cell is today
        {日期, "31", "2024-01-31", "2024-01-31 00:00:00"},
        {摘要, "", " ", " "},
        {摘要, "房租'\"*%_[]#", "房租'\"*%_[]#", "房租'\"*%_[]#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Commit(c.column, 1, c.typed);
        EXPECT_EQ(Row(1).Cells[c.column], c.shown);
        const FieldValue stored = ReadBookRow(Fixture::DailyCategory, 1).at(c.column == 日期 ? "日期" : "摘要");
        EXPECT_EQ(c.column == 日期 ? stored.StoredText() : stored.ToText(), c.stored);
    }
}

// A step that begins with the commit heeds a refusal: one that can stop
// stops with the text kept in the editor; one that cannot (the book closes)
// goes on with the text shown, the editor giving it up.
TEST_F(CellCommitTest, AStepBegunByARefusedCommitStopsOrShowsTheText)
{
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 3);
    messages->shown.clear();
    port.Type(日期, 3, "2026-02-30");
    EditorDirty = true;
    EXPECT_FALSE(OpenCellCommitted()) << "the step stops";
    EXPECT_TRUE(EditorDirty) << "the text stays in the editor";
    EXPECT_EQ(messages->shown.size(), 1u);

    messages->shown.clear();
    EXPECT_TRUE(OpenCellCommitted(OnRefusal::ShowText)) << "the step goes on";
    EXPECT_FALSE(EditorDirty);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, std::string(UnplacedTypedTextNote) + "2026-02-30");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 3), before);
}

// The editor closes through one door: a typed text is committed first where
// the step may stop or go on, and shown where the page under it changed
// already; a refusal stops a step that may stop, with the text in view.
TEST_F(CellCommitTest, TheEditorClosesThroughOneDoor)
{
    struct Case {
        const char* name;
        EditorClosing how;
        const char* typed; // nullptr: nothing typed
        int column;        // where it is typed in entry 3
        bool answer;       // the step goes on
        bool closed;
        const char* stored; // 摘要 of entry 3 in the book afterwards
        bool shown;         // the message shows the text
    };
    const Case cases[] = {
        {"nothing typed", EditorClosing::PageChanged, nullptr, 摘要, true, true, "电费", false},
        {"the page changed", EditorClosing::PageChanged, "留", 摘要, true, true, "电费", true},
        {"a step that may stop, stored", EditorClosing::Stop, "留", 摘要, true, true, "留", false},
        {"a step that may stop, refused", EditorClosing::Stop, "2026-02-30", 日期, false, false, "电费", false},
        {"a step that goes on, stored", EditorClosing::ShowText, "留", 摘要, true, true, "留", false},
        {"a step that goes on, refused", EditorClosing::ShowText, "2026-02-30", 日期, true, true, "电费", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Commit(摘要, 3, "电费");
        ASSERT_EQ(ReadBookRow(Fixture::DailyCategory, 3).at("摘要").ToText(), "电费");
        port.Type(c.column, 3, c.typed ? c.typed : "");
        EditorDirty = c.typed != nullptr;
        messages->shown.clear();
        const int closedBefore = port.editorClosed;

        EXPECT_EQ(CellEditorClosed(c.how), c.answer);
        EXPECT_EQ(port.editorClosed > closedBefore, c.closed);
        EXPECT_EQ(EditorDirty, !c.closed);
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 3).at("摘要").ToText(), c.stored);
        const bool shown = !messages->shown.empty() &&
                           messages->shown.back().text.find(std::string(UnplacedTypedTextNote) + (c.typed ? c.typed : "")) !=
                               std::string::npos;
        EXPECT_EQ(shown, c.shown);
        EditorDirty = false;
    }
}

TEST_F(CellCommitTest, TextThatIsNoDateIsRefusedAndTheEntryKeepsItsDate)
{
    Commit(摘要, 3, "先改一处"); // an undo step and the changed flag to keep
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 3);
    const std::string date = Row(3).Cells[日期];
    const int undoCount = UndoCount;
    const std::string lastStep = UndoOperationList[static_cast<std::size_t>(UndoCount)];
    for (const bool changed : {true, false}) {
        for (const char* typed : {"2026-02-30", "2026-13-01", "abc", "2026-2-", "32", "0"}) {
            SCOPED_TRACE(std::string(typed) + (changed ? " changed" : " unchanged"));
            ChangedFlag = changed;
            messages->shown.clear();
            port.Type(日期, 3, typed);
            EditorDirty = true;
            EXPECT_FALSE(保存帐条()) << "the editor stays on its cell";
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_NE(messages->shown[0].text.find(std::string("［") + typed + "］"), std::string::npos);
            EXPECT_EQ(messages->shown[0].title, "错误");
            EXPECT_TRUE(EditorDirty) << "the editor keeps the text to be corrected";
            EXPECT_EQ(Row(3).Cells[日期], date);
            EXPECT_EQ(UndoCount, undoCount);
            EXPECT_EQ(UndoOperationList[static_cast<std::size_t>(UndoCount)], lastStep);
            EXPECT_EQ(ChangedFlag, changed);
        }
    }
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 3), before);

    // A new entry whose date cell is left empty gets today, as before.
    PageEntries.emplace_back();
    const int row = EntryCount();
    PageEntries[static_cast<std::size_t>(row)].Cells[日期] = "2024-01-01";
    messages->shown.clear();
    Commit(日期, row, "");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Row(row).Cells[日期], "2024-01-13");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, Row(row).ID).at("日期").StoredText(), "2024-01-13 00:00:00");
}

// A text the cell holds already, typed over it or left as it opened: the
// commit stamps nothing, stores nothing and leaves no step to undo.
TEST_F(CellCommitTest, UnchangedTextWritesNothingAndIsNoStep)
{
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 4);
    const EntryRecord entry = Row(4);
    ASSERT_EQ(entry.Cells[客户], "2");
    for (const auto& [column, text] : {std::pair{收入, entry.Cells[收入]}, std::pair{摘要, entry.Cells[摘要]},
                                       std::pair{客户, std::string("李四商行")}, std::pair{客户, std::string("1002_李四商行")}}) {
        SCOPED_TRACE(text);
        Commit(column, 4, text);
        EXPECT_FALSE(EditorDirty);
        EXPECT_TRUE(messages->shown.empty());
    }
    EXPECT_EQ(UndoCount, 0);
    EXPECT_FALSE(ChangedFlag);
    EXPECT_EQ(Row(4).操作员, entry.操作员);
    EXPECT_EQ(Row(4).修改时间, entry.修改时间);
    EXPECT_EQ(Row(4).Cells, entry.Cells);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4), before);
}

TEST_F(CellCommitTest, GatesLeaveEverythingAlone)
{
    // Nothing typed: no commit at all.
    port.Type(收入, 2, "77");
    EditorDirty = false;
    保存帐条();
    EXPECT_EQ(UndoCount, 0);

    // No cell under edit: the dirty mark goes, nothing else happens.
    port.editorTag.clear();
    EditorDirty = true;
    保存帐条();
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(UndoCount, 0);

    // Modification locked (switched off after the text was typed) and the
    // entry not editable: nothing is written, the text is shown and given
    // up, and a step begun with the commit stops.
    port.allowModification = false;
    PageEntries[2].EditableFlag = FlagFalse;
    messages->shown.clear();
    Commit(收入, 2, "77");
    EXPECT_FALSE(EditorDirty);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, std::string(TypedBeforeLockText) + "\r\n\r\n" + UnplacedTypedTextNote + "77");
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(Row(2).Cells[收入], "");
    EXPECT_TRUE(ReadBookRow(Fixture::DailyCategory, 2).at("收入").IsNull());
    port.Type(收入, 2, "78");
    EditorDirty = true;
    EXPECT_FALSE(OpenCellCommitted());
    EXPECT_FALSE(EditorDirty);
    EXPECT_NE(messages->shown.back().text.find(std::string(UnplacedTypedTextNote) + "78"), std::string::npos);

    // ... but an editable entry takes it.
    PageEntries[2].EditableFlag = FlagTrue;
    Commit(收入, 2, "77");
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 2).at("收入").ToCurrency(), MoneyOf("77"));
}

TEST_F(CellCommitTest, VoidedEntryChangesNoTotalButItsFormula)
{
    ASSERT_EQ(Row(3).状态, EntryStatus::Voided);
    const Currency total = ColumnAttributes[收入].Total;
    const Currency balance = Row(3).Balance;
    Commit(收入, 3, "80");
    EXPECT_EQ(ColumnAttributes[收入].Total, total);
    EXPECT_EQ(Row(3).Balance, balance);
    EXPECT_EQ(Row(3).Cells[差额], "80");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 3).at("差额").ToCurrency(), MoneyOf("80"));
    ExpectDerivedNumbersConsistent();
}

TEST_F(CellCommitTest, CustomerAndGoodsNamesBecomeRowIds)
{
    // A customer whose name would break a statement built as text.
    TheBookDatabase().Execute("insert into 客户 (名称, 编号, 类别ID) values (?, ?, ?)",
                              {FieldValue("O'Neil_&'x"), FieldValue(3001), FieldValue(1)});
    struct Case { int column; const char* typed; int id; };
    const Case cases[] = {
        {客户, "  张三公司  ", 1},
        {客户, "李四商行", 2},
        {客户, "9001_不管什么名字", 4},  // by number, kept for every category
        {客户, "01001_", 1},             // the number part is read as a number
        {客户, "0_李四商行", 2},         // or by the name after the first "_"
        {客户, "3001_O'Neil_&'x", 5},
        {客户, "O'Neil_&'x", 5},         // or by the whole name
        {物品, "食用油", 3},
        {物品, "03_", 3},
    };
    const Currency incomeTotal = ColumnAttributes[收入].Total;
    const std::string summary = Row(2).Cells[摘要];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Commit(c.column, 2, c.typed);
        EXPECT_FALSE(EditorDirty);
        EXPECT_EQ(Row(2).Cells[c.column], std::to_string(c.id));
        const BookRow stored = ReadBookRow(Fixture::DailyCategory, 2);
        EXPECT_EQ(stored.at(c.column == 客户 ? "客户" : "物品").ToInteger(), c.id);
        EXPECT_EQ(stored.at("修改时间").StoredText(), "2024-01-13 12:00:00");
        EXPECT_EQ(stored.at("摘要").ToText(), summary);
    }
    EXPECT_EQ(ColumnAttributes[收入].Total, incomeTotal);
    EXPECT_TRUE(ChangedFlag);
}

TEST_F(CellCommitTest, UnknownNameIsRefusedAndTheEditorStaysDirty)
{
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 2);
    // 王五 and goods 面粉 (编号 2) are of another category only.
    for (const char* typed : {"没有这个人", "'; drop table 客户; --", "", "王五", "2001_王五"}) {
        SCOPED_TRACE(typed);
        port.Type(客户, 2, typed);
        EditorDirty = true;
        EXPECT_FALSE(保存帐条()) << "the editor stays on its cell";
        EXPECT_TRUE(EditorDirty);
        ASSERT_FALSE(messages->shown.empty());
        EXPECT_EQ(messages->shown.back().text, "在【日常收支】类别中，\r\n不存在你需要的用户！！！");
        EXPECT_EQ(messages->shown.back().title, "错误");
        EXPECT_EQ(messages->shown.back().icon, MessageIcon::Error);
    }
    for (const char* typed : {"没有这个东西", "面粉", "2_"}) {
        Commit(物品, 2, typed);
        EXPECT_EQ(messages->shown.back().text, "在【日常收支】类别中，\r\n不存在你需要的物品！！！") << typed;
    }
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 2), before);
    EXPECT_EQ(UndoCount, 0) << "a name that is not stored is no step to undo";
    EXPECT_EQ(port.rowRedraws, 0);
    EXPECT_EQ(RowCount(Fixture::DailyCategory), 9);
}

TEST_F(CellCommitTest, EntryWithoutARowGetsOneAtItsFirstCommit)
{
    PageEntries.emplace_back();
    const int row = EntryCount();
    PageEntries[static_cast<std::size_t>(row)].Cells[摘要] = "新的";
    Commit(收入, row, "12.25");
    const int id = Row(row).ID;
    ASSERT_GT(id, 9);
    const BookRow stored = ReadBookRow(Fixture::DailyCategory, id);
    EXPECT_EQ(stored.at("收入").ToCurrency(), MoneyOf("12.25"));
    EXPECT_EQ(stored.at("摘要").ToText(), "新的");
    EXPECT_EQ(stored.at("状态").ToInteger(), 0);

    // Through a customer cell a new row gets the status, the stamp and the reference only.
    PageEntries.emplace_back();
    PageEntries.back().Cells[摘要] = "不写";
    Commit(客户, row + 1, "李四商行");
    const BookRow reference = ReadBookRow(Fixture::DailyCategory, Row(row + 1).ID);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference.at("客户").ToInteger(), 2);
    EXPECT_TRUE(reference.at("摘要").IsNull());
    EXPECT_EQ(reference.at("操作员").ToInteger(), Fixture::President);
}

// Another computer holds the book for writing beyond the busy timeout: the
// user is told in plain words (no error report), nothing is stored, and the
// typed text stays in the editor, uncommitted, so the commit can be tried again.
TEST_F(CellCommitTest, AWriteWhileTheBookIsBusyIsToldAndKeepsTheTypedText)
{
    UnprotectEntries();
    const std::vector<EntryRecord> pageBefore(PageEntries.begin(), PageEntries.end());
    const Currency incomeBefore = ColumnAttributes[收入].Total;
    const BookRow bookBefore = ReadBookRow(Fixture::DailyCategory, 4);
    {
        LockedBook lock(book.path());
        for (const auto& [column, row, text] : {std::tuple{收入, 4, "3500"}, std::tuple{客户, 5, "李四商行"}}) {
            port.Type(column, row, text);
            EditorDirty = true;
            EXPECT_FALSE(保存帐条()) << text;
            EXPECT_TRUE(EditorDirty) << text;
            EXPECT_EQ(port.CellEditorText(), text);
        }
    }
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(messages->ShownTexts(), (std::vector<std::string>{BookBusyText, BookBusyText}));
    EXPECT_EQ(UndoCount, 0);

    EXPECT_EQ(Row(4).Cells[收入], "3000");
    EXPECT_EQ(Row(4).Cells[差额], pageBefore[4].Cells[差额]);
    EXPECT_EQ(Row(5).Cells[客户], pageBefore[5].Cells[客户]);
    EXPECT_EQ(ColumnAttributes[收入].Total, incomeBefore);
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(Row(r).Balance, pageBefore[static_cast<std::size_t>(r)].Balance) << "row " << r;
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4), bookBefore);
    EXPECT_EQ(UndoCount, 0) << "a write that failed is no step to undo";

    // Once the lock is gone the same edit goes through.
    Commit(收入, 4, "3500");
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("3500"));
    EXPECT_EQ(UndoCount, 1);
    ExpectDerivedNumbersConsistent();
}

// The editor opened over the entry's text; another computer changed it and
// the page took that in, but the editor went on from the text it opened
// with. What is typed there is not stored over the other change: the user
// is told, and only once the editor stands over the new text does it go in.
TEST_F(CellCommitTest, TypedTextIsStoredOnlyOverTheCellItStartedFrom)
{
    const std::string opened = Row(2).Cells[摘要];
    TheBookDatabase().Execute("update 1 set 摘要=? where ID=?", {FieldValue("B改"), FieldValue(Row(2).ID)});
    PageEntries[2].Cells[摘要] = "B改";
    port.editorStartCell = opened;
    Commit(摘要, 2, opened + "已付");
    EXPECT_TRUE(EditorDirty);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, Row(2).ID).at("摘要").ToText(), "B改");
    EXPECT_EQ(Row(2).Cells[摘要], "B改");
    // The editor covers the other computer's change: the message names it.
    EXPECT_EQ(messages->ShownTexts(),
              std::vector<std::string>{std::string(ChangedElsewhereText) + "\r\n\r\n" + StoredElsewhereNote + "B改"});
    EXPECT_EQ(port.refreshedUnderEditor, std::vector<int>{2});

    port.editorStartCell = "B改";
    Commit(摘要, 2, opened + "已付");
    EXPECT_FALSE(EditorDirty);
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, Row(2).ID).at("摘要").ToText(), opened + "已付");
}

// A number cell takes amounts within ±999,999,999,999, as typed: one past
// them is refused by the cell's check with its warning, nothing written. The
// whole entry written (not through a cell) meets the same check at the door
// of the book: refused and told by name, never an error report.
TEST_F(CellCommitTest, AmountsAtBothEndsOfTheMoneyRangeAreStoredAndBeyondThemRefused)
{
    UnprotectEntries();
    // 差额 = 收入 - 支出 stays within the range with 收入 empty.
    Commit(收入, 4, "");
    struct Case { const char* typed; bool committed; };
    const Case cases[] = {
        {"999999999999", true},
        {"-999999999999", true},
        {"999999999999.0001", false},
        {"922337203685477.5807", false},
        {"-922337203685477.5808", false},
        {"922337203685477.5808", false},
        {"-922337203685477.5809", false},
        {"99999999999999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClearRecordedErrorReports();
        messages->shown.clear();
        const BookRow before = ReadBookRow(Fixture::DailyCategory, 4);
        Commit(支出, 4, c.typed);
        EXPECT_TRUE(RecordedErrorReports().empty());
        if (c.committed) {
            EXPECT_TRUE(messages->shown.empty());
            EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("支出").ToCurrency(), MoneyOf(c.typed));
            continue;
        }
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_NE(messages->shown[0].text.find("超出了数字的范围"), std::string::npos) << messages->shown[0].text;
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4), before);
        EditorDirty = false; // the refused text left in the editor

        // The amount written as the whole entry.
        messages->shown.clear();
        const EntryRecord shown = PageEntries[4];
        PageEntries[4].Cells[支出] = c.typed;
        EXPECT_FALSE(直接保存帐目(4, shown, ColumnsOf({支出})));
        EXPECT_TRUE(RecordedErrorReports().empty());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_NE(messages->shown[0].text.find("［支出］：“" + std::string(c.typed).substr(0, 20)), std::string::npos)
            << messages->shown[0].text;
        EXPECT_NE(messages->shown[0].text.find("超出了数字的范围"), std::string::npos);
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4), before);
    }
}

} // namespace
