// Two computers on one book while the category's columns change. The column
// changes are made by this test's own process through the functions the
// category manager calls; the peers A and B are processes of their own (see
// SyncPeer.h), and the test reads the book after each step.
#include "TwoPeersFixture.h"

#include "categories/ColumnStore.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/ColumnRebuild.h"
#include "core/storage/JetTypes.h"
#include "core/storage/Recordset.h"
#include "core/storage/TableDef.h"
#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int Daily = 1;
// The column a text column added last gets on the daily page.
constexpr int AddedColumn = 12;

int ColumnId(const std::string& name)
{
    for (const ColumnRow& row : ReadColumnRows(Daily))
        if (row.name == name)
            return row.id;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

ColumnRow TextColumn(const std::string& name)
{
    ColumnRow column;
    column.name = name;
    column.width = 20;
    column.print = true;
    column.type = "文本";
    return column;
}

void AddTextColumn(const std::string& name) { AddColumn(Daily, TextColumn(name), "TEXT(200)"); }

void RenameColumn(const std::string& name, const std::string& newName)
{
    ColumnEdit edit;
    edit.name = newName;
    SaveColumn(Daily, ColumnId(name), edit);
}

void RetypeColumn(const std::string& name, const std::string& type)
{
    ColumnEdit edit;
    edit.type = type;
    SaveColumn(Daily, ColumnId(name), edit);
}

// Another program rebuilds the entry table with the two fields in each
// other's places, each value kept under its name.
void SwapFields(const char* first, const char* second)
{
    const TableDef table = TheBookDatabase().GetTableDef("1");
    TableDef swapped = table;
    const auto field = [&swapped](const char* name) {
        return std::find_if(swapped.fields.begin(), swapped.fields.end(),
                            [name](const FieldDef& f) { return SameName(f.name, name); });
    };
    std::iter_swap(field(first), field(second));
    RebuildTable(TheBookDatabase(), table, swapped);
}

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

class SyncPeersColumnsTest : public TwoPeersTest {
protected:
    static std::vector<std::string> DailyRows() { return BookRows("1"); }
    // The live entries whose field holds the text, as "ID:摘要" joined by ",".
    static std::string EntriesHolding(const std::string& field, const std::string& text)
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select ID, 摘要 from 1 where [" + field + "]=? and 状态<200 order by ID",
                                                       {FieldValue(text)});
        std::string found;
        for (; !rs.Eof(); rs.MoveNext())
            found += (found.empty() ? "" : ",") + rs.Text("ID") + ":" + rs.Text("摘要");
        return found;
    }
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }

};

// A adds 附注 and writes 丙注 on 丙 (the third entry); B, whose page was read before,
// moves entries through the rows. B is refused and nothing is written; B's
// page then has the column, and the same step carries 丙注 along with 丙.
TEST_F(SyncPeersColumnsTest, AColumnAddedElsewhereStaysWithItsEntryWhenEntriesMove)
{
    struct Case {
        const char* name;
        std::vector<std::string> before; // B's steps before the column is added
        std::vector<std::string> moves;  // B's steps after it
        bool again;                      // the same steps succeed once B's page has the column
    };
    const std::vector<Case> cases = {
        {"an insert at row 1", {}, {"open " + Cell(Summary, 1), "menu 帐目插入"}, true},
        {"乙 moved below 丙", {}, {"select 2", "menu 帐目下移"}, true},
        {"a reload, then an insert", {}, {"load", "open " + Cell(Summary, 1), "menu 帐目插入"}, true},
        // The reload after the refusal empties B's history: no second undo.
        {"an undo of B's own earlier move", {"select 2", "menu 帐目下移"}, {"menu 工具恢复"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        for (const std::string& step : c.before)
            (*b)(step);
        AddTextColumn("附注");
        EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded)); // A's page takes the new column
        (*a)("type " + Cell(AddedColumn, 3) + " 丙注");
        EXPECT_EQ((*a)("commit"), "done");
        // 丙 as A's page shows it after the column came in: "ID|状态|摘要|...".
        const std::string third = (*a)("row 3");
        const std::string idOfThird = third.substr(0, third.find('|'));
        const std::string afterStatus = third.substr(third.find('|', idOfThird.size() + 1) + 1);
        const std::string summaryOfThird = afterStatus.substr(0, afterStatus.find('|'));
        EXPECT_EQ(EntriesHolding("附注", "丙注"), idOfThird + ":" + summaryOfThird);
        const std::vector<std::string> afterA = DailyRows();

        for (const std::string& step : c.moves)
            (*b)(step);
        EXPECT_EQ((*b)("told"), "columns changed elsewhere");
        EXPECT_EQ(DailyRows(), afterA);
        EXPECT_EQ((*b)("cell " + Cell(AddedColumn, 3)), "丙注");
        EXPECT_EQ((*b)("check"), "ok");
        if (c.again) {
            for (const std::string& step : c.moves)
                (*b)(step);
            EXPECT_EQ((*b)("told"), "nothing");
            EXPECT_NE(DailyRows(), afterA);
            const std::string holding = EntriesHolding("附注", "丙注");
            EXPECT_EQ(holding.substr(holding.find(':') + 1), summaryOfThird) << holding;
        }
        EndPeers();
        TheBookDatabase().Execute("DELETE FROM 类别属性 WHERE 类别ID=1 AND 栏目名='附注'");
        TheBookDatabase().DropField("1", "附注");
    }
}

