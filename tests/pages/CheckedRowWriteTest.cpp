// Writes against another computer's changes of the same rows: a write stores
// only what this page changed, and only while the book's row still holds what
// the page showed; otherwise the user is told and the page takes the book's
// row. "Another computer" is a second connection to the same book file.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/ErrorReport.h"
#include "pages/CellCommit.h"
#include "pages/ColumnMark.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/ReferenceNotFound.h"
#include "pages/RowCheck.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"
#include "pages/UndoHistory.h"
#include "pages/UndoRedo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace DailyColumn;

class CheckedRowWriteTest : public EditablePageTest {
protected:
    void SetUp() override
    {
        EditablePageTest::SetUp();
        other.Open(book.path(), FixtureBook::password());
        port.allowModification = true;
    }
    void TearDown() override
    {
        other.Close();
        EditablePageTest::TearDown();
    }
    // Another computer changes a row, stamped in the same second as ours.
    void ChangeElsewhere(const std::string& assignments, SqlParams values, int id)
    {
        values.push_back(FieldValue::StoredDateTime("2024-01-13 12:00:00"));
        values.push_back(FieldValue(id));
        other.Execute("update [1] set " + assignments + ", 修改时间=? where ID=?", values);
    }
    // Types into a cell and commits, leaving the editor as a click elsewhere would.
    bool TypeAndCommit(int column, int row, const std::string& text)
    {
        port.Type(column, row, text);
        EditorDirty = true;
        return 保存帐条();
    }
    std::vector<std::string> Shown() { return messages->ShownTexts(); }
    BookDatabase other;
};

TEST_F(CheckedRowWriteTest, DifferentCellsOfOneEntryBothReachTheBook)
{
    UnprotectEntries();
    ChangeElsewhere("摘要=?", {FieldValue("对方改的")}, 4);
    EXPECT_TRUE(TypeAndCommit(支出, 4, "50"));
    const BookRow row = ReadBookRow(Fixture::DailyCategory, 4);
    EXPECT_EQ(row.at("摘要").ToText(), "对方改的");
    EXPECT_EQ(row.at("支出").ToCurrency(), MoneyOf("50"));
    EXPECT_EQ(row.at("差额").ToCurrency(), MoneyOf("2950")); // the formula column changed with it
    EXPECT_TRUE(Shown().empty());

    // The sync brings the other cell onto this page, though both writes fell
    // in the same second.
    SyncTickCount = 4;
    port.scrollValue = 0; // every row of the page is visible
    const int stripRedraws = port.columnRedraws;
    EXPECT_EQ(SyncTick(), SyncOutcome::Refreshed);
    EXPECT_EQ(port.columnRedraws, stripRedraws + 1);
    EXPECT_EQ(PageEntries[4].Cells[摘要], "对方改的");
    EXPECT_EQ(PageEntries[4].Cells[支出], "50");
    ExpectDerivedNumbersConsistent();
}

TEST_F(CheckedRowWriteTest, SameCellChangedElsewhereIsToldAndNothingIsWritten)
{
    UnprotectEntries();
    const Currency total = ColumnAttributes[收入].Total;
    const int steps = UndoCount;
    ChangeElsewhere("收入=?", {FieldValue(MoneyOf("7000"))}, 4);
    EXPECT_FALSE(TypeAndCommit(收入, 4, "8000"));
    EXPECT_EQ(UndoCount, steps); // undoing it would put back what the other computer replaced

    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(ChangedElsewhereText) + "\r\n\r\n" +
                                                StoredElsewhereNote + "7000"});
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("7000"));
    EXPECT_EQ(PageEntries[4].Cells[收入], "7000");
    EXPECT_EQ(ColumnAttributes[收入].Total, total + MoneyOf("4000"));
    ExpectDerivedNumbersConsistent();
    // The typed text is offered again: the editor keeps it, uncommitted.
    EXPECT_TRUE(EditorDirty);
    EXPECT_EQ(port.editorText, "8000");
    EXPECT_EQ(port.editorTag, FormatCellAddress({收入, 4}));

    // Committed again, now over what the page shows, it is stored.
    EXPECT_TRUE(保存帐条());
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 4).at("收入").ToCurrency(), MoneyOf("8000"));
}

TEST_F(CheckedRowWriteTest, EntryDeletedElsewhereIsNeverBroughtBack)
{
    const int next = PageEntries[5].ID;
    const int status = PageEntries[4].状态;
    other.Execute("update [1] set 状态=状态+200 where ID=4");
    EXPECT_TRUE(TypeAndCommit(收入, 4, "8000"));

    // The typed text has no entry left to go on: the message shows it.
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(DeletedElsewhereText) + "\r\n\r\n" +
                                                UnplacedTypedTextNote + "8000"});
    const BookRow row = ReadBookRow(Fixture::DailyCategory, 4);
    EXPECT_EQ(row.at("状态").ToInteger(), status + 200);
    EXPECT_EQ(row.at("收入").ToCurrency(), MoneyOf("3000"));
    ASSERT_EQ(EntryCount(), 6);
    EXPECT_EQ(PageEntries[4].ID, next);
    EXPECT_FALSE(EditorDirty);
    EXPECT_TRUE(port.editorTag.empty());
    ExpectDerivedNumbersConsistent();
}

