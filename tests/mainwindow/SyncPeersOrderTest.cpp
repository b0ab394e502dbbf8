// Two computers on one book, each a process of its own (see SyncPeer.h), over
// the order of the entries: whatever either computer's page holds, a write
// that adds, deletes, brings back or moves entries lands where its user
// meant it among the book's live entries, or is refused with a word and the
// page read again. The book: category 日常 with 甲 (张三公司, 收入 1000),
// 乙 (李四商行, 支出 120), 丙 (张三公司, 支出 30), 丁 (李四商行, 支出 8), for
// some tests followed by 己 (李四商行, 支出 60) and 戊 (张三公司, 支出 50); each
// computer opened it at the start and reads it again only where a step says.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

std::vector<std::string> DailyRows() { return EntryCommandsTest::BookRows("1"); }

// A row of BookRows without its ID: what the entry it holds holds.
std::string Contents(const std::string& row) { return row.substr(row.find('|') + 1); }

// What a page of 张三公司 (customer 1) shows when read again.
constexpr const char* OfZhangSan = "客户=1";

class SyncPeersOrderTest : public TwoPeersTest {
protected:
    // What a page of the fixture's book (see ShownRows) shows when read
    // again: all entries, 张三公司's (customer 1) or 李四商行's (customer 2),
    // in row ID order or sorted by 支出.
    static std::string BookRowsOfPage(const std::string& page)
    {
        const bool all = page == "load" || page.find("全部的帐目") != std::string::npos;
        const std::string customer = page.find("李四商行") != std::string::npos || page == "customer 2" ? "2" : "1";
        return BookRowsWhere(all ? "1=1" : "客户=" + customer,
                             page.find("排序∧：支出") != std::string::npos ? "支出, ID" : "ID");
    }
    struct BookEntry {
        const char* summary;
        int customer;
        int income;
        int spending;
    };
    // The daily entries of row IDs 1, 2, ... hold these.
    static void Fill(const std::vector<BookEntry>& entries)
    {
        for (int id = 1; id <= static_cast<int>(entries.size()); ++id) {
            const BookEntry& row = entries[static_cast<std::size_t>(id - 1)];
            // 差额 holds its formula's [6]-[7], as every row the program writes does.
            TheBookDatabase().Execute("UPDATE 1 SET 摘要=?,客户=?,收入=?,支出=?,差额=? WHERE ID=?",
                                      {FieldValue(row.summary), FieldValue(row.customer),
                                       FieldValue(Currency::fromInteger(row.income)),
                                       FieldValue(Currency::fromInteger(row.spending)),
                                       FieldValue(Currency::fromInteger(row.income - row.spending)), FieldValue(id)});
        }
    }
    // 张三公司's entries are of 大米 (goods 1) and written by 王经理 (user 2,
    // as whom B works), 李四商行's of 食用油 (goods 3) by 老板 (user 1);
    // those names as the fixture has them, whatever a case renamed before.
    static void GoodsAndWritersByCustomer()
    {
        TheBookDatabase().Execute("UPDATE 客户 SET 名称='张三公司' WHERE ID=1");
        TheBookDatabase().Execute("UPDATE 物品 SET 名称='大米' WHERE ID=1");
        TheBookDatabase().Execute("UPDATE 用户 SET 名称='王经理' WHERE ID=2");
        TheBookDatabase().Execute("UPDATE 1 SET 物品=1, 操作员=2 WHERE 客户=1");
        TheBookDatabase().Execute("UPDATE 1 SET 物品=3, 操作员=1 WHERE 客户=2");
    }
    // Peers A and B on the book of 甲 乙 丙 丁.
    void StartOnFixture(bool goodsAndWritersByCustomer = false)
    {
        ReplaceDailyEntries({1, 2, 3, 4});
        Fill({{"甲", 1, 1000, 0}, {"乙", 2, 0, 120}, {"丙", 1, 0, 30}, {"丁", 2, 0, 8}});
        if (goodsAndWritersByCustomer)
            GoodsAndWritersByCustomer();
        OpenPeers();
    }
    // Peers A and B on the book of 甲 乙 丙 丁 己 戊 (甲 丙 戊 张三公司's, 乙 丁 己 李四商行's).
    void StartOnSixEntries(bool goodsAndWritersByCustomer = false)
    {
        ReplaceDailyEntries({1, 2, 3, 4, 5, 6});
        Fill({{"甲", 1, 1000, 0}, {"乙", 2, 0, 120}, {"丙", 1, 0, 30}, {"丁", 2, 0, 8}, {"己", 2, 0, 60},
              {"戊", 1, 0, 50}});
        if (goodsAndWritersByCustomer)
            GoodsAndWritersByCustomer();
        OpenPeers();
    }
    void InsertAt(Peer& peer, int row)
    {
        peer("open " + Cell(Summary, row));
        peer("menu 帐目插入");
    }
    void AddNew(Peer& peer, int row, const std::string& summary)
    {
        peer("new");
        peer("type " + Cell(Summary, row) + " " + summary);
        EXPECT_EQ(peer("commit"), "done");
    }
    // What a "do" step was told: its answer is "<outcome>#<told>#<history>".
    static std::string ToldBy(const std::string& answer)
    {
        const std::size_t first = answer.find('#');
        return answer.substr(first + 1, answer.find('#', first + 1) - first - 1);
    }
    // `peer`'s undo on 张三公司's page is refused as added elsewhere, leaves
    // the book's order `live` as it was, and the page read again shows
    // `shown`, the book's rows of the page; returns the undo's answer.
    static std::string ExpectUndoRefusedShowingTheBook(Peer& peer, const std::string& live, const std::string& shown)
    {
        const std::string undo = peer("do undo");
        EXPECT_EQ(ToldBy(undo), "added elsewhere");
        EXPECT_EQ(LiveOrder(), live);
        EXPECT_EQ(ShownRows(peer), BookRowsWhere(OfZhangSan));
        EXPECT_EQ(ShownRows(peer), shown);
        EXPECT_EQ(peer("check"), "ok");
        return undo;
    }
    // The step just taken by `peer` either did what its user meant (the book
    // then reads `meant`) or was refused with `refusal` and left the book at
    // `before`; either way the page agrees with itself after. `told`: what
    // the step was told, when already read.
    static void ExpectMeantOrRefused(Peer& peer, const std::string& before, const std::string& meant,
                                     const std::string& refusal, std::string told = {})
    {
        if (told.empty())
            told = peer("told");
        const std::string order = LiveOrder();
        if (order == meant)
            EXPECT_EQ(told, "nothing");
        else
            EXPECT_TRUE(order == before && told == refusal) << "book " << order << ", told " << told;
        EXPECT_EQ(peer("check"), "ok");
    }
    // The same, and when refused, the step taken again on the page read
    // again does what was meant.
    void ExpectMeantAtLast(Peer& peer, const std::string& before, const std::string& meant, const std::string& refusal,
                           const std::function<void()>& step)
    {
        ExpectMeantOrRefused(peer, before, meant, refusal);
        if (LiveOrder() == meant)
            return;
        step();
        EXPECT_EQ(peer("told"), "nothing");
        EXPECT_EQ(LiveOrder(), meant);
    }
};