// A program that keeps no count of column changes adds a column: B's page
// does not name the new field, so its shifts would leave the field's values
// in their rows. They are refused until B has read the columns again.
TEST_F(SyncPeersColumnsTest, AFieldThePageDoesNotNameIsNeverLeftBehindByAShift)
{
    StartPeers();
    ColumnRow column = TextColumn("附注");
    column.position = static_cast<int>(ReadColumnRows(Daily).size()) + 1;
    InsertColumnRow(Daily, column);
    TheBookDatabase().AddField("1", FieldDef{"附注", *ParseJetType("TEXT(200)")});
    TheBookDatabase().Execute("UPDATE 1 SET 附注='丙注' WHERE ID=13");
    const std::vector<std::string> before = DailyRows();

    (*b)("open " + Cell(Summary, 1));
    (*b)("menu 帐目插入");
    EXPECT_EQ((*b)("told"), "columns changed elsewhere");
    EXPECT_EQ(DailyRows(), before);
    (*b)("open " + Cell(Summary, 1));
    (*b)("menu 帐目插入");
    EXPECT_EQ((*b)("told"), "nothing");
    EXPECT_EQ(EntriesHolding("附注", "丙注"), "14:第13条");
}

// A retypes 备注 from 文本 to 数字; B, with its old columns, commits "7":
// refused, the book keeps no 0.0007, and the text is offered again in 备注,
// where it is then stored as the number 7.
TEST_F(SyncPeersColumnsTest, AColumnRetypedElsewhereTakesNoValueThroughItsOldType)
{
    AddTextColumn("备注");
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "a commit in the grid" : "a save in the entry editor");
        StartPeers();
        RetypeColumn("备注", "数字");
        if (grid) {
            (*b)("type " + Cell(AddedColumn, 3) + " 7");
            EXPECT_EQ((*b)("commit"), "kept");
        } else {
            EXPECT_EQ((*b)("formsave " + Cell(AddedColumn, 3) + " 7"), "replaced");
        }
        EXPECT_EQ((*b)("told"), "columns changed elsewhere");
        EXPECT_EQ(Stored(13, "备注"), "");
        if (grid) {
            const std::string editor = (*b)("editor");
            EXPECT_EQ(editor.substr(editor.find('|')), "|typed|7");
            EXPECT_EQ((*b)("commit"), "done");
            EXPECT_EQ(Stored(13, "备注"), "7");
        }
        EndPeers();
        RetypeColumn("备注", "文本");
        TheBookDatabase().Execute("UPDATE 1 SET 备注=NULL");
    }
}

