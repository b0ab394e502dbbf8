// Two computers on one book (see SyncPeer.h), driven through the window: A
// types into an entry without committing and B deletes that entry. A click
// or a key on A then commits first; the refusal drops the entry from A's
// page, and the click or key goes nowhere: no blank entry is added, and the
// editor opens on no entry the user did not aim at.
#include "TwoPeersFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

using SyncPeersEditorAimTest = TwoPeersTest;

TEST_F(SyncPeersEditorAimTest, AClickOrKeyAfterTheEntryWasDeletedElsewhereGoesNowhere)
{
    struct Case {
        const char* name;
        int column; // where A types, uncommitted
        int row;
        const char* text;
        std::string gesture; // what A does next, through the window
        const char* left;    // the book's live entries once B's delete is in
    };
    const std::vector<Case> cases = {
        {"last entry, a click on 收入 of its row", Summary, 5, "改", "click " + Cell(Income, 5),
         "第11条,第12条,第13条,第14条"},
        {"last entry, Enter at the row's end", Spending, 5, "99", "key Return", "第11条,第12条,第13条,第14条"},
        {"middle entry, Down", Summary, 3, "改", "key Down", "第11条,第12条,第14条,第15条"},
        {"middle entry, Enter at the row's end", Spending, 3, "99", "key Return", "第11条,第12条,第14条,第15条"},
        {"middle entry, a click on the entry below", Summary, 3, "改", "click " + Cell(Summary, 4),
         "第11条,第12条,第14条,第15条"},
        {"middle entry, a click on 收入 of its row", Summary, 3, "改", "click " + Cell(Income, 3),
         "第11条,第12条,第14条,第15条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        EXPECT_EQ((*a)("typed " + Cell(c.column, c.row) + " " + c.text),
                  "0" + std::to_string(c.column) + std::to_string(c.row) + "|typed|" + c.text);
        (*b)("select " + std::to_string(c.row));
        (*b)("menu 帐目删除");
        EXPECT_EQ((*b)("told"), "nothing");
        ASSERT_EQ(LiveOrder(), c.left);
        const std::vector<std::string> afterB = BookRows("1");

        EXPECT_EQ((*a)(c.gesture), "closed");
        EXPECT_EQ((*a)("told"), std::string("deleted elsewhere, typed text shown: ") + c.text);
        EXPECT_EQ(BookRows("1"), afterB) << "nothing added, nothing changed";
        EXPECT_EQ((*a)("count"), "4");
        EXPECT_EQ((*a)("page"), (*b)("page"));
        EXPECT_EQ((*a)("check"), "ok");
        // The next click opens the cell it lands on.
        EXPECT_EQ((*a)("click " + Cell(Summary, 2)), "032|clean|第12条");
        EndPeers();
    }
}

} // namespace