// An own new entry, or own pasted entries, between entries added elsewhere and
// an insert: the insert never carries an entry past entries its page does not
// show.
TEST_F(SyncPeersOrderTest, AnInsertNeverPassesEntriesAddedElsewhereWhateverThePageAddedItself)
{
    StartOnFixture();
    // B pastes Q_1 Q_2; A, not read again, adds an entry (after Q_1 Q_2,
    // which its page takes in first) and inserts at row 2.
    (*b)("pasteas 4 Q_1 Q_2");
    AddNew(*a, 7, "新");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,Q_1,Q_2,新");
    InsertAt(*a, 2);
    ExpectMeantAtLast(*a, "甲,乙,丙,丁,Q_1,Q_2,新", "甲,_,乙,丙,丁,Q_1,Q_2,新", "added elsewhere",
                      [&] { InsertAt(*a, 2); });
    EndPeers();

    // A pastes P_1; B pastes Q_1 Q_2 (its page shows them, not P_1) and
    // inserts at row 2.
    StartOnFixture();
    (*a)("pasteas 4 P_1");
    (*b)("pasteas 4 Q_1 Q_2");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,P_1,Q_1,Q_2");
    InsertAt(*b, 2);
    ExpectMeantAtLast(*b, "甲,乙,丙,丁,P_1,Q_1,Q_2", "甲,_,乙,丙,丁,P_1,Q_1,Q_2", "added elsewhere",
                      [&] { InsertAt(*b, 2); });
    EndPeers();

    // The same with B's new entry (after P_1) in place of its paste,
    // inserting at row 4.
    StartOnFixture();
    (*a)("pasteas 4 P_1");
    AddNew(*b, 6, "新");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,P_1,新");
    InsertAt(*b, 4);
    ExpectMeantAtLast(*b, "甲,乙,丙,丁,P_1,新", "甲,乙,丙,_,丁,P_1,新", "added elsewhere", [&] { InsertAt(*b, 4); });
}

// Pages that name 张三公司's entries by a name: its customer page, or a
// filter on the customer, the goods (大米) or the writer (王经理) of those
// entries; each with the name renamed elsewhere or not (B renames the
// customer in its customer manager; another computer the goods or the user).
struct NamingPage {
    const char* page;    // the step that shows A's page
    const char* renamed; // what the rename leaves the page's name as ("": not renamed)
    const char* shownAfterRefusal; // the condition of the book's rows the page then shows ("": none)
};

const NamingPage NamingPages[] = {
    {"customer 1", "", OfZhangSan},
    {"customer 1", "张三新号", OfZhangSan},
    {"filter 客户：＝张三公司", "", OfZhangSan},
    {"filter 客户：＝张三公司", "张三新号", ""},
    {"filter 物品：＝大米", "", "物品=1"},
    {"filter 物品：＝大米", "精米", ""},
    {"filter 操作员：＝王经理", "", "操作员=2"},
    {"filter 操作员：＝王经理", "王总", ""},
};

// The name A's page names renamed elsewhere.
void RenameElsewhere(const NamingPage& c, Peer& b)
{
    const std::string page = c.page;
    if (!*c.renamed)
        return;
    if (page.find("物品") != std::string::npos)
        TheBookDatabase().Execute("UPDATE 物品 SET 名称=? WHERE ID=1", {c.renamed});
    else if (page.find("操作员") != std::string::npos)
        TheBookDatabase().Execute("UPDATE 用户 SET 名称=? WHERE ID=2", {c.renamed});
    else
        EXPECT_EQ(b("renamecustomer 1 " + std::string(c.renamed)), "done");
}

std::string NameOf(const NamingPage& c)
{
    return std::string(c.page) + (*c.renamed ? ", renamed " + std::string(c.renamed) : "");
}