// A renames or deletes a column; whatever B then writes through its old
// columns is refused with the message (no error report), nothing is
// written, and B, with the columns read again, is not stuck: its next
// insert goes through.
TEST_F(SyncPeersColumnsTest, AColumnRenamedOrDeletedElsewhereRefusesTheWriteAndLeavesNoOneStuck)
{
    struct Change {
        const char* name;
        int column;       // the column B writes
        const char* gone; // the name B's columns no longer have
        std::function<void()> make, undo;
    };
    const std::vector<Change> changes = {
        {"摘要 renamed 说明", Summary, "摘要", [] { RenameColumn("摘要", "说明"); }, [] { RenameColumn("说明", "摘要"); }},
        {"备注 deleted", AddedColumn, "备注", [] { DeleteColumn(Daily, ColumnId("备注")); }, [] { AddTextColumn("备注"); }},
    };
    using Steps = std::vector<std::string>;
    const std::vector<std::pair<const char*, std::function<Steps(int)>>> writes = {
        {"a commit", [](int column) { return Steps{"type " + Cell(column, 2) + " 5", "commit"}; }},
        {"an entry editor save", [](int column) { return Steps{"formsave " + Cell(column, 2) + " 5"}; }},
        {"an insert", [](int) { return Steps{"open " + Cell(Summary, 1), "menu 帐目插入"}; }},
    };
    AddTextColumn("备注");
    for (const Change& change : changes) {
        for (const auto& [writeName, steps] : writes) {
            SCOPED_TRACE(std::string(change.name) + ", then " + writeName + " on B");
            StartPeers();
            change.make();
            const std::vector<std::string> afterA = DailyRows();
            for (const std::string& step : steps(change.column))
                (*b)(step);
            // A typed text whose column is gone has no place left: the message shows it.
            const bool typed = std::string(writeName) == "a commit";
            EXPECT_EQ((*b)("told"), typed ? "columns changed elsewhere, typed text shown: 5" : "columns changed elsewhere");
            EXPECT_EQ(DailyRows(), afterA);
            EXPECT_EQ(("," + (*b)("columns") + ",").find(std::string(",") + change.gone + ","), std::string::npos);
            EXPECT_EQ((*b)("check"), "ok");
            (*b)("open " + Cell(Summary, 1));
            (*b)("menu 帐目插入");
            EXPECT_EQ((*b)("told"), "nothing");
            EXPECT_EQ((*b)("count"), "6");
            EndPeers();
            change.undo();
        }
    }
}

// B shows a page filtered on 摘要; A renames 摘要. B's next sync tick reads
// the columns and the page again, and says that the filter names a column
// the category no longer has instead of showing an empty page silently.
TEST_F(SyncPeersColumnsTest, AFilterNamingAColumnRenamedElsewhereSaysSo)
{
    StartPeers();
    EXPECT_EQ((*b)("filter 摘要：≈条"), "5");
    RenameColumn("摘要", "说明");
    EXPECT_EQ((*b)("tick"), Outcome(SyncOutcome::Reloaded));
    const std::string told = (*b)("told");
    EXPECT_EQ(told.rfind("这一页的筛选条件用到的【摘要】栏目", 0), 0u) << told;
    EXPECT_NE((*b)("columns").find("说明"), std::string::npos);
    EXPECT_EQ((*b)("check"), "ok");
}

// Another program moves 收入 and 支出 into each other's places in the entry
// table. A's sync tick, its statement kept from before, sees no change in
// the rows; A's page read again shows each value under its own column, and
// a copy of the row pasted stores them so.
TEST_F(SyncPeersColumnsTest, FieldsMovedElsewhereStayUnderTheirNames)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    TheBookDatabase().Execute("UPDATE 1 SET 支出=? WHERE ID=11", {FieldValue(Currency::fromInteger(7))});
    OpenPeers();
    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Unchanged));
    SwapFields("收入", "支出");

    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*a)("load"), "5");
    EXPECT_EQ((*a)("cell " + Cell(Income, 1)), "11");
    EXPECT_EQ((*a)("cell " + Cell(Spending, 1)), "7");
    EXPECT_EQ((*a)("cell " + Cell(Income, 2)), "12");
    (*a)("do paste 1");
    Recordset copies = TheBookDatabase().OpenRecordset("select 收入, 支出 from 1 where 摘要='第11条' and 状态<200");
    int count = 0;
    for (; !copies.Eof(); copies.MoveNext(), ++count)
        EXPECT_EQ(copies.Text("收入") + "|" + copies.Text("支出"), "11|7");
    EXPECT_EQ(count, 2);
    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*a)("check"), "ok");
}

// Another computer moves 支出 before 收入 among the category's columns; the
// entry table keeps its fields. A's page, read again, shows each value in
// its column's new place, and A's sync tick, on its statement kept from
// before, compares them there and sees no change.
TEST_F(SyncPeersColumnsTest, AColumnMovedElsewhereIsComparedInItsNewPlace)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    TheBookDatabase().Execute("UPDATE 1 SET 支出=? WHERE ID=11", {FieldValue(Currency::fromInteger(7))});
    OpenPeers();
    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Unchanged));
    MoveColumn(Daily, Spending, Income);

    (*a)("categorypage 日常收支");
    EXPECT_EQ((*a)("cell " + Cell(Income, 1)), "7");
    EXPECT_EQ((*a)("cell " + Cell(Spending, 1)), "11");
    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*a)("check"), "ok");
}

} // namespace
