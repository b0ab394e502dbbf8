// Two computers on one book while one of them shows a box, finds the book
// busy, or puts back a customer or goods that another computer deleted.
// Each computer is a process of its own (see SyncPeer.h); the test reads the
// book after each step.
#include "TwoPeersFixture.h"

#include "support/BookTexts.h"
#include "support/TopLevelClick.h"
#include "WindowClicks.h"

#include "categories/ColumnStore.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/WriteFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int CustomerColumn = 4, GoodsColumn = 5;

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

// The first line of a text, as a peer's "told" gives it.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

using SyncPeersBoxTest = TwoPeersTest;

// A new entry whose write is refused (the columns changed elsewhere) shows
// its box only once its transaction has ended: while the box is up, another
// computer's cell commit goes straight into the book.
TEST_F(SyncPeersBoxTest, TheBoxOfARefusedNewEntryLeavesTheBookFreeForAnotherComputersWrite)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Form1& form = Open();
    SwitchOn();
    // A column added on another computer after this window read its page;
    // B opens the book after that.
    ColumnRow column;
    column.name = "附注";
    column.width = 20;
    column.type = "文本";
    AddColumn(1, column, "TEXT(200)");
    b = std::make_unique<Peer>(book.path(), "B");
    ASSERT_TRUE(b->ready());

    std::string typedInBox, commitInBox, toldInBox;
    messages->onShown = [&](const MessageRequest& request) {
        if (request.text != ColumnsChangedElsewhereText)
            return;
        typedInBox = (*b)("type " + Cell(Income, 2) + " 700");
        commitInBox = (*b)("commit");
        toldInBox = (*b)("told");
    };
    // A click on the free line below the last entry adds a new entry.
    ClickThroughWindow(form.PageView1().Picture6, CellPoint(form, Summary, 6));

    EXPECT_EQ(ShownTexts(), std::vector<std::string>{ColumnsChangedElsewhereText});
    EXPECT_EQ(typedInBox, "062|typed|700");
    EXPECT_EQ(commitInBox, "done");
    EXPECT_EQ(toldInBox, "nothing");
    EXPECT_EQ(Stored(12, "收入"), "700");
    // Nothing of the refused entry was stored; the page shows the book.
    EXPECT_EQ(BookTexts("select ID from 1 order by ID", "ID"), (std::vector<std::string>{"11", "12", "13", "14", "15"}));
    EXPECT_EQ(PageIds(), (std::vector<int>{11, 12, 13, 14, 15}));
}

// While another computer holds the book for writing beyond the busy timeout,
// a write stores nothing, says the book is busy and keeps what was typed;
// once the book is free the same text goes in.
TEST_F(SyncPeersBoxTest, AWriteThatFindsTheBookBusyKeepsTheTypedTextAndSaysSo)
{
    struct Case {
        const char* name;
        std::string typed;   // a step before the write ("" none)
        std::string write;
        const char* refused; // the write's answer while the book is busy
        const char* done;    // and once it is free
        int id;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"a cell commit", "type " + Cell(Income, 2) + " 700", "commit", "kept", "done", 12, "700"},
        {"the entry editor's save", "", "formsave " + Cell(Income, 3) + " 800", "not saved", "saved", 13, "800"},
    };
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    b = std::make_unique<Peer>(book.path(), "B");
    ASSERT_TRUE(b->ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Stored(c.id, "收入");
        const std::string editor = c.typed.empty() ? (*b)("editor") : (*b)(c.typed);
        {
            Transaction held; // another computer in the middle of its write
            EXPECT_EQ((*b)(c.write), c.refused);
        }
        EXPECT_EQ((*b)("told"), FirstLine(BookBusyText));
        EXPECT_EQ((*b)("editor"), editor);
        EXPECT_EQ(Stored(c.id, "收入"), before);
        EXPECT_EQ((*b)(c.write), c.done);
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(Stored(c.id, "收入"), c.stored);
        EXPECT_EQ((*b)("check"), "ok");
    }
}

// A customer or goods put back by undo or redo is looked for inside the
// write's transaction: when another computer deleted it meanwhile, the user
// is told and the book keeps what it holds.
TEST_F(SyncPeersBoxTest, UndoOrRedoOfACustomerOrGoodsDeletedElsewhereStoresNothing)
{
    struct Case {
        const char* name;
        int column;
        const char* typed;
        std::vector<std::string> before; // A's steps before the deletion
        const char* deletion;
        const char* step;
        const char* field;
        const char* kept; // what the book keeps
        const char* history;
    };
    const std::vector<Case> cases = {
        {"undo puts back 李四, deleted elsewhere", CustomerColumn, "张三公司", {}, "delete from 客户 where ID=2",
         "undo", "客户", "1", "1,0"},
        {"redo puts back 食用油, deleted elsewhere", GoodsColumn, "食用油", {"do undo"}, "delete from 物品 where ID=3",
         "redo", "物品", "1", "0,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeers();
        (*a)("type " + Cell(c.column, 2) + " " + c.typed);
        ASSERT_EQ((*a)("commit"), "done");
        for (const std::string& step : c.before)
            (*a)(step);
        TheBookDatabase().Execute(c.deletion);
        const std::string page = (*a)("cells 2");
        EXPECT_EQ((*a)(std::string("do ") + c.step),
                  std::string("ran#在【日常收支】类别中，#") + c.history);
        EXPECT_EQ(Stored(12, c.field), c.kept);
        EXPECT_EQ((*a)("cells 2"), page);
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

} // namespace
