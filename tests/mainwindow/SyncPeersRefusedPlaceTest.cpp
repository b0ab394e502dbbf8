// Two computers on one book (see SyncPeer.h): B moves 第12条 down past
// 第13条 (rows A's page shows are touched, so A's own appends take nothing
// in) and pastes Q, a copy of 第14条. A, not read again, takes a step with
// the cell editor open on its last row or a middle row, or with the entry
// editor (帐目编辑) open. Whatever the step gives (done, or refused and the
// page read again), the cell editor and the entry editor stand on the entry
// they stood on or are closed; what A types and commits next lands in that
// entry, and B's entries keep what they hold. Each case prints a line of
// evidence: the step, where the editor stood and stands, what A was told,
// and the book's live entries once A's typing is committed.
#include "TwoPeersFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

constexpr int Difference = 8;
// The book's live entries after B's steps, but the first (A may have changed it).
constexpr const char* AfterB = ",第13条,第12条,第14条,第15条,Q";

constexpr const char* UnsavedQuestion = "帐目被修改过，而且还没有保存！";

// A 摘要 as LiveOrder shows it.
std::string Listed(const std::string& summary) { return summary.empty() || summary == " " ? "_" : summary; }

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        items.push_back(item);
    return items;
}

class SyncPeersRefusedPlaceTest : public TwoPeersTest {
protected:
    // Where an editor stands: "closed", or the 摘要 of the entry it stands on.
    std::string CellEditorEntry()
    {
        const std::string editor = (*a)("editor");
        if (editor == "closed")
            return editor;
        return SummaryOfRow(std::stoi(editor.substr(2, editor.find('|') - 2)));
    }
    std::string FormEntry()
    {
        const std::string shown = (*a)("editorshown");
        if (shown == "closed")
            return shown;
        return SummaryOfRow(std::stoi(shown.substr(0, shown.find('|'))));
    }
    std::string SummaryOfRow(int row)
    {
        std::istringstream fields((*a)("row " + std::to_string(row)));
        std::string id, status, summary;
        std::getline(fields, id, '|');
        std::getline(fields, status, '|');
        std::getline(fields, summary, '|');
        return Listed(summary);
    }
};

