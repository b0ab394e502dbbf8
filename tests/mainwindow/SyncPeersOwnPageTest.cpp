// Two computers on one book (see SyncPeer.h), both on tab 0. Each shows the
// page it opened: whatever the other computer shows on the same tab, a page
// read again (重新加载) or shown again from its tab is read under this
// computer's own filter and category, and a new entry there takes the
// customer the page shows. Looking through the page tree (a customer, a date
// range) leaves the book in the state it was in; a filter applied changes it.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SyncPeersOwnPageTest : public TwoPeersTest {
protected:
    // Entries 11..16: 张三公司's (customer 1) 11, 13 and 15, 李四商行's
    // (customer 2) 12 and 14; 16 names no customer. Page 0 of the book shows
    // all of them.
    void StartOnTabZero()
    {
        ReplaceDailyEntries({11, 12, 13, 14, 15, 16});
        BookDatabase& db = TheBookDatabase();
        db.Execute("update 1 set 客户=0 where ID=16");
        db.Execute("update 配置 set 内容=? where 名称=?",
                   {FieldValue("全部的帐目"), FieldValue(BookSchema::SettingKey::PageFilter(0))});
        db.Execute("update 配置 set 内容=? where 名称=?",
                   {FieldValue("1"), FieldValue(BookSchema::SettingKey::PageCategoryId(0))});
        OpenPeers();
    }
    // The customer of the book's newest live daily entry.
    static std::string NewestCustomer()
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select 客户 from 1 where 状态<200 order by ID desc");
        return rs.Eof() ? "<none>" : rs.Text("客户");
    }
    // B's page, as its tab names it, its filter and its rows against the book.
    void ExpectBShowsItsOwnPage(const std::string& rowsWhere, const std::string& step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ((*b)("pagename"), "客户：张三公司");
        EXPECT_EQ((*b)("showing"), "1|客户：＝张三公司");
        EXPECT_EQ(ShownRows(*b), BookRowsWhere(rowsWhere));
    }
    std::string Mark() const { return ReadBookFileStates(book.path()).mark; }
};

// B shows 张三公司 on tab 0 through its page tree; A then goes to its second
// tab, shows 李四商行 there, applies a filter or deletes 张三公司 (with its
// entries). B reads its page again from the page menu, then goes to its
// second tab and back: each time its tab still names 张三公司 and its page
// shows the book's entries of 张三公司 (once the customer is gone, by that
// page's own rule, the entries that name no customer). A new entry there is
// 张三公司's.
TEST_F(SyncPeersOwnPageTest, AReloadAndATabSwitchShowThisComputersOwnPage)
{
    struct Case {
        const char* name;
        std::vector<std::string> onA;
        const char* rows; // the book's entries B's page shows
        bool newEntry;    // B adds a new entry, which takes 张三公司
    };
    // A shows all the daily entries through its page tree first, as a user
    // would before a filter or the customer manager. The delete comes last:
    // the customer does not come back.
    const std::vector<Case> cases = {
        {"A goes to its second tab", {"do showpage 1"}, "客户=1", true},
        {"A shows 李四商行", {"customer 2"}, "客户=1", true},
        {"A applies a filter", {"categorypage 日常收支", "do filter 摘要：≈第12"}, "客户=1", true},
        {"A deletes 张三公司", {"categorypage 日常收支", "do customerdelete 1"}, "客户=0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnTabZero();
        (*b)("customer 1");
        ExpectBShowsItsOwnPage("客户=1", "as B clicked 张三公司");
        for (const std::string& step : c.onA)
            (*a)(step);
        (*b)("pagereload");
        ExpectBShowsItsOwnPage(c.rows, "read again from the page menu");
        (*b)("do showpage 1");
        (*b)("do showpage 0");
        ExpectBShowsItsOwnPage(c.rows, "its tab clicked again");
        if (c.newEntry) {
            EXPECT_EQ((*b)("do newentry").substr(0, 4), "done");
            EXPECT_EQ(NewestCustomer(), "1");
        }
        EXPECT_EQ((*b)("told"), "nothing");
        EndPeers();
    }
}

// A renames 张三公司 while B shows it; B's page, read again (as its sync
// does), follows the customer to its new name. Read again from the page menu
// after that, and shown again from its tab, it still shows 张三公司's entries
// under the new name.
TEST_F(SyncPeersOwnPageTest, APageFollowingItsCustomerRenamedElsewhereKeepsItWhenReadAgain)
{
    StartOnTabZero();
    (*b)("customer 1");
    (*a)("renamecustomer 1 张三新号");
    (*b)("load");
    for (const char* step : {"pagereload", "do showpage 1", "do showpage 0"})
        (*b)(step);
    EXPECT_EQ((*b)("pagename"), "客户：张三新号");
    EXPECT_EQ((*b)("showing"), "1|客户：＝张三新号");
    EXPECT_EQ(ShownRows(*b), BookRowsWhere("客户=1"));
    EXPECT_EQ((*b)("told"), "nothing");
}

// A looks at 张三公司, at [最近1月] of 日常收支, at 李四商行, goes to its
// second tab and back: the book keeps its state mark, so a copy of it still
// holds the book's state. A filter applied to the page is a change: the
// book gets a new mark.
TEST_F(SyncPeersOwnPageTest, LookingThroughThePageTreeKeepsTheBooksState)
{
    StartOnTabZero();
    const std::string before = Mark();
    for (const char* step : {"customer 1", "rangepage [最近1月] 日常收支", "customer 2", "do showpage 1", "do showpage 0",
                             "pagereload"}) {
        (*a)(step);
        EXPECT_EQ(Mark(), before) << step;
    }
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ((*a)("do filter 摘要：≈第12").substr(0, 4), "done");
    EXPECT_NE(Mark(), before) << "a filter applied";
}

} // namespace
