// Two computers on one book while A's managers delete a category or rename a
// customer that B's page shows. The peers A and B are processes of their own
// (see SyncPeer.h); the test reads the book after each step.
#include "TwoPeersFixture.h"

#include "support/BookTexts.h"

#include "categories/CategoryStore.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ",") + text;
    return joined;
}

// What a peer was told by its last step: a "do" step answers
// "<outcome>#<told>#<history>"; any other step is asked.
std::string ToldBy(Peer& peer, const std::string& step, const std::string& reply)
{
    if (step.rfind("do ", 0) != 0 && step.rfind("keep ", 0) != 0)
        return peer("told");
    const std::size_t first = reply.find('#');
    return reply.substr(first + 1, reply.find('#', first + 1) - first - 1);
}

class SyncPeersElsewhereTest : public TwoPeersTest {
protected:
    // 副本: a copy of the daily category, made as the category manager makes
    // it, holding 甲, 乙 and 丙 (IDs 1, 2, 3).
    int AddCopy()
    {
        const int copy = CopyCategory(1, "副本");
        int amount = 10;
        for (const char* summary : {"甲", "乙", "丙"}) {
            TheBookDatabase().Execute("INSERT INTO [" + BookSchema::EntryTableName(copy) +
                                          "] ([状态],[日期],[摘要],[收入],[操作员],[修改时间]) VALUES (?,?,?,?,?,?)",
                                      {0, FieldValue::DateTimeFromText("2024-03-01"), summary,
                                       FieldValue(Currency::fromInteger(amount)), 1,
                                       FieldValue::StoredDateTime("2024-03-01 10:00:00")});
            amount += 10;
        }
        return copy;
    }
    static std::string BookCategories() { return Joined(BookTexts("select 名称 from 类别 order by ID", "名称")); }
};

// A deletes 副本 while B shows it. Whatever B does next is told, writes
// nothing, and B's page tree and page leave the category for the book's
// first one, where B goes on working.
TEST_F(SyncPeersElsewhereTest, EveryStepOfAComputerShowingACategoryDeletedElsewhereIsToldAndWritesNothing)
{
    constexpr const char* NotSaved = "category deleted elsewhere, not saved";
    constexpr const char* Deleted = "category deleted elsewhere";
    struct Case {
        const char* name;
        std::vector<std::string> before; // B's steps before the delete
        std::string step;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"a commit of a text typed before", {"type 3 1 甲改"}, "commit",
         "category deleted elsewhere, not saved, typed text shown: 甲改"},
        {"a reload from the page menu over a text typed before", {"type 3 1 甲改"}, "keep pagereload",
         "category deleted elsewhere, not saved, typed text shown: 甲改"},
        {"an insert", {}, "do insert 2", NotSaved},
        {"a new entry", {}, "new", NotSaved},
        {"a paste", {}, "do paste 1", "copied|category deleted elsewhere, not saved"},
        {"a move", {}, "do down 1", NotSaved},
        {"a delete", {}, "do delete 2", NotSaved},
        {"an undo", {"do edit 3 1 甲改"}, "do undo", NotSaved},
        {"a sync tick", {}, "tick", Deleted},
        {"a reload", {}, "load", Deleted},
        {"a reload from the page menu", {}, "pagereload", Deleted},
        {"a filter", {}, "filterpage 摘要：甲", Deleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int copy = AddCopy();
        StartPeers();
        ASSERT_EQ((*b)("categorypage 副本"), "1|0|甲|10|;2|0|乙|20|;3|0|丙|30|");
        for (const std::string& step : c.before)
            (*b)(step);
        EXPECT_EQ((*a)("deletecategory 副本"), "done");
        const std::vector<std::string> daily = BookRows("1");
        const std::string categories = BookCategories();

        const std::string reply = (*b)(c.step);
        EXPECT_EQ(ToldBy(*b, c.step, reply), c.told);
        EXPECT_EQ(BookRows("1"), daily);
        EXPECT_FALSE(TheBookDatabase().TableExists(BookSchema::EntryTableName(copy)));
        EXPECT_EQ((*b)("categories"), categories);
        EXPECT_EQ((*b)("showingname"), "日常收支:添加帐目");
        EXPECT_EQ((*b)("check"), "ok");

        // B goes on in the book: its page shows the daily category's last
        // three entries, and a text typed there is stored.
        (*b)("type 3 1 B续");
        EXPECT_EQ((*b)("commit"), "done");
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(Stored(13, "摘要"), "B续");
        EndPeers();
    }
}

