// Two computers on one book (see SyncPeer.h): A leaves a text typed in an
// entry, B stores another text there, and A then takes a step that begins by
// committing the open cell. The commit is refused as changed elsewhere; the
// step stops there, the typed text still in A's editor on its own entry, and
// a second commit stores it. The test reads the book after each step.
#include "TwoPeersFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SyncPeersRefusedStepTest = TwoPeersTest;

// What a peer was told by its step: a "keep" step (run with the typed text
// kept) answers "<outcome>#<told>#<history>"; any other step is asked.
std::string ToldBy(Peer& peer, const std::string& step, const std::string& reply)
{
    if (step.rfind("keep ", 0) != 0)
        return peer("told");
    const std::size_t first = reply.find('#');
    return reply.substr(first + 1, reply.find('#', first + 1) - first - 1);
}

constexpr const char* TypedOn14 = "034|typed|留";

TEST_F(SyncPeersRefusedStepTest, AStepBegunByARefusedCommitStopsWithTheTextInView)
{
    struct Case {
        const char* name;
        std::string step;
    };
    const std::vector<Case> cases = {
        {"another page's tab", "keep showpage 1"},
        {"重新加载 from the page menu", "keep pagereload"},
        {"a filter", "keep filter 摘要：第"},
        {"another customer in the page tree", "customer 2"},
        {"帐目编辑", "entryeditor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        ASSERT_EQ((*a)("typed 3 4 留"), TypedOn14);
        (*b)("type 3 4 别处");
        ASSERT_EQ((*b)("commit"), "done");
        const std::string pageBefore = (*a)("showing");

        const std::string reply = (*a)(c.step);
        EXPECT_EQ(ToldBy(*a, c.step, reply), "changed elsewhere, the book holds: 别处");
        EXPECT_EQ(Stored(14, "摘要"), "别处");
        EXPECT_EQ((*a)("showing"), pageBefore) << "the step went on";
        EXPECT_EQ((*a)("editorshown"), "closed") << "帐目编辑 opened after the refusal";
        EXPECT_EQ((*a)("editor"), TypedOn14);
        EXPECT_EQ((*a)("check"), "ok");

        // The text, seen over the book's row, is committed again: stored.
        EXPECT_EQ((*a)("commit"), "done");
        EXPECT_EQ((*a)("told"), "nothing");
        EXPECT_EQ(Stored(14, "摘要"), "留");
        EndPeers();
    }
}

// 帐目编辑 opened after a commit that went through takes nothing from the
// cell editor: a text typed afterwards in the grid is still marked typed
// once the form closed, and a click elsewhere commits it.
TEST_F(SyncPeersRefusedStepTest, TheEntryEditorLeavesTheCellEditorsTypedMark)
{
    StartPeers();
    ASSERT_EQ((*a)("typed 3 4 留"), TypedOn14);
    ASSERT_EQ((*a)("entryeditor"), "open");
    EXPECT_EQ((*a)("editorclose"), "closed");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(Stored(14, "摘要"), "留");
    ASSERT_EQ((*a)("typed 3 2 再"), "032|typed|再");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Stored(12, "摘要"), "再");
}

} // namespace
