// Two computers on one book (see SyncPeer.h), judged by identity: A types
// into 第14条's 摘要 (the cell editor or 帐目编辑); B then changes its 摘要,
// changes its 收入 and moves it up, or deletes it, with or without an
// identical copy of it (pasted: it keeps the stamps) on both pages; then A
// takes a step that commits what A typed. The commit is refused; the step stops, and the
// editor stands on the row ID that holds A's entry now (B's move carried it
// one row up) or is closed. What A types next lands in that entry or
// nowhere: every other row of the book, the copy among them, keeps what it
// held, and B's move stays. Each case prints a line of the table of paths.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

// The book's daily rows by row ID: 摘要, 收入 and 状态.
std::map<int, std::string> DailyRowsById()
{
    std::map<int, std::string> rows;
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 摘要, 收入, 状态 from 1 order by ID");
    for (; !rs.Eof(); rs.MoveNext())
        rows[std::stoi(rs.Text("ID"))] = rs.Text("摘要") + "|" + rs.Text("收入") + "|" + rs.Text("状态");
    return rows;
}

// The rows whose contents differ, as "<row ID>: <before> -> <after>".
std::string ChangedRows(const std::map<int, std::string>& before, const std::map<int, std::string>& after)
{
    std::string changed;
    for (const auto& [id, now] : after) {
        const auto was = before.find(id);
        if (was == before.end() || was->second != now)
            changed += (changed.empty() ? "" : "; ") + std::to_string(id) + ": " +
                       (was == before.end() ? "new" : was->second) + " -> " + now;
    }
    return changed.empty() ? "none" : changed;
}

struct ElsewhereStep {
    const char* name;
    std::vector<std::string> steps; // B's, on its page 11..15 (and the copy as row 6)
    int home;                       // the row ID that holds A's entry afterwards; 0: none
    // What B's steps leave in rows 13 and 14.
    const char* row13;
    const char* row14;
};

const std::vector<ElsewhereStep>& ElsewhereSteps()
{
    static const std::vector<ElsewhereStep> steps = {
        {"摘要 changed", {"do edit 3 4 别处"}, 14, "第13条|13|0", "别处|14|0"},
        // Up one row: the row IDs keep their places, the contents of 13 and 14 change places.
        {"changed and moved up", {"do edit 6 4 100", "do up 4"}, 13, "第14条|100|0", "第13条|13|0"},
        {"deleted", {"do delete 4"}, 0, "第13条|13|0", "第14条|14|200"},
    };
    return steps;
}

struct Path {
    const char* name;
    std::vector<std::string> history; // A's own steps before (a history to undo or redo)
    std::vector<std::string> step;
};