// A's page shows 甲 丙; B pastes Q, a copy of 丙, which the book appends
// after 丁, and the name is renamed. A's insert of a blank before 丙 would
// carry 丙 past Q: it is refused as added elsewhere, whatever was renamed,
// and the book's order stays. The page is read again by its filter: a customer's page follows
// its customer, a filter of a name that is gone shows nothing.
TEST_F(SyncPeersOrderTest, AnInsertJudgesThePagesEntriesWhateverNameTheyGotElsewhere)
{
    for (const NamingPage& c : NamingPages) {
        SCOPED_TRACE(NameOf(c));
        StartOnFixture(true);
        (*a)(c.page);
        ASSERT_EQ(ShownRows(*a), "1 甲,3 丙");
        ASSERT_EQ((*b)("filter 全部的帐目"), "4");
        (*b)("pasteas 3 Q");
        ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,Q");
        RenameElsewhere(c, *b);
        InsertAt(*a, 2);
        EXPECT_EQ((*a)("told"), "added elsewhere");
        EXPECT_EQ(LiveOrder(), "甲,乙,丙,丁,Q");
        EXPECT_EQ(ShownRows(*a), *c.shownAfterRefusal ? BookRowsWhere(c.shownAfterRefusal) : "");
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// A's page shows 甲 丙 戊 and A deletes 戊; B pastes a copy of 甲 and moves
// it above 己, carrying it past 戊's row. A's undo is refused as added
// elsewhere, whatever was renamed, and the book's order stays. The copy lies
// after the page's last row: the page keeps its rows and history and takes
// it in by its query, as it read its rows.
TEST_F(SyncPeersOrderTest, AnUndoJudgesThePagesEntriesWhateverNameTheyGotElsewhere)
{
    for (const NamingPage& c : NamingPages) {
        SCOPED_TRACE(NameOf(c));
        StartOnSixEntries(true);
        (*a)(c.page);
        ASSERT_EQ(ShownRows(*a), "1 甲,3 丙,6 戊");
        EXPECT_EQ(ToldBy((*a)("do delete 3")), "nothing");
        RenameElsewhere(c, *b);
        ASSERT_EQ((*b)("filter 全部的帐目"), "5");
        EXPECT_EQ(ToldBy((*b)("do paste 1")), "copied");
        EXPECT_EQ(ToldBy((*b)("do up 6")), "nothing");
        const std::string moved = "甲,乙,丙,丁,甲,己";
        ASSERT_EQ(LiveOrder(), moved);
        EXPECT_EQ(ToldBy((*a)("do undo")), "added elsewhere");
        EXPECT_EQ(LiveOrder(), moved);
        // The page keeps its query, which selects the copy as it selects 甲.
        EXPECT_EQ(ShownRows(*a), "1 甲,3 丙,5 甲");
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// Entries made live again by an undo or a redo count as added for the other
// computer: its insert does not pass them.
TEST_F(SyncPeersOrderTest, EntriesBroughtBackByAnUndoOrARedoAreNotPassedByAnInsertElsewhere)
{
    // A deletes 丙; B reads again; A undoes the delete; B inserts at its row 2.
    StartOnFixture();
    (*a)("do delete 3");
    (*b)("load");
    (*a)("do undo");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁");
    InsertAt(*b, 2);
    ExpectMeantAtLast(*b, "甲,乙,丙,丁", "甲,_,乙,丙,丁", "added elsewhere", [&] { InsertAt(*b, 2); });
    EndPeers();

    // A pastes Q_1 Q_2 and undoes it; B reads again; A redoes the paste; B
    // inserts at its row 2.
    StartOnFixture();
    (*a)("pasteas 4 Q_1 Q_2");
    (*a)("do undo");
    (*b)("load");
    (*a)("do redo");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,Q_1,Q_2");
    InsertAt(*b, 2);
    ExpectMeantAtLast(*b, "甲,乙,丙,丁,Q_1,Q_2", "甲,_,乙,丙,丁,Q_1,Q_2", "added elsewhere", [&] { InsertAt(*b, 2); });
}

// A deletes 丙, on the whole book's page or on 张三公司's (甲 丙); B, read
// again, inserts at its row 2, which carries 乙 from row ID 2 past 丙's row
// ID 3 to 4; A undoes its delete: 丙 comes back between 乙 and 丁, or the
// undo is refused and A's page read again. The customer's page shows
// neither 乙 nor the new entry, yet its undo may not bring 丙 back before 乙.
TEST_F(SyncPeersOrderTest, AnUndoOfADeleteBringsTheEntryBackOnlyBetweenTheEntriesItsPageShowed)
{
    const struct {
        const char* page; // the step that shows A's page
        int row;          // 丙's row there
        const char* refusal;
        int countRefused; // the entries A's page shows when refused, and when done
        int countDone;
    } cases[] = {
        {"load", 3, "moved elsewhere", 4, 5},
        {"customer 1", 2, "added elsewhere", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        StartOnFixture();
        (*a)(c.page);
        (*a)("do delete " + std::to_string(c.row));
        (*b)("load");
        InsertAt(*b, 2);
        ASSERT_EQ(LiveOrder(), "甲,_,乙,丁");
        const std::string undo = (*a)("do undo");
        ExpectMeantOrRefused(*a, "甲,_,乙,丁", "甲,_,乙,丙,丁", c.refusal, ToldBy(undo));
        EXPECT_EQ((*a)("count"), std::to_string(LiveOrder() == "甲,_,乙,丁" ? c.countRefused : c.countDone));
        EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
        EndPeers();
    }
}

// A deletes 丙, which stood between 乙 and 丁; B, read again on the whole
// book's page, moves 己 up twice: 己 passes 丁, then 乙, which is carried
// from row ID 2 past 丙's row ID 3 to 4. A undoes its delete before its page
// is read again (no tick, or a tick that leaves the page alone while a text
// is typed in 甲's row): 丙 comes back between 乙 and 丁, or the undo is
// refused and A's page read again. On a page of part of the book both of
// B's moves lie among the entries it does not show. The page of all entries
// shows 乙 丁 己 where they stood: the undo of the typed text, which comes
// first, is refused there (the page would go on showing an order the book
// no longer has), the page read again and the text kept.
TEST_F(SyncPeersOrderTest, AnUndoOfADeleteDoesNotBringTheEntryBackAheadOfOneCarriedPastItsRow)
{
    const struct {
        const char* page; // the step that shows A's page
        int row;          // 丙's row there
        const char* refusal;
        int countRefused; // the entries A's page shows when refused
        bool showsMoved;  // it shows the entries B moved
    } cases[] = {
        {"filter 全部的帐目", 3, "moved elsewhere", 5, true},
        {"filter 全部的帐目，排序∧：支出", 3, "moved elsewhere", 5, true},
        {"customer 1", 2, "added elsewhere", 2, false},
        {"filter 客户：＝张三公司", 2, "added elsewhere", 2, false},
        {"filter 客户：＝张三公司，排序∧：支出", 2, "added elsewhere", 2, false},
    };
    const std::string moved = "甲,己,乙,丁,戊";
    for (const auto& c : cases)
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.page) + (typed ? ", a text typed in 甲's row" : ""));
            StartOnSixEntries();
            (*a)(c.page);
            EXPECT_EQ(ToldBy((*a)("do delete " + std::to_string(c.row))), "nothing");
            ASSERT_EQ(LiveOrder(), "甲,乙,丁,己,戊");
            ASSERT_EQ((*b)("filter 全部的帐目"), "5");
            EXPECT_EQ(ToldBy((*b)("do up 4")), "nothing");
            ASSERT_EQ(LiveOrder(), "甲,乙,己,丁,戊");
            EXPECT_EQ(ToldBy((*b)("do up 3")), "nothing");
            ASSERT_EQ(LiveOrder(), moved);
            if (typed) {
                // The tick leaves the page as it is for the typed text; the
                // undo commits the text and takes it back first.
                (*a)("typed " + Cell(Income, 1) + " 7");
                EXPECT_EQ((*a)("tick"), std::to_string(static_cast<int>(SyncOutcome::Unchanged)));
                const std::string undoTyped = (*a)("keep undo");
                ASSERT_EQ(LiveOrder(), moved);
                if (c.showsMoved) {
                    EXPECT_EQ(ToldBy(undoTyped), "added elsewhere");
                    EXPECT_EQ(undoTyped.substr(undoTyped.rfind('#') + 1), "0,0");
                    EXPECT_EQ(Stored(1, "收入"), "7");
                    EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
                    EndPeers();
                    continue;
                }
                EXPECT_EQ(ToldBy(undoTyped), "nothing");
                EXPECT_EQ(Stored(1, "收入"), "1000");
            }
            const std::string undo = (*a)("do undo");
            ExpectMeantOrRefused(*a, moved, "甲,己,乙,丙,丁,戊", c.refusal, ToldBy(undo));
            EXPECT_EQ((*a)("count"), std::to_string(c.countRefused + (LiveOrder() == moved ? 0 : 1)));
            EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
            EndPeers();
        }
}

// An undo of a delete on A's page, against what B and a third computer C
// did on the book of 甲 乙 丙 丁 己 戊 (甲 丙 戊 张三公司's, 乙 丁 己 李四商行's),
// their pages read as each case says. The undo is refused only where a move
// after the delete carried an entry from one side of a returning row to the
// other, or the record of moves no longer reaches back to the delete, or a
// row the page shows was moved or deleted elsewhere: the page would show
// entries in an order, or entries, the book no longer has. Otherwise every
// entry comes back where it stood. Either way the page then shows the
// book's entries of the page in the book's order. A refused undo costs that
// step alone where the page showed them so already: the page is not read
// again and its history stays; a page read again starts a new history, as
// every load does.
TEST_F(SyncPeersOrderTest, AnUndoIsRefusedOnlyWhereAMoveAfterItsStepCarriedAnEntryPastItsRow)
{
    const auto run = [](Peer& peer, const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            const std::string answer = peer(command);
            ASSERT_TRUE(command.rfind("do ", 0) != 0 || ToldBy(answer) == "nothing") << command << ": " << answer;
        }
    };
    const std::vector<std::string> onBsPage = {"customer 2"};
    const std::vector<std::string> onTheWholeBook = {"filter 全部的帐目"};
    const auto then = [](std::vector<std::string> first, const std::vector<std::string>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    std::vector<std::string> manyRaises = onBsPage; // 102 deletes and undos of 己, none carrying an entry
    for (int i = 0; i < 51; ++i) {
        manyRaises.push_back("do delete 3");
        manyRaises.push_back("do undo");
    }
    const struct {
        const char* name;
        const char* page;    // A's page
        int row;             // 丙's row there
        std::vector<std::string> before; // B's steps before A's delete (A deletes all its entries after them)
        std::vector<std::string> after;  // B's steps between A's delete and its undo
        bool third;          // C takes B's steps
        const char* meant;   // the book after the undo; empty: refused with
        const char* refusal = "";
        const char* countRefused = ""; // the entries A's page shows when refused
        const char* history = "";      // A's undo and redo steps after the refusal
    } cases[] = {
        // Go through.
        {"B moved 丁 above 乙 before the delete", "customer 1", 0, then(onBsPage, {"do up 2"}), {}, false,
         "甲,丁,丙,乙,己,戊"},
        {"B deleted 乙 and 丁 in one command", "customer 1", 2, {}, then(onBsPage, {"do delete 1 2"}), false,
         "甲,丙,己,戊"},
        {"B deleted 乙, then 丁", "customer 1", 2, {}, then(onBsPage, {"do delete 1", "do delete 1"}), false,
         "甲,丙,己,戊"},
        // Refused.
        {"B deleted 乙 and 丁, shown beside 丙 on A's page", "filter 全部的帐目", 3, {},
         then(onBsPage, {"do delete 1 2"}), false, "", "added elsewhere", "3", "0,0"},
        {"C moved 戊, shown on A's page, above 己", "customer 1", 2, {}, then(onTheWholeBook, {"do up 5"}), true, "",
         "added elsewhere", "2", "0,0"},
        {"B moved 甲, shown on A's page, below 乙", "filter 客户：＝张三公司", 2, {},
         then(onTheWholeBook, {"do down 1"}), false, "", "added elsewhere", "2", "0,0"},
        {"B moved 丁 above 乙 after the delete", "customer 1", 2, {}, then(onBsPage, {"do up 2"}), false, "",
         "added elsewhere", "2", "1,0"},
        {"B moved 丁 above 乙 after the delete, on a filter", "filter 客户：＝张三公司", 2, {},
         then(onBsPage, {"do up 2"}), false, "", "added elsewhere", "2", "1,0"},
        {"B moved 丁 above 乙 after the delete, on a sorted filter", "filter 客户：＝张三公司，排序∧：支出", 2, {},
         then(onBsPage, {"do up 2"}), false, "", "added elsewhere", "2", "1,0"},
        {"C moved 丁 above 乙 after the delete", "customer 1", 2, {}, then(onBsPage, {"do up 2"}), true, "",
         "added elsewhere", "2", "1,0"},
        {"B inserted an entry above 乙", "customer 1", 2, {}, then(onBsPage, {"do insert 1"}), false, "",
         "added elsewhere", "2", "1,0"},
        {"A's page more than 100 moves behind", "customer 1", 2, {}, manyRaises, false, "", "added elsewhere", "2",
         "0,0"},
        {"B moved 己 above 丁, both shown on A's page", "filter 全部的帐目", 3, {}, then(onTheWholeBook, {"do up 4"}),
         false, "", "moved elsewhere", "5", "0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnSixEntries();
        std::unique_ptr<Peer> third;
        if (c.third) {
            third = std::make_unique<Peer>(book.path(), "C");
            ASSERT_TRUE(third->ready());
        }
        Peer& other = c.third ? *third : *b;
        (*a)(c.page);
        run(other, c.before);
        const std::string deleted = c.row != 0 ? std::to_string(c.row) : "1 2 3";
        EXPECT_EQ(ToldBy((*a)("do delete " + deleted)), "nothing");
        run(other, c.after);
        const std::string before = LiveOrder();
        const std::string undo = (*a)("do undo");
        if (*c.meant != '\0') {
            EXPECT_EQ(ToldBy(undo), "nothing");
            EXPECT_EQ(LiveOrder(), c.meant);
            EXPECT_EQ(undo.substr(undo.rfind('#') + 1), "0,1");
        } else {
            EXPECT_EQ(ToldBy(undo), c.refusal);
            EXPECT_EQ(LiveOrder(), before);
            EXPECT_EQ((*a)("count"), c.countRefused);
            EXPECT_EQ(undo.substr(undo.rfind('#') + 1), c.history);
        }
        EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
        EXPECT_EQ((*a)("check"), "ok");
        if (third) {
            EXPECT_TRUE(third->Finish());
        }
        EndPeers();
    }
}

// A adds a blank after 戊 and takes it back; B, read again on the whole
// book's page, adds X and moves it up, which carries X from the row ID
// after the blank's past it, and 戊 the other way. A redoes its new entry:
// there is no place left between 戊 and X, so the redo is refused and A's
// page read again.
TEST_F(SyncPeersOrderTest, ARedoOfANewEntryIsRefusedWhenAnEntryWasCarriedPastItsRow)
{
    const struct {
        const char* page;
        const char* refusal;
        const char* count; // the entries A's page shows when refused
    } cases[] = {
        {"filter 全部的帐目", "moved elsewhere", "7"},
        {"customer 2", "added elsewhere", "3"},
        {"filter 客户：＝李四商行", "added elsewhere", "3"},
    };
    const std::string moved = "甲,乙,丙,丁,己,X,戊";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        StartOnSixEntries();
        (*a)(c.page);
        (*a)("new");
        ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,己,戊,_");
        EXPECT_EQ(ToldBy((*a)("do undo")), "nothing");
        ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,己,戊");
        ASSERT_EQ((*b)("filter 全部的帐目"), "6");
        AddNew(*b, 7, "X");
        EXPECT_EQ(ToldBy((*b)("do up 7")), "nothing");
        ASSERT_EQ(LiveOrder(), moved);
        EXPECT_EQ(ToldBy((*a)("do redo")), c.refusal);
        EXPECT_EQ(LiveOrder(), moved);
        EXPECT_EQ((*a)("count"), c.count);
        EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// A write that failed because the book was busy leaves the page's idea of
// the book where it was: another computer's move after it is not taken for
// the page's own, and a typed amount never lands in the entry moved into its
// row.
TEST_F(SyncPeersOrderTest, AWriteThatFailedBusyDoesNotPassAMoveElsewhereForItsOwn)
{
    StartOnFixture();
    // Another program holds a read of the book while A adds an entry.
    BookDatabase& held = TheBookDatabase();
    held.RunSql("BEGIN");
    ASSERT_EQ(BookRows("1").size(), 4u);
    (*a)("new");
    EXPECT_EQ((*a)("told"), "帐本正被另一台电脑占用，你的修改没有保存。");
    held.RunSql("COMMIT");
    // B moves 丙 above 乙; A puts 收入 7 on its row 2 (乙 on its page).
    (*b)("select 3");
    (*b)("menu 帐目上移");
    ASSERT_EQ(LiveOrder(), "甲,丙,乙,丁");
    const std::string untouched = Stored(2, "收入");
    const std::string edit = (*a)("do edit " + Cell(Income, 2) + " 7");
    EXPECT_EQ(Stored(2, "收入"), untouched) << "7 landed in 丙";
    EXPECT_TRUE(Stored(3, "收入") == "7" || ToldBy(edit) == "moved elsewhere, typed text shown: 7") << edit;
}

// A copies and pastes its new entry 新 unchanged; B, read again, moves the
// copy above 新. The two look the same wherever they stand: A's undo of the
// paste leaves one 新. Its undo of the typing would change the entry in its
// row, through which B carried entries: whatever that row holds, only the
// record of moves could tell which entry it is, so the undo is refused as
// moved and the one 新 stays.
TEST_F(SyncPeersOrderTest, AnUndoOfAPasteAfterAMoveElsewhereLeavesOneOfTwoAlikeEntries)
{
    StartOnFixture();
    AddNew(*a, 5, "新");
    (*a)("do paste 5");
    (*b)("load");
    EXPECT_EQ(ToldBy((*b)("do up 6")), "nothing");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,新,新");
    EXPECT_EQ(ToldBy((*a)("do undo")), "nothing");
    EXPECT_EQ(LiveOrder(), "甲,乙,丙,丁,新");
    EXPECT_EQ(ToldBy((*a)("do undo")), "moved elsewhere");
    EXPECT_EQ(LiveOrder(), "甲,乙,丙,丁,新");
    EXPECT_EQ((*a)("check"), "ok");
}

// A customer copy made on this computer adds entries of its own: this
// computer's next insert on the category's page goes through and keeps the
// copies after 丁.
TEST_F(SyncPeersOrderTest, ACustomerCopyMadeHereIsNotAddedElsewhere)
{
    StartOnFixture();
    (*a)("customercopy 1 甲乙副本");
    ASSERT_EQ(LiveOrder(), "甲,乙,丙,丁,甲,丙");
    InsertAt(*a, 2);
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_EQ(LiveOrder(), "甲,_,乙,丙,丁,甲,丙");
    EXPECT_EQ((*a)("check"), "ok");
}

// On 张三公司's page (甲 丙), one computer: A inserts a blank before 丙 and
// pastes a copy of it (the copy stands last); a day later it inserts a
// second blank before 丙, whose contents pass through the rows down to the
// copy, types the new blank's 摘要, moves a row up and undoes the move, the
// typing and the insert, then redoes the insert and the typing. Both blanks
// hold the same 摘要, amounts and customer, told apart only by their date
// and time of change: each undo and redo writes only the rows its step
// wrote, and leaves them holding what the step left there, the typed
// 摘要 back in the row of the second blank and the copy untouched.
TEST_F(SyncPeersOrderTest, AnUndoneInsertRedoneOnACustomersPageBringsItsTypingBackToItsOwnBlank)
{
    StartOnFixture();
    (*a)("customer 1");
    ASSERT_EQ((*a)("count"), "2");
    EXPECT_EQ(ToldBy((*a)("do insert 2")), "nothing");
    (*a)("do paste 2");
    ASSERT_EQ(LiveOrder(), "甲,乙,_,丁,丙,_");
    const std::vector<std::string> pasted = DailyRows();
    (*a)("at 86400");

    const auto step = [&](const std::string& command, const std::string& order) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ToldBy((*a)("do " + command)), "nothing");
        EXPECT_EQ(LiveOrder(), order);
        EXPECT_EQ((*a)("check"), "ok");
        return DailyRows();
    };
    const std::vector<std::string> inserted = step("insert 3", "甲,乙,_,丁,_,丙,_");
    ASSERT_EQ(inserted.size(), 7u);
    EXPECT_NE(Contents(inserted[4]), Contents(pasted[5])) << "the second blank is told apart from the copy";
    EXPECT_EQ(Contents(inserted[6]), Contents(pasted[5])) << "the copy moved into the added row, as it was";
    const std::vector<std::string> typed = step("edit " + Cell(Summary, 3) + " 插", "甲,乙,_,丁,插,丙,_");
    step("up 2", "_,乙,甲,丁,插,丙,_");
    EXPECT_EQ(step("undo", "甲,乙,_,丁,插,丙,_"), typed) << "the move undone";
    EXPECT_EQ(step("undo", "甲,乙,_,丁,_,丙,_"), inserted) << "the typing undone";
    const std::vector<std::string> undone = step("undo", "甲,乙,_,丁,丙,_");
    EXPECT_EQ(std::vector<std::string>(undone.begin(), undone.begin() + 6), pasted) << "the insert undone";
    EXPECT_EQ(Contents(undone[6]), "200" + Contents(inserted[4]).substr(1)) << "the blank deleted in the added row";
    EXPECT_EQ(step("redo", "甲,乙,_,丁,_,丙,_"), inserted) << "the insert redone";
    EXPECT_EQ(step("redo", "甲,乙,_,丁,插,丙,_"), typed) << "the typing redone";
}



// A on 张三公司's page (甲 丙 戊) deletes 戊; B, on the whole book's page,
// moves 丙 up twice (past 乙, then past 甲). A's page still shows 甲 before
// 丙, which the book no longer has: its undo is refused and the page read
// again, showing 丙 甲 as the book does, with nothing left to undo.
TEST_F(SyncPeersOrderTest, AnUndoAfterTwoMovesElsewherePassedTheShownEntriesShowsTheBooksOrder)
{
    StartOnSixEntries();
    (*a)("customer 1");
    EXPECT_EQ(ToldBy((*a)("do delete 3")), "nothing");
    ASSERT_EQ((*b)("filter 全部的帐目"), "5");
    EXPECT_EQ(ToldBy((*b)("do up 3")), "nothing");
    EXPECT_EQ(ToldBy((*b)("do up 2")), "nothing");
    const std::string moved = "丙,甲,乙,丁,己";
    ASSERT_EQ(LiveOrder(), moved);
    const std::string undo = ExpectUndoRefusedShowingTheBook(*a, moved, "1 丙,2 甲");
    EXPECT_EQ(undo.substr(undo.rfind('#') + 1), "0,0");
}

// A refused undo or redo keeps A's page and its history where the page
// shows the book's entries of the page in the book's order: the entries
// added or moved elsewhere after its rows then come onto it, so that it
// shows the book, as the refusal says; where it cannot take them in (a row
// among its own was touched elsewhere too), it is read again. A on
// 张三公司's page (甲 丙 戊) deletes 戊, or types over 甲 on the whole
// book's page; B then carries an entry past 戊's row or changes 甲, and adds
// X. Each undo tried is refused the same way, the book's order kept, A's
// page the book's after each; the sync tick with its switch up then reads
// nothing again and keeps the history.
TEST_F(SyncPeersOrderTest, ARefusedStepShowsWhatWasAddedOrMovedAfterThePagesRows)
{
    const struct {
        const char* name;
        const char* page;              // A's page
        const char* onA;               // A's step, refused when undone
        std::vector<std::string> onB;
        const char* book;              // the book's order after B
        const char* told;
        const char* shown;             // A's page after each refusal
        const char* history;           // A's undo and redo steps after it
    } cases[] = {
        {"X of 张三公司 carried past 戊's row: taken in", "customer 1", "do delete 3",
         {"filter 全部的帐目", "pasteas 1 X", "do up 6"}, "甲,乙,丙,丁,X,己", "added elsewhere", "1 甲,3 丙,5 X",
         "1,0"},
        {"X of 李四商行 carried past 戊's row: nothing to take in", "customer 1", "do delete 3",
         {"customer 2", "pasteas 3 X", "do up 4"}, "甲,乙,丙,丁,X,己", "added elsewhere", "1 甲,3 丙", "1,0"},
        {"X of 张三公司 carried past 戊's row after 乙 was deleted: read again", "customer 1", "do delete 3",
         {"filter 全部的帐目", "do delete 2", "pasteas 1 X", "do up 5"}, "甲,丙,丁,X,己", "added elsewhere",
         "1 甲,3 丙,5 X", "0,0"},
        {"甲 changed and X pasted after it: taken in", "filter 全部的帐目", "do edit 6 1 500",
         {"filter 全部的帐目", "do edit 7 1 9", "pasteas 2 X"}, "甲,乙,丙,丁,己,戊,X", "changed elsewhere",
         "1 甲,2 乙,3 丙,4 丁,5 己,6 戊,13 X", "1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnSixEntries();
        (*a)(c.page);
        EXPECT_EQ(ToldBy((*a)(c.onA)), "nothing");
        for (const std::string& command : c.onB) {
            const std::string answer = (*b)(command);
            ASSERT_TRUE(command.rfind("do ", 0) != 0 || ToldBy(answer) == "nothing") << command << ": " << answer;
        }
        EXPECT_EQ((*b)("told"), "nothing");
        ASSERT_EQ(LiveOrder(), c.book);
        for (int i = 0; i < 2; ++i) {
            const std::string undo = (*a)("do undo");
            EXPECT_EQ(ToldBy(undo), i == 0 || std::string(c.history) != "0,0" ? c.told : "当前没有可撤消的，");
            EXPECT_EQ(undo.substr(undo.rfind('#') + 1), c.history);
            EXPECT_EQ(LiveOrder(), c.book);
            EXPECT_EQ(ShownRows(*a), c.shown);
            EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
            EXPECT_EQ((*a)("check"), "ok");
        }
        EXPECT_NE((*a)("tick"), std::to_string(static_cast<int>(SyncOutcome::Reloaded)));
        EXPECT_EQ((*a)("history"), c.history);
        EXPECT_EQ(ShownRows(*a), c.shown);
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// After an own append (a new entry, a paste, an Excel import: entries added
// elsewhere after the page's rows come in first and the page settles the
// moves there) and its undo, A undoes its delete of its page's last entries
// on 张三公司's page: 戊, or 丙 and 戊. B, on 李四商行's page, had carried an
// entry past a deleted row (X pasted and moved up past 戊's row, or 丁 moved
// above 乙, past 丙's), or pasted X and moved nothing. The undo is refused
// as it is without the append, the book's order kept, or done in the book's
// order; either way A's page then shows the book's entries of the page.
TEST_F(SyncPeersOrderTest, AnUndoneDeleteAfterAnOwnAppendComesBackOnlyInTheBooksOrder)
{
    const struct {
        const char* name;
        std::vector<std::string> commands; // A's append, then its undo ("" for none)
    } appends[] = {
        {"no append", {}},
        {"a new entry", {"do newentry", "do undo"}},
        {"a paste", {"do pasterows 1", "do undo"}},
        {"an Excel import", {"import 1 1", "do undo"}},
    };
    const struct {
        const char* name;
        const char* deleted; // A's rows
        std::vector<std::string> onB;
        const char* book;    // the book's order after B
        const char* meant;   // after the undo; "" refused as added elsewhere
    } cases[] = {
        {"戊; X carried past its row", "3", {"customer 2", "pasteas 3 X", "do up 4"}, "甲,乙,丙,丁,X,己", ""},
        {"丙 and 戊; X carried past 戊's row", "2 3", {"customer 2", "pasteas 3 X", "do up 4"}, "甲,乙,丁,X,己", ""},
        {"丙 and 戊; 丁 carried past 丙's row", "2 3", {"customer 2", "do up 2"}, "甲,丁,乙,己", ""},
        {"戊; X pasted, nothing carried", "3", {"customer 2", "pasteas 3 X"}, "甲,乙,丙,丁,己,X",
         "甲,乙,丙,丁,己,戊,X"},
        {"丙 and 戊; X pasted, nothing carried", "2 3", {"customer 2", "pasteas 3 X"}, "甲,乙,丁,己,X",
         "甲,乙,丙,丁,己,戊,X"},
    };
    for (const auto& append : appends)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + append.name);
            StartOnSixEntries();
            (*a)("customer 1");
            EXPECT_EQ(ToldBy((*a)("do delete " + std::string(c.deleted))), "nothing");
            for (const std::string& command : c.onB) {
                const std::string answer = (*b)(command);
                ASSERT_TRUE(command.rfind("do ", 0) != 0 || ToldBy(answer) == "nothing") << command << ": " << answer;
            }
            EXPECT_EQ((*b)("told"), "nothing");
            ASSERT_EQ(LiveOrder(), c.book);
            for (const std::string& command : append.commands) {
                const std::string answer = (*a)(command);
                if (command.rfind("do ", 0) == 0) {
                    EXPECT_EQ(ToldBy(answer), command == "do pasterows 1" ? "copied" : "nothing") << command;
                }
                EXPECT_EQ(ShownRows(*a), BookRowsWhere(OfZhangSan)) << command;
            }
            EXPECT_EQ((*a)("told"), "nothing");
            EXPECT_EQ(LiveOrder(), c.book);
            const std::string redoable = append.commands.empty() ? "0" : "1";
            const std::string undo = (*a)("do undo");
            if (*c.meant != '\0') {
                EXPECT_EQ(ToldBy(undo), "nothing");
                EXPECT_EQ(LiveOrder(), c.meant);
                EXPECT_EQ(undo.substr(undo.rfind('#') + 1), "0," + std::to_string(std::stoi(redoable) + 1));
            } else {
                EXPECT_EQ(ToldBy(undo), "added elsewhere");
                EXPECT_EQ(LiveOrder(), c.book);
                EXPECT_EQ(undo.substr(undo.rfind('#') + 1), "1," + redoable);
            }
            EXPECT_EQ(ShownRows(*a), BookRowsWhere(OfZhangSan));
            EXPECT_EQ((*a)("check"), "ok");
            EndPeers();
        }
}

// B on 张三公司's page deletes 戊; A, on the whole book's page, moves 丙 (the
// entry B's page shows before 戊) below 丁. 戊 could come back where it stood,
// but B's page would show 丙 in a row that holds 丁 now: B's undo is refused
// and the page read again, in the book's order.
TEST_F(SyncPeersOrderTest, AnUndoBesideANeighbourMovedElsewhereShowsTheBooksOrder)
{
    StartOnSixEntries();
    (*b)("customer 1");
    EXPECT_EQ(ToldBy((*b)("do delete 3")), "nothing");
    ASSERT_EQ((*a)("filter 全部的帐目"), "5");
    EXPECT_EQ(ToldBy((*a)("do down 3")), "nothing");
    const std::string moved = "甲,乙,丁,丙,己";
    ASSERT_EQ(LiveOrder(), moved);
    ExpectUndoRefusedShowingTheBook(*b, moved, "1 甲,4 丙");
    EXPECT_EQ((*b)("row 2").substr(0, 4), "4|0|") << "丙's row is the book's";
}

// Undos and redos on 张三公司's pages (甲 丙 戊 of 甲 乙 丙 丁 己 戊) after two
// moves elsewhere carried entries around the row the step brings back or
// takes away: each goes through or is refused, and either way A's page then
// shows the book's entries of the page in the book's order (sorted, in
// 支出's); a refusal keeps the history only where the page showed them so
// already.
TEST_F(SyncPeersOrderTest, AfterUndosAndRedosAroundMovesElsewhereThePageShowsTheBooksOrder)
{
    const std::vector<std::string> deleteAndUndo = {"do delete 2", "do undo"};
    const struct {
        const char* name;
        const char* page;                 // A's page
        std::vector<std::string> onA;     // A's steps before B's moves
        std::vector<std::string> onB;     // B's moves
        const char* step;                 // "undo" or "redo"
        const char* told;
        const char* meant;                // the book's entries after the step
        const char* history;              // A's undo and redo steps after it
    } cases[] = {
        // 丙 deleted; B moves 丁 below 己 and back, after 丙's row.
        {"undo, moves after the row", "customer 1", {"do delete 2"},
         {"customer 2", "do down 2", "do down 2"}, "undo", "nothing", "甲,乙,丙,丁,己,戊", "0,1"},
        {"undo, moves after the row, on a filter", "filter 客户：＝张三公司", {"do delete 2"},
         {"customer 2", "do down 2", "do down 2"}, "undo", "nothing", "甲,乙,丙,丁,己,戊", "0,1"},
        {"undo, moves after the row, on a sorted filter", "filter 客户：＝张三公司，排序∧：支出",
         {"do delete 2"}, {"customer 2", "do down 2", "do down 2"}, "undo", "nothing", "甲,乙,丙,丁,己,戊", "0,1"},
        // 丙 deleted; B moves 丁 below 己, then 乙 below 己, past 丙's row.
        {"undo, a move past the row", "customer 1", {"do delete 2"},
         {"customer 2", "do down 2", "do down 1"}, "undo", "added elsewhere", "甲,己,乙,丁,戊", "1,0"},
        {"undo, a move past the row, on a filter", "filter 客户：＝张三公司", {"do delete 2"},
         {"customer 2", "do down 2", "do down 1"}, "undo", "added elsewhere", "甲,己,乙,丁,戊", "1,0"},
        {"undo, a move past the row, on a sorted filter", "filter 客户：＝张三公司，排序∧：支出",
         {"do delete 2"}, {"customer 2", "do down 2", "do down 1"}, "undo", "added elsewhere", "甲,己,乙,丁,戊",
         "1,0"},
        // 丙 deleted and brought back; B moves 乙 above 甲, then 丙 above 甲.
        {"redo of a delete, shown entries moved", "customer 1", deleteAndUndo,
         {"filter 全部的帐目", "do up 2", "do up 3"}, "redo", "moved elsewhere", "乙,丙,甲,丁,己,戊", "0,0"},
        {"redo of a delete, shown entries moved, on a sorted filter", "filter 客户：＝张三公司，排序∧：支出",
         deleteAndUndo, {"filter 全部的帐目", "do up 2", "do up 3"}, "redo", "moved elsewhere",
         "乙,丙,甲,丁,己,戊", "0,0"},
        // 丙 deleted and brought back; B moves 丁 below 己 and back.
        {"redo of a delete, moves after the row", "filter 客户：＝张三公司", deleteAndUndo,
         {"customer 2", "do down 2", "do down 2"}, "redo", "nothing", "甲,乙,丁,己,戊", "1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnSixEntries();
        (*a)(c.page);
        for (const std::string& command : c.onA)
            EXPECT_EQ(ToldBy((*a)(command)), "nothing") << command;
        for (const std::string& command : c.onB) {
            const std::string told = (*b)(command);
            ASSERT_TRUE(command.rfind("do ", 0) != 0 || ToldBy(told) == "nothing") << command << ": " << told;
        }
        const std::string answer = (*a)("do " + std::string(c.step));
        EXPECT_EQ(ToldBy(answer), c.told);
        EXPECT_EQ(LiveOrder(), c.meant);
        EXPECT_EQ(answer.substr(answer.rfind('#') + 1), c.history);
        EXPECT_EQ(ShownRows(*a), BookRowsOfPage(c.page));
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

} // namespace