// B's entry editor is open on 副本's 乙 when A deletes 副本. Whatever B
// does in the editor is told and writes nothing, and the editor closes with
// B's page leaving the category: its fields stand for 副本's columns, and a
// save through them would land in an entry of the category the page shows next.
TEST_F(SyncPeersElsewhereTest, TheEntryEditorOfACategoryDeletedElsewhereClosesWithNothingWritten)
{
    constexpr const char* NotSaved = "category deleted elsewhere, not saved";
    const std::string AskedThenNotSaved = std::string("帐目被修改过，而且还没有保存！|") + NotSaved;
    const std::string TypedShown = "|你输入的内容是：收入：77";
    struct Case {
        const char* name;
        bool typed; // 收入 of 乙 changed in the editor before the delete
        std::string step;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"a save", true, "editorsave", NotSaved + TypedShown},
        {"a new entry asking to save the change", true, "editornew", AskedThenNotSaved + TypedShown},
        {"the next entry asking to save the change", true, "editornext", AskedThenNotSaved + TypedShown},
        {"a new entry", false, "editornew", NotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddCopy();
        StartPeers();
        ASSERT_EQ((*b)("categorypage 副本"), "1|0|甲|10|;2|0|乙|20|;3|0|丙|30|");
        (*b)("open 3 2");
        ASSERT_EQ((*b)("entryeditor"), "open");
        if (c.typed) {
            EXPECT_EQ((*b)("editorfield 6 77"), "2|乙|77");
        }
        EXPECT_EQ((*a)("deletecategory 副本"), "done");
        const std::vector<std::string> daily = BookRows("1");

        EXPECT_EQ((*b)(c.step), "closed");
        EXPECT_EQ((*b)("told"), c.told);
        EXPECT_EQ(BookRows("1"), daily);
        EXPECT_EQ((*b)("showingname"), "日常收支:添加帐目");
        EXPECT_EQ((*b)("check"), "ok");
        EndPeers();
    }
}

// A renames 张三公司 (customer 1: entries 11, 13, 15) while B shows its
// page; B's page goes on showing that customer's entries, under the new name
// once read again, also once an entry of no customer is in the book. A sync
// tick finds the page's entries as they were (the page names its customer by
// row ID) and leaves the page and its name as they are.
TEST_F(SyncPeersElsewhereTest, ACustomerPageKeepsItsCustomerRenamedElsewhere)
{
    constexpr const char* Entries = "11|0|第11条|11|0;13|0|第13条|13|0;15|0|第15条|15|0";
    struct Case {
        const char* name;
        bool entryWithoutCustomer;
        std::string step;
        const char* shownName; // the customer's name in B's filter after the step
    };
    const std::vector<Case> cases = {
        {"a reload", false, "load", "张三新号"},
        {"a reload after an entry of no customer was added", true, "load", "张三新号"},
        {"a sync tick", true, "tick", "张三公司"},
        {"a reload from the page menu", true, "pagereload", "张三新号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheBookDatabase().Execute("UPDATE 客户 SET 名称='张三公司' WHERE ID=1");
        StartPeers();
        ASSERT_EQ((*b)("customer 1"), Entries);
        if ((*b)("syncswitch") != "down") // the tick counts the page's entries in the book
            (*b)("syncswitch");
        EXPECT_EQ((*a)("renamecustomer 1 张三新号"), "done");
        EXPECT_EQ(Joined(BookTexts("select 名称 from 客户 where ID=1", "名称")), "张三新号");
        if (c.entryWithoutCustomer)
            TheBookDatabase().Execute("INSERT INTO 1 ([ID],[状态],[摘要],[客户],[收入]) VALUES (16,0,'无客户',0,0)");

        (*b)(c.step);
        EXPECT_EQ((*b)("page"), Entries);
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ((*b)("showingname"), "日常收支:客户：＝" + std::string(c.shownName));
        EXPECT_EQ((*b)("check"), "ok");
        EndPeers();
    }
}

} // namespace