class SyncPeersIdentityTest : public TwoPeersTest {
protected:
    // One case: `open` brings A's editor onto 第14条 with 摘要 typed;
    // `where` answers the row ID A's editor stands on ("closed");
    // `typeOn` types into it once more and commits.
    void RunCase(const Path& path, const ElsewhereStep& elsewhere, bool copy, bool form)
    {
        SCOPED_TRACE(std::string(path.name) + ", " + elsewhere.name + (copy ? ", with a copy" : ""));
        StartPeers();
        int copyId = 0;
        if (copy) {
            // The copy of 第14条 (row ID 16), alike in every stored field.
            (*b)("do pasterows 4");
            const std::map<int, std::string> pasted = DailyRowsById();
            ASSERT_EQ(pasted.size(), 6u);
            ASSERT_EQ(pasted.rbegin()->second, "第14条|14|0");
            copyId = pasted.rbegin()->first;
            (*a)("load");
        }
        // A's page follows the book only where A's steps read it: no sync
        // tick takes B's change in before A's step meets it.
        (*a)("syncstop");
        for (const std::string& step : path.history)
            (*a)(step);
        if (form) {
            (*a)("open " + Cell(Summary, 4));
            ASSERT_EQ((*a)("entryeditor"), "open");
            (*a)("editorfield " + std::to_string(Summary) + " 改");
        } else {
            (*a)("type " + Cell(Summary, 4) + " 改");
        }
        ASSERT_EQ((*a)(form ? "editorid" : "editorentry"), "14");
        for (const std::string& step : elsewhere.steps)
            (*b)(step);
        const std::map<int, std::string> afterB = DailyRowsById();
        ASSERT_EQ(afterB.at(13), elsewhere.row13);
        ASSERT_EQ(afterB.at(14), elsewhere.row14);

        for (const std::string& step : path.step)
            (*a)(step);
        const std::string told = (*a)("told");
        const std::string now = (*a)(form ? "editorid" : "editorentry");
        const std::string home = std::to_string(elsewhere.home);
        EXPECT_TRUE(now == "closed" || now == home) << "the editor stands on row ID " << now << ", its entry on "
                                                    << home << "; told " << told;
        EXPECT_EQ((*a)("check"), "ok");
        // The step stopped at its refused commit: the book is as B left it.
        const std::string byStep = ChangedRows(afterB, DailyRowsById());
        EXPECT_EQ(byStep, "none");

        if (now != "closed") {
            if (form) {
                (*a)("editorfield " + std::to_string(Summary) + " 新摘要");
                (*a)("editorsave");
            } else {
                (*a)("append 新");
                (*a)("commit");
            }
        }
        const std::map<int, std::string> after = DailyRowsById();
        for (const auto& [id, row] : after) {
            const auto was = afterB.find(id);
            if (was == afterB.end()) {
                ADD_FAILURE() << "row ID " << id << " added: " << row;
            } else if (id == elsewhere.home && now == home) {
                EXPECT_EQ(row.substr(row.find('|')), was->second.substr(was->second.find('|')));
            } else {
                EXPECT_EQ(row, was->second) << "typed into row ID " << id;
            }
        }
        std::cout << "[ evidence ] " << (form ? "form " : "cell editor ") << path.name << " | 第14条 "
                  << elsewhere.name << (copy ? " | copy " + std::to_string(copyId) + " on the page" : std::string(" | no copy")) << " | told "
                  << told << " | editor on " << now << " (entry at " << (elsewhere.home ? home : "none")
                  << ") | typed next lands: " << ChangedRows(afterB, after) << std::endl;
        EndPeers();
    }
};

// A path that keeps an editor or the form across a step; each is a test of
// its own, so that no one test runs the whole table.
struct PathCase {
    Path path;
    bool form;
};

class SyncPeersIdentityPathTest : public SyncPeersIdentityTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SyncPeersIdentityPathTest, TheEditorStaysOnItsOwnEntryOrClosesAndTheStepStopsAtItsRefusedCommit)
{
    for (const ElsewhereStep& elsewhere : ElsewhereSteps())
        for (const bool copy : {false, true})
            RunCase(GetParam().path, elsewhere, copy, GetParam().form);
}

std::vector<PathCase> CellEditorPaths()
{
    const std::vector<std::string> history = {"type " + Cell(Summary, 1) + " 甲", "commit"};
    const std::vector<std::string> undone = {"type " + Cell(Summary, 1) + " 甲", "commit", "menu 工具恢复"};
    return {
        {{"commit", {}, {"commit"}}, false},
        {{"Enter", {}, {"key Return"}}, false},
        {{"a click on another row", {}, {"click " + Cell(Summary, 2)}}, false},
        {{"插入", {}, {"menu 帐目插入"}}, false},
        {{"delete of 第12条", {}, {"select 2", "menu 帐目删除"}}, false},
        {{"上移", {}, {"menu 帐目上移"}}, false},
        {{"paste", {}, {"pasteas 1 R"}}, false},
        {{"import", {}, {"import 1 1"}}, false},
        {{"protect 第12条", {}, {"select 2", "menu 帐目保护"}}, false},
        {{"工具恢复 (undo)", history, {"menu 工具恢复"}}, false},
        {{"redo", undone, {"menu 工具重做"}}, false},
    };
}

std::vector<PathCase> EntryFormPaths()
{
    return {
        {{"修改", {}, {"editorsave"}}, true},
        {{"新增", {}, {"editornew"}}, true},
        {{"上一条", {}, {"editorprev"}}, true},
        {{"下一条", {}, {"editornext"}}, true},
        {{"closing", {}, {"editorclose"}}, true},
    };
}

INSTANTIATE_TEST_SUITE_P(CellEditor, SyncPeersIdentityPathTest, ::testing::ValuesIn(CellEditorPaths()));
INSTANTIATE_TEST_SUITE_P(EntryForm, SyncPeersIdentityPathTest, ::testing::ValuesIn(EntryFormPaths()));

} // namespace