TEST_F(CheckedRowWriteTest, EveryWritePathOfThePageIsChecked)
{
    struct Case {
        const char* name;
        std::function<void()> ours;   // done here before the other computer acts
        const char* elsewhere;        // the other computer's change of the entry
        std::function<void()> act;    // then done here
    };
    const std::vector<Case> cases{
        {"customer cell", [] {}, "update [1] set 状态=1 where ID=5", [&] { TypeAndCommit(客户, 5, "李四商行"); }},
        {"status mark", [] {}, "update [1] set 状态=1 where ID=5", [] { ClickStatusMark(5, true); }},
        {"undo of a change", [&] { TypeAndCommit(收入, 5, "1"); }, "update [1] set 收入=70000000 where ID=5",
         [] { 撤消操作(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.Execute("update [1] set 状态=0, 收入=0 where ID=5");
        Reload();
        c.ours();
        messages->shown.clear();
        other.Execute(c.elsewhere);
        const BookRow held = ReadBookRow(Fixture::DailyCategory, 5);
        c.act();
        EXPECT_EQ(Shown(), std::vector<std::string>{ChangedElsewhereText});
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5), held);
        EXPECT_EQ(PageEntries[5].状态, held.at("状态").ToInteger());
        EXPECT_EQ(PageEntries[5].Cells[收入], held.at("收入").ToText());
        ExpectDerivedNumbersConsistent();
        EditorDirty = false;
    }
}

TEST_F(CheckedRowWriteTest, ComparisonReadsCellsAsTheBookStoresThem)
{
    UnprotectEntries();
    struct Case {
        const char* type;
        const char* a;
        const char* b;
        bool same;
    };
    const std::string longText(210, 'x');
    const std::string cutText(200, 'x');
    const std::vector<Case> cases{
        {"数字", "12.5", "12.50", true},
        {"数字", "", "0", true},
        {"数字", "12.5", "12.4", false},
        {"客户", "", "0", true},
        {"客户", "3", "4", false},
        {"日期", "2024-01-05", "2024/1/5", true},
        {"日期", "2024-01-05", "2024-01-06", false},
        {"文本", "", " ", true},
        {"文本", longText.c_str(), cutText.c_str(), true},
        {"文本", "Abc", "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.a + " / " + c.b);
        EXPECT_EQ(SameStoredValue(c.type, c.a, c.b), c.same);
    }

    // A letter-case change elsewhere is a change; a text the page holds longer
    // than the field is none.
    other.Execute("update [1] set 摘要='fixture' where ID=5");
    Reload();
    ChangeElsewhere("摘要=?", {FieldValue("FIXTURE")}, 5);
    EXPECT_FALSE(TypeAndCommit(摘要, 5, "mine"));
    EXPECT_EQ(PageEntries[5].Cells[摘要], "FIXTURE");
    EditorDirty = false;
    messages->shown.clear();

    EXPECT_TRUE(TypeAndCommit(摘要, 6, longText));
    EXPECT_TRUE(TypeAndCommit(支出, 6, "1"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 6).at("摘要").ToText(), std::string(200, 'x'));
}

// The book's text field against the page's cell, as a write of moved
// contents checks the row: an empty cell stands for a field holding nothing,
// an empty text or one blank; any other cell only for that exact text.
TEST_F(CheckedRowWriteTest, ATextFieldHoldsTheCellShownOnlyInTheStoredForm)
{
    struct Case {
        FieldValue stored;
        const char* cell;
        bool holds;
    };
    const std::vector<Case> cases{
        {FieldValue(), "", true},       {FieldValue(""), "", true},        {FieldValue(" "), "", true},
        {FieldValue(" "), " ", true},   {FieldValue(""), " ", true},       {FieldValue("abc"), "abc", true},
        {FieldValue("abc"), "ABC", false}, {FieldValue("abc "), "abc", false}, {FieldValue("abc"), "", false},
        {FieldValue(), "abc", false},   {FieldValue("  "), "", false},     {FieldValue("日常"), "日常", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.ToText() + (c.stored.IsNull() ? "(null)" : "") + " / " + c.cell);
        other.Execute("update [1] set 摘要=? where ID=5", {c.stored});
        EntryRecord shown = PageEntries[5];
        shown.Cells[摘要] = c.cell;
        EXPECT_EQ(RowWriter().HoldsShown(shown), c.holds);
    }
}

// Another computer renames 摘要 (raising the book's count of column changes
// with it, as the category manager does). Every write of the page through its
// old columns is then refused before a statement naming them is prepared: the
// user is told, no error report, nothing is written, and the page reads its
// columns and entries again, after which the same write goes through.
TEST_F(CheckedRowWriteTest, WritesThroughColumnsChangedElsewhereAreRefusedAndThePageReadsThemAgain)
{
    UnprotectEntries();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string told = ColumnsChangedElsewhereText;
    };
    const std::vector<Case> cases{
        // Its column was renamed: the typed text has no place left, the message shows it.
        {"a text commit", [&] { TypeAndCommit(摘要, 5, "改了"); },
         std::string(ColumnsChangedElsewhereText) + "\r\n\r\n" + UnplacedTypedTextNote + "改了"},
        {"a customer commit", [&] { TypeAndCommit(客户, 5, "李四商行"); }},
        {"a status mark", [] { ClickStatusMark(5, true); }},
        {"a new entry", [] { 新增一条帐目(); }},
        {"a delete's status shift", [] {
             try {
                 ShiftEntryStatus({&PageEntries[5]}, EntryStatus::DeletedOffset);
             } catch (const RowWriteRefused& refusal) {
                 TakeBookRowAfterRefusal(refusal);
             }
         }},
    };
    const char* names[] = {"摘要", "说明"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* from = names[0];
        const char* to = names[1];
        other.RenameField("1", from, to);
        other.Execute("update 类别属性 set 栏目名=? where 类别ID=1 and 栏目名=?", {FieldValue(to), FieldValue(from)});
        other.Execute("delete from 配置 where 名称=?", {FieldValue(ColumnMarkKey(1))});
        other.Execute("insert into 配置 (名称,内容) values (?,?)",
                      {FieldValue(ColumnMarkKey(1)), FieldValue(std::to_string(PageColumnMark + 1))});
        // This test's own reads of the book see the renamed field.
        TheBookDatabase().ForgetPreparedStatements();
        const std::vector<int> ids = LiveBookIds(Fixture::DailyCategory);
        const BookRow held = ReadBookRow(Fixture::DailyCategory, 5);
        messages->shown.clear();
        ClearRecordedErrorReports();

        c.act();
        EXPECT_EQ(Shown(), std::vector<std::string>{c.told});
        EXPECT_TRUE(RecordedErrorReports().empty());
        EXPECT_EQ(LiveBookIds(Fixture::DailyCategory), ids);
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5), held);
        EXPECT_EQ(ColumnAttributes[摘要].栏目名, to);
        EXPECT_EQ(PageColumnMark, ReadColumnMark(1));
        EXPECT_EQ(EntryCount(), static_cast<int>(ids.size()));
        ExpectDerivedNumbersConsistent();

        // The page is current again: the same write goes through.
        EditorDirty = false;
        messages->shown.clear();
        c.act();
        EXPECT_TRUE(Shown().empty());
        EXPECT_TRUE(RecordedErrorReports().empty());
        EXPECT_TRUE(ReadBookRow(Fixture::DailyCategory, 5) != held || LiveBookIds(Fixture::DailyCategory) != ids);
        EditorDirty = false;
        std::swap(names[0], names[1]);
    }
}

} // namespace

