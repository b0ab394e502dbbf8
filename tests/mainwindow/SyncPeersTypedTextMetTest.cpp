// Two computers on one book (see SyncPeer.h); A logs in as 总裁, B as 经理.
// A leaves a text typed in a cell, and a step that writes other rows or moves
// the editor meets it: 替换全部, 批量填写's 填写, a click on a status mark in
// the row strip (after B deleted or moved the rows those steps write), or
// the allow-modification switch turned off before a click elsewhere,
// another page's tab or the book closed. The text is stored in its own
// entry, still in the editor on it, or shown in the message; never dropped
// without a word. The test reads the book itself after each step.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using SyncPeersTypedTextMetTest = TwoPeersTest;

// The 摘要 of the live row that holds entry `n` (dated March n), wherever a
// move elsewhere put it; "none" when no live row holds it.
std::string SummaryOfEntry(int n)
{
    Recordset rs = TheBookDatabase().OpenRecordset(
        "select 摘要 from 1 where 状态<200 and 日期=? ", {FieldValue::DateTimeFromText("2024-03-" + std::to_string(n))});
    return rs.Eof() ? "none" : rs.Text("摘要");
}

// What the step told: a "keep" step answers "<outcome>#<told>#<history>";
// any other is asked (the answer forgets what was shown).
std::string ToldBy(Peer& peer, const std::string& step)
{
    const std::string reply = peer(step);
    if (step.rfind("keep ", 0) != 0)
        return peer("told");
    const std::size_t first = reply.find('#');
    return reply.substr(first + 1, reply.find('#', first + 1) - first - 1);
}

// Whether the message showed the typed text.
bool Shows(const std::string& told, const std::string& text)
{
    return told.find("typed text shown: " + text) != std::string::npos ||
           told.find("你输入的内容是：" + text) != std::string::npos;
}

// Where a text typed into entry `n` went: "stored", "in the editor",
// "shown", or "lost". In the editor means on entry n's row.
std::string WhereTheTextWent(Peer& peer, int n, const std::string& text, const std::string& told)
{
    if (SummaryOfEntry(n) == text)
        return "stored";
    const std::string editor = peer("editor");
    if (editor.find("|typed|" + text) != std::string::npos && editor.find("out of view") == std::string::npos) {
        Recordset rs = TheBookDatabase().OpenRecordset(
            "select ID from 1 where 状态<200 and 日期=?", {FieldValue::DateTimeFromText("2024-03-" + std::to_string(n))});
        if (!rs.Eof() && peer("editorentry") == rs.Text("ID"))
            return "in the editor";
    }
    return Shows(told, text) ? "shown" : "lost";
}

// A types 留 into 第14条's 摘要 and leaves it; B deletes 第12条, or inserts
// an entry at row 1 (the book moves the contents of every later row). A
// then writes over 第12条: 替换全部 of its 摘要, 批量填写 of its 收入, or a
// click on its status mark. The step first commits 留: stored in 第14条
// after B's delete (the step's own write over 第12条 is then refused);
// after B's insert refused as moved elsewhere, and as nothing tells where
// 第14条 went, the message shows 留 and the step stops, writing nothing.
TEST_F(SyncPeersTypedTextMetTest, AStepOverOtherRowsCommitsTheTypedTextFirst)
{
    struct Elsewhere {
        const char* name;
        const char* step;
        const char* went; // where 留 goes
    };
    const Elsewhere elsewhere[] = {{"B deleted 第12条", "do delete 2", "stored"},
                                   {"B inserted at row 1", "do insert 1", "shown"}};
    struct Step {
        const char* name;
        std::vector<std::string> before; // A's steps before typing (a window opened)
        std::string step;
    };
    const std::vector<Step> steps = {
        {"替换全部 第12条 → 改", {}, "keep replaceall 第12条 改"},
        {"批量填写 of 第12条's 收入", {"do fillopen 收入"}, "keep fill 55 2"},
        {"a click on 第12条's status mark", {}, "keep stripmark 2"},
    };
    for (const Elsewhere& other : elsewhere)
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(other.name) + ", then " + s.name);
            StartPeers();
            for (const std::string& before : s.before)
                (*a)(before);
            ASSERT_EQ((*a)("typed 3 4 留"), "034|typed|留");
            (*b)(other.step);
            ASSERT_EQ((*b)("told"), "nothing");

            const std::vector<std::string> afterB = BookRows("1");
            const std::string told = ToldBy(*a, s.step);
            const std::string went = WhereTheTextWent(*a, 14, "留", told);
            EXPECT_EQ(went, other.went) << "told: " << told;
            const std::string stored = SummaryOfEntry(14);
            if (went == "shown") {
                EXPECT_EQ(BookRows("1"), afterB) << "the step stopped, writing nothing";
            }
            EXPECT_EQ(SummaryOfEntry(12), other.went == std::string("stored") ? "none" : "第12条");
            EXPECT_EQ((*a)("check"), "ok");
            std::cout << "[ evidence ] " << other.name << ", then " << s.name << " | told: " << told
                      << " | the text after the step: " << went << " | 第14条's 摘要 in the book at the end: " << stored
                      << std::endl;
            EndPeers();
        }
}

// A types 留 into 第12条's 摘要 with changes allowed, then turns them off
// (toolbar button 8). The next click on another cell, another page's tab
// or the book closed cannot store 留: the message shows it, and nothing is
// written.
TEST_F(SyncPeersTypedTextMetTest, ATextTypedBeforeChangesWereSwitchedOffIsShown)
{
    struct Case {
        const char* name;
        std::string step;
    };
    const std::vector<Case> cases = {
        {"a click on another cell", "click 3 3"},
        {"another page's tab", "keep showpage 1"},
        {"the book closed", "keep closebook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        ASSERT_EQ((*a)("typed 3 2 留"), "032|typed|留");
        ASSERT_EQ((*a)("keep allowswitch"), "off#nothing#0,0");
        const std::vector<std::string> before = BookRows("1");

        const std::string told = ToldBy(*a, c.step);
        EXPECT_TRUE(Shows(told, "留")) << told;
        EXPECT_EQ(BookRows("1"), before) << "nothing written";
        const std::string editor = (*a)("editor");
        EXPECT_EQ(editor.find("|typed|"), std::string::npos) << "the text shown is given up: " << editor;
        std::cout << "[ evidence ] 留 typed in 第12条, 允许修改 off, then " << c.name << " | told: " << told
                  << " | editor: " << editor << " | 第12条's 摘要 in the book: " << Stored(12, "摘要") << std::endl;
        EndPeers();
    }
}

} // namespace