// Paths × where A's editor stands: the cell editor on the last row (第15条)
// or a middle one (第14条, or 第12条, whose row B's move passed contents
// through), or the entry editor open on one of them.
TEST_F(SyncPeersRefusedPlaceTest, AfterAStepTheEditorsStandOnTheirOwnEntryOrAreClosed)
{
    struct Case {
        const char* path;
        const char* where;
        std::vector<std::string> beforeB; // A's own steps before B's (a history to undo or redo)
        std::vector<std::string> open;    // how A's editor comes to stand where it does
        bool form;                        // the entry editor is open, else the cell editor
        std::vector<std::string> step;
    };
    const std::vector<std::string> last = {"open " + Cell(Summary, 5)};
    const std::vector<std::string> middle = {"open " + Cell(Summary, 4)};
    const std::vector<std::string> formLast = {"open " + Cell(Summary, 5), "entryeditor"};
    const std::vector<std::string> formMiddle = {"open " + Cell(Summary, 4), "entryeditor"};
    const std::vector<std::string> formMoved = {"open " + Cell(Summary, 2), "entryeditor"};
    const std::vector<std::string> history = {"type " + Cell(Summary, 1) + " 甲", "commit"};
    const std::vector<std::string> undone = {"type " + Cell(Summary, 1) + " 甲", "commit", "menu 工具恢复"};
    const std::vector<Case> cases = {
        {"Enter at the last row's end", "last row", {}, {"open " + Cell(Difference, 5)}, false, {"key Return"}},
        {"a click under the last row", "last row", {}, last, false, {"click " + Cell(Summary, 6)}},
        {"a click under the last row", "middle row", {}, middle, false, {"click " + Cell(Summary, 6)}},
        {"插入", "last row", {}, last, false, {"menu 帐目插入"}},
        {"插入", "middle row", {}, middle, false, {"menu 帐目插入"}},
        {"paste", "last row", {}, last, false, {"pasteas 1 R"}},
        {"paste", "middle row", {}, middle, false, {"pasteas 1 R"}},
        {"import", "last row", {}, last, false, {"import 1 1"}},
        {"import", "middle row", {}, middle, false, {"import 1 1"}},
        {"delete", "last row", {}, last, false, {"select 5", "menu 帐目删除"}},
        {"delete", "middle row", {}, middle, false, {"select 4", "menu 帐目删除"}},
        {"move up", "last row", {}, last, false, {"menu 帐目上移"}},
        {"move up", "middle row", {}, middle, false, {"menu 帐目上移"}},
        {"move down", "middle row", {}, middle, false, {"menu 帐目下移"}},
        {"move down", "row 3", {}, {"open " + Cell(Summary, 3)}, false, {"menu 帐目下移"}},
        {"undo", "last row", history, last, false, {"menu 工具恢复"}},
        {"undo", "middle row", history, middle, false, {"menu 工具恢复"}},
        {"redo", "last row", undone, last, false, {"menu 工具重做"}},
        {"redo", "middle row", undone, middle, false, {"menu 工具重做"}},
        {"新增 in the entry editor", "form on the last row", {}, formLast, true, {"editornew"}},
        {"新增 in the entry editor", "form on a middle row", {}, formMiddle, true, {"editornew"}},
        {"修改 in the entry editor", "form on the last row", {}, formLast, true, {"editorfield 6 7", "editorsave"}},
        {"修改 in the entry editor", "form on a moved row", {}, formMoved, true, {"editorfield 6 7", "editorsave"}},
        {"上一条 in the entry editor", "form on a middle row", {}, formMiddle, true, {"editorfield 6 7", "editorprev"}},
        {"上一条 in the entry editor", "form on a moved row", {}, formMoved, true, {"editorfield 6 7", "editorprev"}},
        {"下一条 in the entry editor", "form on a moved row", {}, formMoved, true, {"editorfield 6 7", "editornext"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ", " + c.where);
        StartPeers();
        for (const std::string& step : c.beforeB)
            (*a)(step);
        (*b)("open " + Cell(Summary, 2));
        (*b)("menu 帐目下移");
        (*b)("pasteas 4 Q");
        const std::string afterB = LiveOrder();
        ASSERT_EQ(afterB.substr(afterB.find(',')), AfterB);
        for (const std::string& step : c.open)
            (*a)(step);
        const std::string was = c.form ? FormEntry() : CellEditorEntry();
        ASSERT_NE(was, "closed");

        const std::string loads = (*a)("loads");
        for (const std::string& step : c.step)
            (*a)(step);
        const std::string told = (*a)("told");
        // Refused: told so (the entry editor's question whether to save is
        // no refusal), or the page read again (an import's boxes are
        // answered inside it).
        const bool refused = (told != "nothing" && told != UnsavedQuestion) || (*a)("loads") != loads;
        const std::string now = c.form ? FormEntry() : CellEditorEntry();
        if (refused) {
            EXPECT_TRUE(now == "closed" || now == was) << "was on " << was << ", now on " << now << "; told " << told;
        }
        EXPECT_EQ((*a)("check"), "ok");

        // A types into the editor where it stands and commits: what A
        // typed lands in the entry the editor shows, and nowhere else.
        const std::vector<std::string> before = Split(LiveOrder());
        const std::string typed = c.form ? "新摘要" : (now == "_" ? "" : now) + "新";
        if (now != "closed") {
            if (c.form) {
                (*a)("editorfield " + std::to_string(Summary) + " 新摘要");
                (*a)("editorsave");
            } else {
                (*a)("append 新");
                (*a)("commit");
            }
        }
        const std::string book = LiveOrder();
        const std::vector<std::string> after = Split(book);
        ASSERT_EQ(after.size(), before.size()) << book;
        for (std::size_t k = 0; k < after.size(); ++k)
            if (after[k] != before[k]) {
                EXPECT_EQ(before[k], now) << "typed into another entry: " << book;
                EXPECT_EQ(after[k], typed);
            }
        EXPECT_NE(book.find(",Q"), std::string::npos) << "B's Q kept: " << book;
        std::cout << "[ evidence ] " << c.path << " | " << c.where << " | was on " << was << " | "
                  << (refused ? "refused, told " + told : std::string("done")) << " | now " << now << " | book "
                  << book << std::endl;
        EndPeers();
    }
}

} // namespace