namespace {

using namespace DailyColumn;

// A write stores a customer or goods row ID anew only while the book has that
// row, looked at inside the write's own transaction: nothing is stored when
// another computer deleted it. A reference the entry held already is no
// obstacle to a change of its other cells.
TEST_F(CheckedRowWriteTest, ACustomerOrGoodsDeletedElsewhereIsNotStoredAnew)
{
    UnprotectEntries();
    other.Execute("delete from 客户 where ID=3");
    other.Execute("delete from 物品 where ID=2");
    struct Case {
        const char* name;
        int column;
        const char* cell;
        bool wholeRow;
    };
    const Case cases[] = {
        {"a customer, the whole row", 客户, "3", true},
        {"a customer, its field", 客户, "3", false},
        {"goods, the whole row", 物品, "2", true},
        {"goods, their field", 物品, "2", false},
    };
    const int id = PageEntries[4].ID;
    const BookRow before = ReadBookRow(Fixture::DailyCategory, id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryRecord shown = PageEntries[4];
        EntryRecord entry = shown;
        entry.Cells[c.column] = c.cell;
        if (c.wholeRow)
            EXPECT_THROW(WriteWholeEntry(entry, shown, ColumnsOf({c.column})), ReferenceRowMissing);
        else
            EXPECT_THROW(WriteEntryFields(entry, {{ColumnAttributes[c.column].栏目名, FieldValue(std::stoi(c.cell))}}, shown),
                         ReferenceRowMissing);
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id), before);
    }

    // The entry names the deleted customer already: its amount still changes.
    other.Execute("update [1] set 客户=3 where ID=?", {FieldValue(id)});
    PageEntries[4].Cells[客户] = "3";
    const EntryRecord shown = PageEntries[4];
    PageEntries[4].Cells[收入] = "4321";
    WriteWholeEntry(PageEntries[4], shown, ColumnsOf({收入}));
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, id).at("收入").ToCurrency(), MoneyOf("4321"));
}

} // namespace
