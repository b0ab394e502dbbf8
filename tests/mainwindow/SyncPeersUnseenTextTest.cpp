// Two computers on one book (see SyncPeer.h): what A typed and was told was
// not saved, because B changed the entry meanwhile, stays where A sees it.
// The cell editor scrolled away with a typed text comes into view with it
// when its commit is refused; the entry editor (帐目编辑) keeps the typed
// fields over the book's row. Nothing A cannot see is written later over
// B's change. The test reads the book itself after each step.
#include "TwoPeersFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

using SyncPeersUnseenTextTest = TwoPeersTest;

// A types 留 into 第12条's 摘要 and leaves it uncommitted; B changes that
// 摘要 to 别处. A scrolls 第12条 out of view (the editor is open there,
// hidden) and clicks where a commit goes first: the commit is refused, and
// the editor comes into view on 第12条 with 留, so the next commit writes
// what A sees, never a text hidden from A.
TEST_F(SyncPeersUnseenTextTest, ARefusedTextInAnEditorScrolledAwayComesIntoView)
{
    struct Case {
        const char* name;
        std::vector<std::string> step; // what A does with 第12条 out of view
        const char* count;             // A's entries after it: nothing added
    };
    const std::vector<Case> cases = {
        {"a click on the band under the last entry", {"click " + Cell(Summary, 16)}, "15"},
        {"a click on a row in view", {"click " + Cell(Summary, 14)}, "15"},
        {"a command from the menu", {"select 14", "menu 帐目删除"}, "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
        (*a)("syncstop");
        ASSERT_EQ((*a)("typed " + Cell(Summary, 2) + " 留"), "032|typed|留");
        EXPECT_EQ((*b)("type " + Cell(Summary, 2) + " 别处"), "032|typed|别处");
        EXPECT_EQ((*b)("commit"), "done");
        ASSERT_EQ(Stored(12, "摘要"), "别处");
        const std::vector<std::string> afterB = BookRows("1");

        EXPECT_EQ((*a)("scroll 10"), "10");
        EXPECT_EQ((*a)("editor"), "out of view|032|typed|留");
        for (const std::string& step : c.step)
            (*a)(step);
        EXPECT_EQ((*a)("told"), "changed elsewhere, the book holds: 别处");
        EXPECT_EQ(BookRows("1"), afterB) << "nothing written, nothing added";
        EXPECT_EQ((*a)("count"), c.count);
        const std::string editor = (*a)("editor");
        EXPECT_EQ(editor, "032|typed|留") << "the refused text in view on its entry";
        EXPECT_EQ((*a)("check"), "ok");

        // The next click on a row in view (the one under 第12条 once it is in
        // view) commits the text A sees over 别处, which A was told of.
        const bool inView = editor.rfind("out of view|", 0) != 0;
        (*a)("click " + Cell(Summary, inView ? 3 : 14));
        EXPECT_EQ((*a)("told"), "nothing");
        const std::string stored = Stored(12, "摘要");
        EXPECT_EQ(stored, "留");
        std::cout << "[ evidence ] " << c.name << " | told changed elsewhere | the editor then " << editor
                  << " | 第12条's 摘要 in the book after the refusal 别处, after the next click " << stored << std::endl;
        EndPeers();
    }
}

// A types into 第14条's fields in 帐目编辑; B changes its 摘要 to 别处. A's
// save (修改, or 下一条 answered 是) is refused as changed elsewhere: the
// form stays on 第14条, showing the book's row with what A typed over it, and
// a save then stores what A typed.
TEST_F(SyncPeersUnseenTextTest, TheEntryFormKeepsTheTypedFieldsAfterAChangeElsewhere)
{
    const std::string Asked = "帐目被修改过，而且还没有保存！|changed elsewhere";
    const std::vector<std::string> summaryElsewhere = {"type " + Cell(Summary, 4) + " 别处", "commit"};
    const std::vector<std::string> summaryAndIncomeElsewhere = {"type " + Cell(Summary, 4) + " 别处", "commit",
                                                                "type " + Cell(Income, 4) + " 99", "commit"};
    struct Case {
        const char* name;
        std::vector<std::string> typed;     // A's "editorfield <column> <text>" steps
        std::vector<std::string> elsewhere; // B's steps
        std::string press;
        std::string told;
        const char* shown;   // the form after the refusal: row|摘要|收入
        const char* summary; // 第14条's 摘要 and 收入 stored once A saves again
        const char* income;
    };
    const std::vector<Case> cases = {
        {"修改, 摘要 typed", {"editorfield 3 表改"}, summaryElsewhere, "editorsave", "changed elsewhere", "4|表改|14",
         "表改", "14"},
        {"下一条 answered 是, 摘要 typed", {"editorfield 3 表改"}, summaryElsewhere, "editornext", Asked, "4|表改|14",
         "表改", "14"},
        {"修改, 摘要 typed, 收入 changed elsewhere too", {"editorfield 3 表改"}, summaryAndIncomeElsewhere,
         "editorsave", "changed elsewhere", "4|表改|99", "表改", "99"},
        {"修改, 摘要 and 收入 typed", {"editorfield 3 表改", "editorfield 6 77"}, summaryElsewhere, "editorsave",
         "changed elsewhere", "4|表改|77", "表改", "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        (*a)("open " + Cell(Summary, 4));
        ASSERT_EQ((*a)("entryeditor"), "open");
        for (const std::string& step : c.typed)
            (*a)(step);
        for (const std::string& step : c.elsewhere)
            (*b)(step);
        EXPECT_EQ((*b)("told"), "nothing");
        ASSERT_EQ(Stored(14, "摘要"), "别处");
        const std::vector<std::string> afterB = BookRows("1");

        const std::string shown = (*a)(c.press);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ((*a)("told"), c.told);
        EXPECT_EQ(BookRows("1"), afterB) << "nothing written";

        // What A typed is there to be saved again, now over B's row.
        (*a)("editorsave");
        EXPECT_EQ((*a)("told"), "nothing");
        const std::string summary = Stored(14, "摘要"), income = Stored(14, "收入");
        EXPECT_EQ(summary, c.summary);
        EXPECT_EQ(income, c.income);
        std::cout << "[ evidence ] " << c.name << " | the form after the refusal " << shown << " | saved again: 摘要 "
                  << summary << ", 收入 " << income << std::endl;
        (*a)("editorclose");
        EndPeers();
    }
}

} // namespace
