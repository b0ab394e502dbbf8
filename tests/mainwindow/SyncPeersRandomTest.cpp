// One, two and four computers on one book, each a process of its own (see
// SyncPeer.h), driven at random with a fixed seed through the real cell
// commit, insert, new entry, move, delete, copy and paste of a few entries,
// Excel import, protect and make normal, undo, redo, sync tick and reload,
// through the page tree (a customer's page shown) and the page tabs, the
// category manager (a column added, renamed, retyped or deleted; a second
// category deleted), the customer manager (a customer renamed, copied or
// deleted with its entries) and 帐目编辑 on the second category. A delete
// or a status command that shows a box has the sync timer fire inside it,
// as a timer does under a modal box. A computer's own new entries come
// right before its insert now and then, with no sync tick between, and a
// third of the pasted copies stay alike to their entries in every field.
// Runs of three to six undos and then redos (a sync tick before each, or
// none) come mostly on a customer's page or a filter's, after three or four
// changes there. Another program changes the entry table as SQLite lets it
// (a field moved, a text field retyped, an added column renamed), and a
// computer then reads its page again and copies and pastes some rows. A
// computer's delete is undone while another's page held the entry, dropped
// it or was read again without it, and that other computer then runs a
// status command or a delete over the rows around it. A computer deletes
// the last entries of a customer's page while another moves entries on
// another page, then appends entries of its own, takes them back and
// undoes the delete. A text is left typed
// in a cell while a customer is copied or renamed in 客户管理, or a filter
// is applied. 帐目编辑 is opened on the daily page (now and then on an entry
// just pasted once more as a copy alike to it) and used there: 修改, 新增,
// 上一条 and 下一条 with a typed 摘要 or without, closed with one or
// without, while another computer now and then changes, moves or deletes
// its entry. A text is left typed in an entry's 摘要 (now and then one just
// pasted as such a copy) while another computer changes, moves or deletes
// the entry; then it is committed, or 上移, 下移, 插入 or a new entry begins
// by committing it; refused with the text still typed, the user now and
// then commits it again, as after any refused commit. A text is left typed
// while 替换全部 or 批量填写 writes another entry or that entry's status
// mark is clicked (another computer now and then having changed, moved or
// deleted one of the two), or while 允许修改 is switched off before a
// commit, a page shown or the page read again. A text is left typed
// while another computer now and then changes, moves or deletes its entry,
// and then a page is shown, the page read again from the page menu, a
// filter shown or 帐目编辑 pressed, each beginning by committing it; and a
// text is left typed on the second category when the president deletes it.
//
// Tracing. Before the peers open the book, triggers on the daily category's
// entry table write every inserted, changed or removed row (its ID and its
// 状态, 摘要, 收入, 支出, 客户 and the added columns before and after) to
// an audit table (see SyncRandomTrace.h: the triggers follow the columns). The
// operations run one at a time, so the audit rows written between two
// operations are those of the operation in between. Every acknowledged
// 摘要 is unique ("甲改17": the peer, the kind of operation, its number;
// 收入 and 支出 get unique numbers too), so an entry's identity can be
// followed through the audit as contents move between row IDs: the test
// keeps which entry each row ID holds and what each entry must hold.
//
// Each peer answers every operation with what it did, what it was told and
// the length of its undo and redo history. An operation is acknowledged
// when the peer ran it and told nothing (a copy tells only that it copied);
// otherwise it is refused. A page row is paired with the entry whose 摘要
// it shows (a name is never given twice; a pasted copy shares its source's
// name until it is named and is told apart by its row ID; a blank that
// could not be named pairs with the entry its row holds).
//
// Invariants, checked after every operation against the audit rows it made:
//  1. Nothing refused is half-written: a refused operation, and every sync
//     tick, leaves no audit row ("refused yet written").
//  2. An acknowledged operation that moves no entry (all but those of 3a)
//     acted only on rows that still held the entries its page paired with
//     them, and wrote no other row but those it added ("written into another entry" when it wrote such a row,
//     "acknowledged on a stale page" when it wrote nothing there but was
//     not refused either).
//  3. None is lost: after every operation every row holds exactly what the
//     acknowledged operations so far give the entry it holds. A commit sets
//     its one field (a field another computer changed stays); a paste adds
//     one row per copied entry holding what the page showed of it, 状态 0,
//     after the book's last entry; a new entry adds one row there, an
//     import one per workbook row; a delete adds 200 to its entries' 状态.
//     In a number column 0 and no value are one (a row written whole
//     stores an empty amount as 0). Undo and redo replay the peer's own
//     steps: an undone commit puts back its field's old value only while
//     the field still holds the value it wrote (otherwise the field stays
//     as another computer left it); an undone paste or import deletes its
//     new entries, an undone delete revives its entries ("lost or
//     overwritten"; "acknowledged, not done" when the rows that differ were
//     not written).
//  3a. The order is the user's: an insert, a move and their undo and redo
//     are judged by what the user meant, not by how the book moves
//     contents between row IDs. The live entries of the book, in row ID
//     order as an unsorted page shows them, must be the order before with
//     one change: an insert puts a blank entry (of the customer of the
//     entry it stands before, while the book has that customer) right
//     before the entry the page showed at its row, wherever that entry now
//     is; a move puts the entry above (or below) its neighbour on the page
//     (they exchange places, or stand together anywhere between them); an
//     undone insert or new entry takes its entry away, redone it comes
//     back between the entries it stood between. Every other entry keeps
//     its order and contents, those added elsewhere that the page has not
//     seen included ("out of order"; "lost or overwritten"; "acknowledged
//     on a stale page" when the entry it acts on is no longer in the book),
//     and every deleted entry is still held by a deleted row (of any ID).
//  4. Nothing deleted comes back: a row written with 状态 below 200 while
//     its entry is deleted, other than by its own peer's undo of the
//     delete ("deleted entry came back").
//  5. A delete of an entry already deleted elsewhere is not acknowledged;
//     the user is told it is gone ("delete of a deleted entry
//     acknowledged"), and no error report reaches the user ("error
//     report").
//  6. With a single computer nothing is refused as changed or deleted
//     elsewhere ("refused with no other computer"); with several, nothing
//     is refused so while every row it acts on holds the entry its page
//     showed, with the fields it writes as shown, and the page's columns
//     are the book's, but where the book cannot tell (see Judge): their
//     number is printed with each run's count of refusals.
//  7. No row is written naming a customer the book no longer has (counted:
//     a shift that carries an entry stored so before is no new fault).
//  8. A column change is done whole or not at all: an added column comes
//     empty, a rename keeps every value, a retype converts them, a delete
//     drops them, and a refused change leaves the table as it was.
//     Every shift carries the added columns' values with its entries.
//  9. A click on a row the peer's screen shows opens the cell editor there
//     ("a click on a shown row opened no editor").
// 10. A page read again (a reload, a customer's page shown) shows live
//     entries of the book in its order: the daily page with all its
//     entries every one, a customer's page exactly that customer's ("a load
//     shows other entries than the book's"): a customer renamed elsewhere
//     keeps its page.
// 11. On the second category's page nothing writes a daily entry ("written
//     into another category"); once another computer deleted the category,
//     every operation there, the sync tick included, is refused and told
//     ("acknowledged on a deleted category", "a deleted category not
//     told"; an error report is a fault of its own); once the page shows
//     another category, the user goes on on the daily page.
// 12. Every load of the page's entries (a sync tick's, a refusal's, a
//     reload, a filter, a customer copy) empties the undo history ("history
//     kept across a load"); where the history is empty, an undo or redo
//     writes nothing. A sync tick's refresh of rows keeps the history.
// 13. A load shows each entry's values as the book holds them ("a load shows
//     values the book does not hold"); after a sync tick each row shows, field
//     by field, what its entry holds or what it showed before ("a tick shows
//     a value its entry does not hold").
// 14. A text left typed in a cell while another window reads the page again
//     is committed first, kept typed, or told of: never dropped without a
//     word ("typed text dropped without a word").
// 15. A status command or delete over rows that hold their entries as shown
//     is not refused as changed elsewhere because an entry was deleted and
//     brought back elsewhere ("refused over an entry brought back
//     elsewhere"), but where it changes entries on both sides of that entry
//     and its page does not show it (printed, not judged).
// 16. After an undo or a redo, done or refused, the page shows the book's
//     entries of the page in the book's order: each row the entry its row
//     ID holds live in the book (where the row's 摘要 tells the entry), the
//     rows in row ID order, and on the daily page of all entries and on a
//     customer's page every such entry the book holds up to its last row,
//     and after a refusal as done elsewhere those after it too ("after an
//     undo or redo the page shows other than the book"). A page of another
//     filter is held to the first two.
// 17. After a refusal the cell editor, when open, stands on the entry it
//     stood on as the operation began or as its step was taken, never on
//     another: whatever the user types next lands in the entry the user
//     opened ("the editor on another entry after a refusal"). An entry is
//     told by identity: a page row stands for the entry its row ID holds in
//     the book as the audit follows it, where the page shows the row as the
//     book holds it (a pasted copy alike to its entry is another entry);
//     where the page still shows what the row held before a change
//     elsewhere, for the one entry ever given the 摘要 it shows (or, given
//     to several, the one its row ID holds). Where neither tells, or the
//     run itself took two entries alike for each other (see
//     KeepRowsOfAlikeEntries), it is printed, not judged. Closed after a
//     refusal as changed, moved or added elsewhere (not deleted), the
//     editor leaves the text typed in the book or in the message ("the
//     editor closed, the typed text not told").
// 18. 帐目编辑 likewise: after a step refused as done elsewhere it shows the
//     entry it showed or is closed ("the form on another entry after a
//     refusal"; closed, the 摘要 typed is in the book or the message: "the
//     form closed, the typed text not told").
// 19. A text goes into the entry it was typed for, or nowhere: a write by
//     the step that types or commits it (a commit, a commit again after a
//     refusal, a save in 帐目编辑 and its 上一条, 下一条, 新增 and closing)
//     into any row held by another entry is "typed text written into
//     another entry" (steps that move entries are judged by the order).
// 20. A command that begins by committing a text typed stops when that
//     commit is refused: it writes nothing ("a command ran on after its
//     commit was refused").
// 21. A text left typed and met by a step that begins by committing it (a
//     page shown, the page read again, a filter, 帐目编辑) is stored in its
//     entry, still in the editor, or shown in the message ("typed text lost
//     by a step begun with its commit"); one left typed on the second
//     category when it is deleted is shown ("typed text on a deleted
//     category not shown"). So is one met by 替换全部, 批量填写 or a status
//     mark clicked over another entry, or by a commit, a page shown or the
//     page read again after 允许修改 was switched off.
//  At the end: the audit replayed gives the entry table as it is, PRAGMA
//  integrity_check answers "ok", each peer's screen agrees with its page
//  (its own "check": totals strip, totals, scroll) and each peer ended
//  cleanly.
//
// Adjusted by design, each for a reason:
//  - A step is undone only while the test's copy of the peer's history
//    matches the peer's own (same lengths after every operation); a load
//    empties the history, and a step the test could not follow (after a
//    fault) stops undo and redo for that peer until the history is emptied.
//  - An undo of a move is tried only while its two entries stand on
//    neighbouring rows of the peer's page, as the move left them:
//    otherwise what it should do is not defined by the page the user sees.
//  - A row the page cannot pair with one entry (a copy not yet named) lets
//    an insert's blank or a move's entries go anywhere.
//  - Two entries alike in every field (a copy pasted unchanged) keep their
//    rows when one is moved past the other: nothing tells them apart. Where
//    an operation writes the one the run took for the other (the book tells
//    them apart by their dates, which the run does not trace), the run takes
//    them the other way round.
//  - A text refused at commit is given up before the next operation (the
//    user would retype it), but where the run commits it again at once (see
//    CommitAgain): a write over the entry another computer changed is
//    one the test asks for only so.
//  - A 帐目编辑 step is judged as a refusal (invariant 18) only where it was
//    told that something was done elsewhere: typing into a protected entry
//    is refused key by key, and 下一条 then goes on as asked.
//  - After a fault the test takes the book as it is and goes on, so each
//    fault is counted once, at the operation that made it.
//
// A third program holds the book now and then, for reading (a connection of
// its own in a read transaction) or for writing (the test's connection in a
// write transaction), while a peer runs an operation that writes: the
// write must be refused, told "帐本正被另一台电脑占用…", write nothing and
// leave the page (and a typed text) as it was ("written while the book was
// held", "acknowledged while the book was held", "busy not told", "typed
// text lost while the book was held"). The hold is let go and the user
// tries again (a commit commits the text still typed): that retry is
// judged as the user's step.
//
// The runs are bounded by their operation counts; there are no real waits
// (each peer's clock is set per operation and its sync runs at the test's
// ticks only), so a seed gives the same run every time. They run as their
// own ctest entry with a longer time limit (see CMakeLists.txt) and skip
// themselves elsewhere; JIBU_SYNC_PEERS_RANDOM=verbose prints every
// operation with what its peer was told. JIBU_SYNC_PEERS_SEED=<number> runs
// each of them with that seed in place of its own (tools/sync-seeds.sh runs
// many seeds so).
#include "SyncPeer.h"
#include "SyncRandomTrace.h"

#include "EntryCommandsFixture.h"

#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/ColumnRebuild.h"
#include "core/storage/Recordset.h"
#include "core/storage/JetTypes.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/BookReadLock.h"
#include "core/storage/Transaction.h"
#include "pages/ColumnMark.h"
#include "pages/WriteFailure.h"
#include "pages/CustomerPage.h"
#include "support/SimpleCategory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr const char* RunVariable = "JIBU_SYNC_PEERS_RANDOM";
constexpr const char* SeedVariable = "JIBU_SYNC_PEERS_SEED";
constexpr int DaoText = 10;
// How long a peer waits for the book another program holds: short, as the
// run waits for it at every busy write.
constexpr int PeerBusyTimeoutMs = 200;
const char* const PeerNames[] = {"甲", "乙", "丙", "丁"};
const char* const PeerUsers[] = {"A", "B", "C", "D"};

struct PeerState {
    std::unique_ptr<Peer> process;
    std::string name;
    std::vector<Step> undo, redo;
    int undoCount = 0, redoCount = 0; // as the peer last told
    int written = 0;                  // unique values given so far
    bool inStep = true;               // the steps above are the peer's own history
    int customerPage = 0;             // the customer whose page it shows; 0: the daily category's page
    std::string tabOne = "摘要：≈工资"; // the filter of its own tab 1 (see OtherPagesOnTheSameTabs)
    bool onCopy = false;              // it shows the second category (see RunOnCopy)
    bool inEntryEditor = false;       // 帐目编辑 is up on it (see RunInEntryEditor)
    bool inDailyForm = false;         // 帐目编辑 is up on its daily page (see RunInDailyForm)
    std::set<std::string> formTexts = {}; // the 摘要 typed in that 帐目编辑 so far
    std::string loads = {};           // its count of page loads before the operation it runs
    // Another program renamed a column since the page read its columns: a
    // write is refused as the columns changed elsewhere, with one computer too.
    bool columnsRenamedElsewhere = false;

    // A command's step joins the history when the test could follow it;
    // when it ran but could not be followed, the history is no longer known.
    void Record(bool ran, const std::optional<Step>& step)
    {
        if (ran && step) {
            undo.push_back(*step);
            redo.clear();
        } else if (ran) {
            inStep = false;
        }
    }
    // A history the peer no longer holds (a load empties it) is not
    // replayed; one that took a step the test could not follow is not
    // either, until the peer empties it.
    void FollowHistory()
    {
        if (undoCount == 0 && redoCount == 0) {
            undo.clear();
            redo.clear();
            inStep = true;
        } else if (undoCount != static_cast<int>(undo.size()) || redoCount != static_cast<int>(redo.size())) {
            inStep = false;
        }
    }
};

struct Answer {
    std::string outcome, told;
    bool acknowledged = false;
};

Answer ParseAnswer(const std::string& reply, PeerState& peer)
{
    Answer answer;
    std::istringstream parts(reply);
    std::string counts;
    std::getline(parts, answer.outcome, '#');
    std::getline(parts, answer.told, '#');
    std::getline(parts, counts, '#');
    std::sscanf(counts.c_str(), "%d,%d", &peer.undoCount, &peer.redoCount);
    // A copy tells that it copied; a delete or a status command tells which
    // of its entries it left because they are protected, and a paste which
    // customer cells it left empty, and is done.
    static const std::set<std::string> informing = {"nothing", "copied", "有些帐目被保护了，所以这些帐目没有被删除。",
                                                    "有些帐目被比你身份高的人保护着。", PastedCustomersDeletedText,
                                                    // 帐目编辑 asks to save typed fields before it goes on
                                                    "帐目被修改过，而且还没有保存！", "再上一条，没有帐目了。",
                                                    "再下一条，没有帐目了。",
                                                    // 替换全部 tells what it replaced
                                                    "全部替换完成。找到1个，替换了1个"};
    bool quiet = true;
    std::istringstream told(answer.told);
    for (std::string text; std::getline(told, text, '|');)
        quiet = quiet && informing.count(text);
    answer.acknowledged = quiet && (answer.outcome == "done" || answer.outcome == "ran");
    return answer;
}

// What one operation wants of the book when it is acknowledged.
struct Intent {
    std::string text;                // "乙 #345 inserts at row 4 (ID 22 '甲改77')"
    std::map<int, int> pairedEntry;  // row ID → the entry the page pairs with it (−1: it does not tell)
    int adds = 0;                    // the row IDs it adds (an insert, a new entry, a paste, an import)
    bool partPage = false;           // its page shows only part of the book's live entries
    bool deletesDeleted = false;     // a delete of an entry already deleted
    bool anyRows = false;            // acts on rows no page shows (a customer's entries)
    bool addsCustomer = false;       // adds a customer of the daily category (a customer copy)
    // Where nothing it acts on had changed since the page showed it (each
    // row holds its entry, with the fields it writes as shown, and the
    // page's columns are the book's): a refusal is not true then.
    bool unmoved = false;
    // The text it types or commits, and the entry it is typed for (-1:
    // none, or the page does not tell which).
    std::string typedText = {};
    int typedFor = -1;
    bool movesEntries = false; // an insert, a move: contents go from row ID to row ID
    bool inForm = false;       // typed into 帐目编辑, not the cell editor
    bool keepTyped = false;    // a text left typed in a cell meets the operation
};

// A text typed into a cell and not committed, met by the next operation.
struct TypedText {
    int rowId = 0, entry = -1, field = 1;
    std::string value;
    bool stored = false; // the operation committed it first
};

struct Tally {
    int operations = 0, acknowledged = 0, refused = 0;
    int refusedUnmoved = 0; // refused as changed elsewhere, though nothing it acts on had changed
    std::map<std::string, int> faults;
    // Departures printed with each run, not judged: an insert on a page of
    // part of the book moves contents through that page's rows only, so its
    // entries pass the entries between them that the page does not show.
    std::map<std::string, int> printed;
    std::vector<std::string> reasons;
    bool verbose = false; // every fault printed as it is found
    void Fault(const std::string& kind, const std::string& reason)
    {
        if (verbose)
            std::cout << "[ fault    ] " << kind << ": " << reason << std::endl;
        // The first three of each kind.
        if (++faults[kind] <= 3)
            reasons.push_back(kind + ": " + reason);
    }
};

// ---------------------------------------------------------------------------
// The order of the book's live entries, as its user sees it: each entry with
// what it holds, in row ID order. An insert, a move and their undo and redo
// are judged by it (see JudgeOrder); a judgement lists every order the
// user's meaning allows.

using Order = std::vector<std::pair<int, Row>>; // entry, what it holds
using Orders = std::vector<Order>;

int PlaceOf(const Order& order, int entry)
{
    for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k].first == entry)
            return static_cast<int>(k);
    return -1;
}

Order PlacedAt(Order order, const std::pair<int, Row>& item, std::size_t place)
{
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), item);
    return order;
}

Order Without(Order order, int entry)
{
    if (const int place = PlaceOf(order, entry); place >= 0)
        order.erase(order.begin() + place);
    return order;
}

// The item anywhere: the page could not tell where its user meant it.
Orders EveryPlace(const Order& order, const std::pair<int, Row>& item)
{
    Orders orders;
    for (std::size_t place = 0; place <= order.size(); ++place)
        orders.push_back(PlacedAt(order, item, place));
    return orders;
}

// The item right before `before`; none when `before` is no longer there.
Orders PlacedBefore(const Order& order, const std::pair<int, Row>& item, int before)
{
    const int place = PlaceOf(order, before);
    return place < 0 ? Orders{} : Orders{PlacedAt(order, item, static_cast<std::size_t>(place))};
}

// `second` moved above `first`, which stands before it: the two exchange
// their places, or they stand together (`second` first) anywhere between
// them; every other entry keeps its order. None when either is gone.
Orders MovedAbove(const Order& order, int first, int second)
{
    const int i = PlaceOf(order, first), j = PlaceOf(order, second);
    if (i < 0 || j < 0)
        return {};
    if (j < i)
        return {order};
    Order exchanged = order;
    std::swap(exchanged[static_cast<std::size_t>(i)], exchanged[static_cast<std::size_t>(j)]);
    Orders orders = {exchanged};
    const Order rest = Without(Without(order, first), second);
    for (int place = i; place < j; ++place)
        orders.push_back(PlacedAt(PlacedAt(rest, order[static_cast<std::size_t>(i)], static_cast<std::size_t>(place)),
                                  order[static_cast<std::size_t>(j)], static_cast<std::size_t>(place)));
    return orders;
}

class RandomRun {
public:
    RandomRun(const std::string& book, int peers, unsigned seed, int copyCategory)
        : random_(seed), copyCategory_(copyCategory)
    {
        tally_.verbose = verbose_;
        InstallAudit(TheBookDatabase(), columns_);
        actual_ = EntryTable(TheBookDatabase(), columns_);
        customers_ = CustomersOfDaily(TheBookDatabase());
        for (const auto& [id, row] : actual_)
            expected_.NewEntry(row.summary, id, row);
        for (int p = 0; p < peers; ++p) {
            peers_.push_back(PeerState{std::make_unique<Peer>(book, PeerUsers[p], PeerBusyTimeoutMs), PeerNames[p], {}, {},
                                       0, 0, 0});
            ready_ = ready_ && peers_.back().process->ready();
        }
        single_ = peers == 1;
    }

    bool ready() const { return ready_; }
    const Tally& tally() const { return tally_; }

    void Run(int operations)
    {
        planned_ = operations;
        // An operation made of several (a run of undos, say) counts each.
        while (tally_.operations < operations && !stopped_)
            RunOne(peers_[std::uniform_int_distribution<std::size_t>(0, peers_.size() - 1)(random_)]);
    }

    // The closing checks, after a last sync tick of every peer; each peer
    // process is ended.
    void Finish()
    {
        for (PeerState& peer : peers_) {
            if (peer.inEntryEditor)
                Ask(peer, "formclose");
            if (peer.inDailyForm)
                PressInForm(peer, "close", false);
            Tick(peer);
            const std::string screen = Ask(peer, "check");
            if (screen != "ok")
                tally_.Fault("screen", peer.name + ": " + screen);
        }
        if (EntryTable(TheBookDatabase(), columns_) != actual_)
            tally_.Fault("audit", "the replayed audit differs from the entry table");
        SqlStatement check = TheBookDatabase().Prepare("PRAGMA integrity_check");
        const std::string integrity = check.Step() ? check.Column(0, DaoText).ToText() : "no answer";
        check.Reset();
        if (integrity != "ok")
            tally_.Fault("integrity", integrity);
        for (PeerState& peer : peers_)
            if (const ::testing::AssertionResult ended = peer.process->Finish(); !ended)
                tally_.Fault("peer process", peer.name + ": " + std::string(ended.message()).substr(0, 2000));
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    PeerState* PickOtherPeer(const PeerState& peer);

    std::string NextValue(PeerState& peer, const char* kind, int field)
    {
        peer.written += 1;
        if (field == 1)
            return peer.name + kind + std::to_string(peer.written);
        const auto index = std::find(std::begin(PeerNames), std::end(PeerNames), peer.name) - std::begin(PeerNames);
        return std::to_string((index + 1) * 100000 + peer.written);
    }

    // A peer that stops answering ends the run: every later step would wait.
    std::string Ask(PeerState& peer, const std::string& command)
    {
        if (stopped_)
            return "stopped";
        const std::string reply = (*peer.process)(command);
        if (reply.rfind("no answer", 0) == 0) {
            stopped_ = true;
            tally_.Fault("peer process", peer.name + " gave no answer to \"" + command + "\": " + reply.substr(0, 2000));
        }
        return reply;
    }
    std::string Send(PeerState& peer, const std::string& command)
    {
        peer.loads = Ask(peer, "loads");
        Ask(peer, "at " + std::to_string(tally_.operations / 2));
        return Ask(peer, command);
    }
    // The page's entries were loaded by the operation just sent.
    bool Loaded(PeerState& peer) { return Ask(peer, "loads") != peer.loads; }
    // Every load of the page's entries empties the undo history: its steps
    // name rows by number, which may hold other entries after the load.
    void ExpectHistoryEmptied(PeerState& peer, const std::string& operation)
    {
        if (peer.undoCount == 0 && peer.redoCount == 0)
            return;
        tally_.Fault("history kept across a load", operation + "; " + std::to_string(peer.undoCount) + " undo and " +
                                                       std::to_string(peer.redoCount) + " redo steps kept");
        peer.inStep = false;
    }

    void RunOne(PeerState& peer);
    void RunOnDaily(PeerState& peer);
    // `gridColumn` 0: the field's own column on the page.
    // `gridColumn` 0: the field's own column on the page; `given`: the text
    // to type when not the next unique value.
    void Edit(PeerState& peer, const std::vector<ShownRow>& page, int row, int field, const char* kind,
              int gridColumn = 0, const std::string& given = {});
    void Insert(PeerState& peer, const std::vector<ShownRow>& page, int row);
    void Move(PeerState& peer, const std::vector<ShownRow>& page, int row, bool up);
    // The listed rows, or one or two picked at random.
    void Delete(PeerState& peer, const std::vector<ShownRow>& page, std::set<int> rows = {});
    // The listed rows, or one to three picked at random; the copies are
    // named at once now and then, or never where they are to stay `alike`
    // to their entries.
    void Paste(PeerState& peer, const std::vector<ShownRow>& page, std::set<int> rows = {}, bool alike = false);
    void NewEntry(PeerState& peer);
    // One or two new entries, then an insert on the page as it stands: the
    // page's own adds are never taken for others'.
    void OwnAddsThenInsert(PeerState& peer);
    // A customer copied in the customer manager: its entries, deleted ones
    // too, once more after the book's last entry, naming the copy.
    void CopyCustomer(PeerState& peer);
    void Import(PeerState& peer);
    // Each entry the operation added that the peer's page shows named at
    // once, so that it can be told apart.
    void NameAdded(PeerState& peer, const std::vector<int>& entries, const char* kind);
    bool UndoOrRedo(PeerState& peer, const std::vector<ShownRow>& page, bool undo);
    // An insert's undo or redo, judged by the order of the entries.
    bool UndoOrRedoInsert(PeerState& peer, Step step, const Intent& intent, bool undo);
    void SwitchPage(PeerState& peer);
    void Reload(PeerState& peer);
    // A customer's page on tab 0 read again, or shown again from its tab,
    // while another computer shows other pages on the same tabs (see
    // OwnPageWhileOthersShowOthers).
    void OwnPageWhileOthersShowOthers(PeerState& peer);
    void OtherPagesOnTheSameTabs(PeerState& other);
    void ShowsItsOwnPage(PeerState& peer, const std::string& filter, const std::string& operation);
    void NewEntryTakesThePagesCustomer(PeerState& peer);
    // After a load the page shows the book's live entries of its category
    // or customer, in the book's order.
    void CheckLoad(PeerState& peer, const std::string& operation);
    // After an undo or redo: the page shows the book's entries of the page
    // in the book's order (invariant 16).
    void CheckShownAsInBook(PeerState& peer, const std::string& operation);
    // The live entries of the book a page of all daily entries or of the
    // customer holds, by row ID (see CheckLoad).
    std::set<int> LiveIdsOfPage(PeerState& peer, bool all) const;
    void RenameCustomer(PeerState& peer);
    void ShowCopy(PeerState& peer);
    void DeleteCopy(PeerState& peer);
    void RunOnCopy(PeerState& peer);
    // While 帐目编辑 is up on the second category: a save typed into 摘要, a
    // sync tick, or the editor closed. Once another computer deleted the
    // category, a save that is not refused and told, or one that writes a
    // daily entry, is a fault (the page may have gone on to the daily
    // category while the editor stayed).
    void RunInEntryEditor(PeerState& peer);
    void LeaveDeletedCopy(PeerState& peer);
    // What every operation on the second category is judged by: no error
    // report, no daily entry written.
    void JudgeOnCopy(const std::string& operation, const Answer& answer, const std::vector<AuditRecord>& audit);
    Answer SendOnCopy(PeerState& peer, const std::string& sent, const std::string& where, const std::string& command,
                      std::string& operation);
    // An operation that writes no entry (a page switched, a customer renamed).
    bool JudgeNoWrite(PeerState& peer, const std::string& command, const std::string& text);
    void Tick(PeerState& peer);
    void TickShowsHeldValues(PeerState& peer, const std::vector<ShownRow>& before, const std::string& operation);
    void RevivedInPlace(const Step& step, const std::string& text);
    void ChangeStatus(PeerState& peer, const std::vector<ShownRow>& page, bool protect, std::set<int> rows = {});
    // The status command `verb` ("protect", "normal", "void") that gives `status`.
    void ChangeStatusTo(PeerState& peer, const std::vector<ShownRow>& page, const std::string& verb, int status,
                        std::set<int> rows);
    void ChangeColumn(PeerState& peer);
    void DeleteCustomer(PeerState& peer);
    void EditAddedColumn(PeerState& peer, const std::vector<ShownRow>& page, int row);
    Row BlankAt(PeerState& peer, int row);
    Row PastedCopy(const ShownRow& source, const std::map<std::string, std::string>& cells, int added) const;
    // The row shows its entry as the book holds it (all traced fields, or one).
    bool Unchanged(const ShownRow& shown, int field = -1) const;
    bool ColumnsCurrent(PeerState& peer);
    std::string NewColumnName() { return "附注" + std::to_string(++columnNames_); }
    // One to four undos (or redos) in a row, as a user backs out of changes.
    void UndoSeveral(PeerState& peer, bool undo)
    {
        const int times = Pick(1, 4);
        for (int i = 0; i < times && UndoOnce(peer, undo) && !(undo ? peer.undo : peer.redo).empty(); ++i)
            tally_.operations += 1;
    }
    // One undo (or redo) on the page as it is now: of the step the test's
    // copy of the history holds, or, where the peer holds none, one that
    // must do nothing. False when none was done.
    bool UndoOnce(PeerState& peer, bool undo);
    void UndoNothing(PeerState& peer, const std::vector<ShownRow>& page, bool undo);
    // Three to six undos in a row, then as many redos, a sync tick before
    // each or none.
    void UndoRun(PeerState& peer);
    // On a customer's page or a filter's, three or four changes, then a run
    // of undos and redos.
    void WorkThenBackOut(PeerState& peer);
    void ApplyFilter(PeerState& peer);
    void OtherProgramChangesTable(PeerState& peer);
    void BroughtBackElsewhere(PeerState& peer);
    void UndoDeleteAfterOwnAppend(PeerState& peer);
    void TypedThenOtherWindow(PeerState& peer);
    // 帐目编辑 on the daily page, and the steps taken in it.
    void OpenDailyForm(PeerState& peer);
    void RunInDailyForm(PeerState& peer);
    // `button` "save", "new", "prev", "next" or "close", the 摘要 typed first or not.
    void PressInForm(PeerState& peer, const std::string& button, bool typing);
    void TypedWhileChangedElsewhere(PeerState& peer);
    // A text left typed, then a step that begins by committing it (a page
    // shown, the page read again, a filter, 帐目编辑), or the second
    // category deleted under it.
    void TypedThenStepBegunByCommit(PeerState& peer);
    void TypedWhileCategoryDeleted(PeerState& president);
    void ReloadFromPageMenu(PeerState& peer);
    // A text left typed while another computer protects or voids its entry.
    void TypedWhileLockedElsewhere(PeerState& peer);
    // A text left typed, then 替换全部 or 批量填写 over another entry, a
    // click on another entry's status mark, or 允许修改 switched off before
    // a commit, a page shown or the page read again.
    void TypedThenStepOverRows(PeerState& peer);
    // Types `typed` into 摘要 of `row` and leaves it there: the step's text,
    // or nothing where the cell took no keys.
    std::optional<std::string> TypedAndLeft(PeerState& peer, int row, const ShownRow& shown, const TypedText& typed);
    void ReplaceOver(PeerState& peer, const std::vector<ShownRow>& page, int row);
    void FillOver(PeerState& peer, const std::vector<ShownRow>& page, int row);
    void MarkOver(PeerState& peer, const std::vector<ShownRow>& page, int row);
    void SwitchedOffThenStep(PeerState& peer);
    // After `step` met the text `typed` left in its entry's 摘要 (which held
    // `before`): stored there, still in the editor, or shown; never lost.
    void TypedTextAfterStep(PeerState& peer, const TypedText& typed, const std::string& before,
                            const std::string& text, const std::string& step);
    // The step of typing `typed` into 摘要 of `row` and leaving it there, as told.
    std::string TypedStep(const PeerState& peer, int row, const ShownRow& shown, const TypedText& typed);
    // Types it; false where the cell took no keys.
    bool StandsTyped(PeerState& peer, int row, const TypedText& typed, const std::string& text);
    // After a text typed for `entry` met a commit: never stored into the
    // entry protected, and, when not stored, still in the editor or told.
    void TypedTextNotLockedIn(PeerState& peer, int entry, const std::string& value, const std::string& operation);
    // Another computer changes, moves or deletes the entry (where its page
    // shows it).
    void ActOnEntryElsewhere(PeerState& other, int entry);
    // The row (1-based) of the page that stands for the entry; 0 when none does.
    int PageRowOf(const std::vector<ShownRow>& page, int entry) const
    {
        for (std::size_t k = 0; k < page.size(); ++k)
            if (expected_.ShownEntry(page[k].id, page[k].row) == entry)
                return static_cast<int>(k) + 1;
        return 0;
    }
    // Some row of the book holds the text (each one the run types is unique).
    bool Stored(const std::string& text) const
    {
        return std::any_of(actual_.begin(), actual_.end(), [&text](const auto& row) {
            return FieldText(row.second, 1) == text || FieldText(row.second, 2) == text || FieldText(row.second, 3) == text;
        });
    }
    // The last operation was refused as an entry was changed, moved or
    // added elsewhere, and as none was deleted: an editor closed then owes
    // its user the text typed. (Told that its entry was deleted, the user
    // knows where the text went; told that the columns changed, the fields
    // of the old ones are let go.)
    bool TypedTextOwed() const
    {
        bool owed = false;
        std::istringstream texts(last_.told);
        for (std::string text; std::getline(texts, text, '|');) {
            if (text.rfind("deleted elsewhere", 0) == 0)
                return false;
            for (const char* told : {"changed elsewhere", "moved elsewhere", "added elsewhere"})
                owed = owed || text.rfind(told, 0) == 0;
        }
        return owed;
    }
    static const ShownRow* WithId(const std::vector<ShownRow>& page, int id)
    {
        for (const ShownRow& shown : page)
            if (shown.id == id)
                return &shown;
        return nullptr;
    }
    static const ShownRow* WithId(std::vector<ShownRow>&& page, int id) = delete; // it would outlive the page
    // The text still typed in the cell editor, committed again: it lands in
    // the entry it was typed for, or nowhere.
    void CommitAgain(PeerState& peer, int entry, int field, const std::string& value);
    // After a refusal: the cell editor stands on its entry or is closed
    // (invariant 17; `before` is the page as the step began).
    void EditorKeptItsEntry(PeerState& peer, const std::vector<ShownRow>& before, const Intent& intent,
                            const std::string& operation);

    void Pair(Intent& intent, const ShownRow& shown) const
    {
        intent.pairedEntry[shown.id] = expected_.Paired(shown.id, shown.row);
    }
    // The picked rows of a command on several rows: named in its text and
    // its command line, paired, judged unmoved while each is unchanged;
    // `each` sees every row as shown.
    void PickedRows(PeerState& peer, const std::vector<ShownRow>& page, const std::set<int>& rows, Intent& intent,
                    std::string& command, const std::function<void(const ShownRow&)>& each)
    {
        intent.unmoved = ColumnsCurrent(peer);
        for (const int row : rows) {
            const ShownRow& shown = page[static_cast<std::size_t>(row - 1)];
            intent.text += " row " + std::to_string(row) + " " + RowName(shown);
            command += " " + std::to_string(row);
            Pair(intent, shown);
            intent.unmoved = intent.unmoved && Unchanged(shown);
            each(shown);
        }
    }
    // The category the peer's page shows, and its filter.
    std::pair<int, std::string> Showing(PeerState& peer)
    {
        const std::string showing = Ask(peer, "showing");
        const std::size_t bar = showing.find('|');
        return {std::atoi(showing.c_str()), bar == std::string::npos ? std::string() : showing.substr(bar + 1)};
    }
    // A page that shows only part of the book's live entries (a customer's,
    // or a filter's other than all): named in the text, and marked.
    void OnPage(Intent& intent, PeerState& peer, const std::vector<ShownRow>& page)
    {
        const std::string filter = Showing(peer).second;
        intent.partPage = peer.customerPage != 0 || filter != "全部的帐目";
        if (peer.customerPage != 0)
            intent.text += " on the page of customer " + std::to_string(peer.customerPage);
        else if (intent.partPage)
            intent.text += " on a page of " + std::to_string(page.size()) + " entries (" + filter + ")";
    }
    static std::string RowName(const ShownRow& shown)
    {
        return "(ID " + std::to_string(shown.id) + " " + Quoted(shown.row.summary) + ")";
    }

    // Runs the command and judges it; `expect` makes the expected book of an
    // acknowledged operation (given the row ID the operation added, if any).
    // Returns whether it was acknowledged.
    bool Judge(PeerState& peer, const std::string& command, const Intent& intent,
               const std::function<void(ExpectedBook&, const std::vector<int>& addedRows)>& expect);
    // Runs the command and judges it by the order of the live entries after
    // it: one of `orders`, or any order when it is not given (the page could
    // not tell which entries it meant). `free`: the entries it takes away or
    // brings back, whose deleted rows may change. Returns whether it was
    // acknowledged.
    bool JudgeOrder(PeerState& peer, const std::string& command, const Intent& intent,
                    std::optional<Orders> orders, const std::set<int>& free = {});
    // The audit rows applied to the book as traced so far.
    struct Replayed {
        std::set<int> touched;  // the row IDs written
        std::vector<int> added; // the row IDs added, in order
    };
    Replayed Replay(const std::vector<AuditRecord>& audit);
    // A row the operation wrote that holds the text typed for another entry
    // (not judged for the steps that move entries): what it is, or empty.
    std::string TypedIntoAnother(const Intent& intent, const Replayed& replayed) const;
    // What the peer answered and wrote, judged as far as every operation is
    // (see Judge): `Refused` and `Judged` end the judgement; `Acknowledged`
    // leaves the rest to the operation.
    enum class Verdict { Refused, Judged, Acknowledged };
    struct Outcome {
        Verdict verdict = Verdict::Refused;
        Replayed replayed;
        std::string operation; // what was asked, answered and written, for the faults
        std::vector<AuditRecord> audit;
        bool loaded = false; // the page's entries were loaded
    };
    Outcome Answered(PeerState& peer, const std::string& command, const Intent& intent);
    // The operation asked while a third program holds the book (see
    // holdNext_): judged refused as busy, then tried again once the book is
    // free; the answer judged as the user's step.
    Answer AnsweredThroughHold(PeerState& peer, const std::string& command, const std::string& text);
    // The order as the book has it: the live rows, row ID and what each holds.
    Order LiveRows() const;
    // The deleted rows hold what they held, but those of the `free` entries.
    bool DeletedRowsKept(const std::string& operation, const std::set<int>& free);
    std::map<int, int> DeletedHolders(const std::set<int>& free, std::vector<int>* missing) const;
    // The expected book becomes the book, each live row holding the entry of
    // its place in `order`.
    void Realize(const Order& order, const std::set<int>& free);
    void KeepRowsOfAlikeEntries(std::map<int, int>& holder);
    bool PairingHolds(const Intent& intent, const std::vector<AuditRecord>& audit, const std::string& operation);
    bool TakeAlikeTheOtherWay(int row, int taken);
    std::string OrderFault(const Order& meant, const Order& live, const std::set<int>& touched) const;
    std::string OrderDifference(const Order& meant, const Order& live) const;
    void Compare(const std::string& operation, const std::set<int>& touched);
    void Adopt();
    int RowsNamingMissingCustomers() const
    {
        return static_cast<int>(std::count_if(actual_.begin(), actual_.end(), [this](const auto& row) {
            return row.second.customer != 0 && !customers_.count(row.second.customer);
        }));
    }

    std::mt19937 random_;
    int copyCategory_;          // the second category's ID
    bool copyDeleted_ = false;  // deleted by the run
    int planned_ = 0;           // the operations the run makes
    int renames_ = 0;
    std::vector<PeerState> peers_;
    AddedColumns columns_;
    int columnNames_ = 0;
    std::set<int> customers_; // the daily category's customers the book still has
    ExpectedBook expected_;
    std::map<int, Row> actual_;
    std::int64_t seq_ = 0;
    Tally tally_;
    bool ready_ = true;
    bool single_ = false;
    bool stopped_ = false;
    bool verbose_ = qgetenv(RunVariable) == "verbose"; // every operation printed
    enum class Hold { None, Read, Write };
    Hold holdNext_ = Hold::None; // taken around the next operation that writes
    // Left typed in a cell for the next operation (see TypedThenOtherWindow),
    // which takes it: it is met once, and the operations that follow from it
    // (an entry it added named) meet none. What it met is kept for its caller.
    std::optional<TypedText> typed_, typedMet_;
    Answer last_;                    // what the last operation judged answered
    int stepsAnswered_ = 0;          // undos and redos the peers answered
    std::string lastStep_;           // the last of those, as judged
    bool lastUnmoved_ = false;       // nothing it acted on had changed since its page showed it
    // Entries the run cannot tell by identity: alike in every field and
    // taken the one for the other (see KeepRowsOfAlikeEntries), taken by
    // their 摘要 after a fault (see Adopt), or rows whose entry the page
    // could not tell. Where an editor stands among them is not judged.
    std::set<int> blurred_;
    int UntoldEntry(int rowId)
    {
        const int entry = expected_.AddEntry("the row " + std::to_string(rowId));
        blurred_.insert(entry);
        return entry;
    }
    // Whether an editor on row ID `now` of the page stands on one of the
    // `meant` entries (`untold`: one more the page did not tell): 1 it does,
    // 0 it does not, -1 the run cannot tell.
    int StandsOn(const std::vector<ShownRow>& page, int now, const std::set<int>& meant, bool untold) const;
};

// An operation on the daily category's page, or on one of its customers' pages.
void RandomRun::RunOnDaily(PeerState& peer)
{
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    const int n = static_cast<int>(page.size());
    const bool any = n > 0, few = n < 40;
    const bool president = peer.name == PeerNames[0];
    const bool canUndo = peer.inStep && !peer.undo.empty();
    const bool canRedo = peer.inStep && !peer.redo.empty();
    const bool part = Showing(peer).second != "全部的帐目"; // a customer's page or a filter's
    // Commit, tick, insert, paste, delete, up, down, undo, redo, protect,
    // make normal, a column changed, a customer deleted, a new entry, an
    // import, another page, the page read again, a customer renamed, the
    // second category shown, the second category deleted (once, by the
    // president: soon while another peer shows it, sooner while it has
    // 帐目编辑 up there, or after a fifth of a
    // run of one computer), new entries of its own and then an insert with
    // no sync tick between, a customer copied with its entries, a run of
    // undos and redos (more often on a customer's page or a filter's),
    // changes and then a run of undos there, a filter, another program
    // changing the entry table, a status command or delete over an entry
    // brought back elsewhere, a text left typed while another window reads
    // the page again. An undo or redo with nothing to undo or redo now and
    // then. 帐目编辑 opened on the daily page (see RunInDailyForm), a text
    // left typed while another computer changes its entry (see
    // TypedWhileChangedElsewhere).
    const bool copyShown = std::any_of(peers_.begin(), peers_.end(), [](const PeerState& p) { return p.onCopy; });
    const bool copyEdited = std::any_of(peers_.begin(), peers_.end(), [](const PeerState& p) { return p.inEntryEditor; });
    const int copyDeletes = !president || copyDeleted_ ? 0
                            : copyEdited               ? 100
                            : copyShown                ? 20
                            : single_ && tally_.operations > planned_ / 5 ? 1
                                                                          : 0;
    const std::vector<int> weights = {any ? 40 : 0,
                                      14,
                                      any ? (few ? 7 : 1) : 0,
                                      any && few ? 4 : 0,
                                      n > 25 ? 14 : n > 4 ? 7 : 0,
                                      n > 1 ? 5 : 0,
                                      n > 1 ? 5 : 0,
                                      canUndo ? 8 : peer.undoCount == 0 ? 1 : 0,
                                      canRedo ? 4 : peer.redoCount == 0 ? 1 : 0,
                                      any ? 3 : 0,
                                      any ? 2 : 0,
                                      3,
                                      president && customers_.size() > 1 ? 1 : 0,
                                      few ? 4 : 0,
                                      few ? 1 : 0,
                                      3,
                                      3,
                                      customers_.empty() ? 0 : 1,
                                      !president && !copyDeleted_ ? 1 : 0,
                                      copyDeletes,
                                      few ? 2 : 0,
                                      customers_.empty() ? 0 : 1,
                                      canUndo || canRedo ? (part ? 6 : 2) : 0,
                                      any ? 2 : 0,
                                      2,
                                      1,
                                      peers_.size() > 1 && n > 2 ? 2 : 0,
                                      peers_.size() > 1 && !customers_.empty() ? 2 : 0,
                                      any ? 1 : 0,
                                      any ? 2 : 0,
                                      peers_.size() > 1 && n > 1 ? 2 : 0,
                                      // A step begun by committing a text left typed; the
                                      // second category deleted while a text is typed there.
                                      any ? 3 : 0,
                                      president && !copyDeleted_ && peers_.size() > 1 ? copyDeletes + 20 * copyShown : 0,
                                      // A text left typed while another computer protects or voids its entry.
                                      peers_.size() > 1 ? 2 : 0,
                                      // A page read again or shown again while another computer shows others.
                                      peers_.size() > 1 && !customers_.empty() ? 2 : 0,
                                      // A text left typed while a step writes other rows or 允许修改 goes off.
                                      n > 1 ? 6 : 0};
    const int kind = std::discrete_distribution<int>(weights.begin(), weights.end())(random_);
    // Now and then another program holds the book around an operation that writes.
    static const std::set<int> writing = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 20, 21};
    if (writing.count(kind) && Pick(0, 24) == 0)
        holdNext_ = Pick(0, 1) == 0 ? Hold::Read : Hold::Write;
    switch (kind) {
    case 0:
        if (columns_.Alive().empty() || Pick(0, 3) > 0)
            Edit(peer, page, Pick(1, n), Pick(1, 3), "改");
        else
            EditAddedColumn(peer, page, Pick(1, n));
        break;
    case 1: Tick(peer); break;
    case 2: Insert(peer, page, Pick(1, n)); break;
    case 3: Paste(peer, page); break;
    case 4: Delete(peer, page); break;
    case 5: Move(peer, page, Pick(2, n), true); break;
    case 6: Move(peer, page, Pick(1, n - 1), false); break;
    case 7: UndoSeveral(peer, true); break;
    case 8: UndoSeveral(peer, false); break;
    case 9: ChangeStatus(peer, page, true); break;
    case 10: ChangeStatus(peer, page, false); break;
    case 11: ChangeColumn(peer); break;
    case 12: DeleteCustomer(peer); break;
    case 13: NewEntry(peer); break;
    case 14: Import(peer); break;
    case 15: SwitchPage(peer); break;
    case 16: Reload(peer); break;
    case 17: RenameCustomer(peer); break;
    case 18: ShowCopy(peer); break;
    case 19: DeleteCopy(peer); break;
    case 20: OwnAddsThenInsert(peer); break;
    case 21: CopyCustomer(peer); break;
    case 22: UndoRun(peer); break;
    case 23: WorkThenBackOut(peer); break;
    case 24: ApplyFilter(peer); break;
    case 25: OtherProgramChangesTable(peer); break;
    case 26: BroughtBackElsewhere(peer); break;
    case 27: UndoDeleteAfterOwnAppend(peer); break;
    case 28: TypedThenOtherWindow(peer); break;
    case 29: OpenDailyForm(peer); break;
    case 30: TypedWhileChangedElsewhere(peer); break;
    case 31: TypedThenStepBegunByCommit(peer); break;
    case 32: TypedWhileCategoryDeleted(peer); break;
    case 33: TypedWhileLockedElsewhere(peer); break;
    case 34: OwnPageWhileOthersShowOthers(peer); break;
    default: TypedThenStepOverRows(peer); break;
    }
}

void RandomRun::RunOne(PeerState& peer)
{
    tally_.operations += 1;
    if (peer.onCopy)
        RunOnCopy(peer);
    else if (peer.inDailyForm)
        RunInDailyForm(peer);
    else
        RunOnDaily(peer);
    holdNext_ = Hold::None; // not taken when the operation asked nothing of the book
    peer.FollowHistory();
}

RandomRun::Outcome RandomRun::Answered(PeerState& peer, const std::string& command, const Intent& intent)
{
    Outcome outcome;
    const std::vector<ShownRow> before = ParsePage(Ask(peer, "page"));
    const Answer answer = holdNext_ != Hold::None ? AnsweredThroughHold(peer, command, intent.text)
                                                  : ParseAnswer(Send(peer, (intent.keepTyped ? "keep " : "do ") + command), peer);
    last_ = answer;
    lastUnmoved_ = intent.unmoved;
    outcome.loaded = Loaded(peer);
    outcome.audit = AuditSince(TheBookDatabase(), columns_, seq_);
    const std::vector<AuditRecord>& audit = outcome.audit;
    const int namingMissing = RowsNamingMissingCustomers();
    outcome.replayed = Replay(audit);
    if (intent.addsCustomer && answer.acknowledged)
        customers_ = CustomersOfDaily(TheBookDatabase());
    const Replayed& replayed = outcome.replayed;
    std::string& operation = outcome.operation;
    const std::set<int>& touched = replayed.touched;
    operation = intent.text + " → " + answer.outcome + ", told " + answer.told + ", wrote IDs";
    for (const int id : touched)
        operation += " " + std::to_string(id);
    if (command == "undo" || command == "redo") {
        stepsAnswered_ += 1;
        lastStep_ = operation;
    }
    if (verbose_)
        std::cout << "[ random   ] " << operation << "; history " << peer.undoCount << "," << peer.redoCount
                  << (outcome.loaded ? "; the page read again" : "") << std::endl;
    if (answer.told.find("error report") != std::string::npos)
        tally_.Fault("error report", operation);
    // Counted, not looked for in each written row: the rows of a shift carry
    // an entry stored so earlier with them, which is no new fault.
    const bool namesMissing = RowsNamingMissingCustomers() > namingMissing;
    if (namesMissing)
        for (const AuditRecord& record : audit)
            if (record.kind != "delete" && record.after.customer != 0 && !customers_.count(record.after.customer)) {
                tally_.Fault("names a customer the book no longer has",
                             operation + ": row " + std::to_string(record.rowId) + " became " + Describe(record.after));
                break;
            }
    // The peer clicks a row its screen shows (scrolled there when the page
    // has a scroll bar): an editor that does not open is the screen's fault.
    // (A click that first commits a text typed and is refused stops there.)
    if (answer.outcome.rfind("no editor", 0) == 0 && answer.told == "nothing") {
        tally_.Fault("a click on a shown row opened no editor", operation);
        return outcome;
    }
    if (const std::string into = TypedIntoAnother(intent, replayed); !into.empty()) {
        (answer.acknowledged ? tally_.acknowledged : tally_.refused) += 1;
        tally_.Fault("typed text written into another entry", operation + ": " + into);
        Adopt();
        outcome.verdict = Verdict::Judged;
        return outcome;
    }
    if (!answer.acknowledged) {
        tally_.refused += 1;
        EditorKeptItsEntry(peer, before, intent, operation);
        // A refusal that read the page again (its rows may stand for other
        // entries now) emptied the history with it.
        if (outcome.loaded)
            ExpectHistoryEmptied(peer, operation + " (the page read again)");
        const bool toldElsewhere = answer.told.find("elsewhere") != std::string::npos;
        const bool toldRenamed = peer.columnsRenamedElsewhere &&
                                 answer.told.find("columns changed elsewhere") != std::string::npos;
        if (toldRenamed)
            peer.columnsRenamedElsewhere = false; // the page read its columns again
        else if (single_ && toldElsewhere)
            tally_.Fault("refused with no other computer", operation);
        // The book refuses on the safe side where it cannot tell: a row that
        // contents passed through and back, an insert over a range of row
        // IDs, a field another computer's undo or redo wrote back. Such
        // refusals lose nothing (the text is offered again); they are
        // counted and printed with each run, not judged.
        if (!single_ && toldElsewhere && intent.unmoved)
            tally_.refusedUnmoved += 1;
        // A command that begins by committing the text typed (in 帐目编辑,
        // the 摘要 its fields hold): the commit done, the command itself
        // refused.
        const int typedAt = intent.typedFor >= 0 ? expected_.RowOf(intent.typedFor) : 0;
        Row committed = typedAt != 0 ? expected_.rows.at(typedAt) : Row{};
        const std::string saved = typedAt != 0 && actual_.count(typedAt) ? actual_.at(typedAt).summary : std::string();
        SetField(committed, 1, saved);
        const bool ownText = intent.typedText.empty() ? intent.inForm : saved == intent.typedText;
        if (!audit.empty() && ownText && typedAt != 0 && touched == std::set<int>{typedAt} && actual_[typedAt] == committed) {
            expected_.rows[typedAt] = committed;
            expected_.Name(intent.typedFor, saved);
        } else if (!audit.empty()) {
            std::string rows;
            for (const int id : touched)
                rows += " " + std::to_string(id) + " (" + expected_.RowLabel(id) + ")";
            const bool commits = command == "commit" || command.rfind("edit ", 0) == 0 ||
                                 command.rfind("formpress save", 0) == 0;
            const bool ranOn = !intent.typedText.empty() && toldElsewhere && !commits;
            tally_.Fault(ranOn ? "a command ran on after its commit was refused" : "refused yet written",
                         operation + "; rows" + rows);
            Adopt();
        }
        return outcome;
    }
    tally_.acknowledged += 1;
    if (namesMissing) {
        Adopt();
        outcome.verdict = Verdict::Judged;
        return outcome;
    }
    if (intent.deletesDeleted) {
        tally_.Fault("delete of a deleted entry acknowledged", operation);
        Adopt();
        outcome.verdict = Verdict::Judged;
        return outcome;
    }
    if (static_cast<int>(replayed.added.size()) != intent.adds) {
        tally_.Fault("rows added", operation + ": " + std::to_string(replayed.added.size()) + " new rows, " +
                                       std::to_string(intent.adds) + " meant");
        Adopt();
        outcome.verdict = Verdict::Judged;
        return outcome;
    }
    outcome.verdict = Verdict::Acknowledged;
    return outcome;
}

Answer RandomRun::AnsweredThroughHold(PeerState& peer, const std::string& command, const std::string& text)
{
    const bool reading = holdNext_ == Hold::Read;
    holdNext_ = Hold::None;
    const std::string before = Ask(peer, "page");
    // A commit types "edit <column> <row> <text>".
    std::string verb, typed;
    std::istringstream words(command);
    words >> verb;
    if (verb == "edit")
        words >> typed >> typed >> typed;
    Answer held;
    {
        std::unique_ptr<BookReadLock> readHold;
        std::optional<Transaction> writeHold;
        if (reading)
            readHold = std::make_unique<BookReadLock>(TheBookDatabase().Path());
        else
            writeHold.emplace();
        held = ParseAnswer(Send(peer, "do " + command), peer);
    }
    const std::string operation = text + " while another program holds the book for " +
                                  (reading ? "reading" : "writing") + " → " + held.outcome + ", told " + held.told;
    if (verbose_)
        std::cout << "[ random   ] " << operation << std::endl;
    if (!AuditSince(TheBookDatabase(), columns_, seq_).empty()) {
        tally_.Fault("written while the book was held", operation);
        actual_ = EntryTable(TheBookDatabase(), columns_);
        Adopt();
        return held;
    }
    if (held.acknowledged) {
        tally_.Fault("acknowledged while the book was held", operation);
        return held;
    }
    const std::string busy(BookBusyText);
    if (held.told.find(busy.substr(0, busy.find('\r'))) == std::string::npos) {
        // Refused for a reason of its own before it wrote: judged as it is.
        if (held.told == "nothing")
            tally_.Fault("busy not told", operation);
        return held;
    }
    if (Ask(peer, "page") != before) {
        tally_.Fault("a busy write changed the page", operation);
        return held;
    }
    if (!typed.empty()) {
        const std::string editor = Ask(peer, "editor");
        if (editor.find("|typed|" + typed) == std::string::npos) {
            tally_.Fault("typed text lost while the book was held", operation + "; the editor: " + editor);
            return held;
        }
    }
    // The user tries again: the text still typed committed, or the same command.
    return ParseAnswer(Send(peer, typed.empty() ? "do " + command : std::string("do commit")), peer);
}

bool RandomRun::Judge(PeerState& peer, const std::string& command, const Intent& intent,
                      const std::function<void(ExpectedBook&, const std::vector<int>& addedRows)>& expect)
{
    // A text left typed is its entry's, committed first or kept.
    std::optional<TypedText> met = std::exchange(typed_, std::nullopt);
    Intent paired = intent;
    const int typedAt = met ? expected_.RowOf(met->entry) : 0;
    if (met) {
        paired.pairedEntry[met->rowId] = met->entry;
        paired.typedText = met->value;
        paired.typedFor = met->entry;
        paired.keepTyped = true;
    }
    const Outcome outcome = Answered(peer, command, paired);
    if (met) {
        met->stored = typedAt != 0 && actual_.count(typedAt) && FieldText(actual_.at(typedAt), met->field) == met->value;
        typedMet_ = met;
    }
    if (outcome.verdict != Verdict::Acknowledged)
        return outcome.verdict == Verdict::Judged;
    if (!intent.anyRows && !PairingHolds(paired, outcome.audit, outcome.operation)) {
        Adopt();
        return true;
    }
    if (met && met->stored) {
        SetField(expected_.rows[typedAt], met->field, met->value);
        expected_.Name(met->entry, met->value);
    }
    expect(expected_, outcome.replayed.added);
    Compare(outcome.operation, outcome.replayed.touched);
    return true;
}

// The live entries keep their order but as the user meant the operation to
// change it: a place of each entry the page could not show (added, moved
// or deleted elsewhere) included. The rows' IDs do not matter, nor how the
// book moved contents through them.
bool RandomRun::JudgeOrder(PeerState& peer, const std::string& command, const Intent& intent,
                           std::optional<Orders> orders, const std::set<int>& free)
{
    std::optional<TypedText> met = std::exchange(typed_, std::nullopt);
    Intent moving = intent;
    moving.movesEntries = true;
    if (met) {
        moving.typedText = met->value;
        moving.typedFor = met->entry;
        moving.keepTyped = true;
        typedMet_ = met;
    }
    const Outcome outcome = Answered(peer, command, moving);
    if (outcome.verdict != Verdict::Acknowledged)
        return outcome.verdict == Verdict::Judged;
    const std::string& operation = outcome.operation;
    if (!DeletedRowsKept(operation, free))
        return true;
    const Order live = LiveRows();
    if (!orders) {
        Adopt();
        return true;
    }
    // A text left typed, committed first, is in its entry wherever it went.
    if (met) {
        met->stored = std::any_of(live.begin(), live.end(),
                                  [&met](const auto& row) { return FieldText(row.second, met->field) == met->value; });
        for (Order& order : *orders)
            for (auto& [entry, row] : order)
                if (met->stored && entry == met->entry)
                    SetField(row, met->field, met->value);
        typedMet_ = met;
    }
    const auto same = [&live](const Order& order) {
        return order.size() == live.size() &&
               std::equal(order.begin(), order.end(), live.begin(),
                          [](const auto& meant, const auto& held) { return meant.second == held.second; });
    };
    if (const auto match = std::find_if(orders->begin(), orders->end(), same); match != orders->end()) {
        Realize(*match, free);
        return true;
    }
    if (orders->empty()) {
        tally_.Fault("acknowledged on a stale page", operation + ": an entry it acts on is no longer in the book");
    } else {
        const std::string kind = OrderFault(orders->front(), live, outcome.replayed.touched);
        // On a page of part of the book: printed, not judged (see Tally::printed).
        if (kind == "out of order" && intent.partPage) {
            tally_.printed["out of order on a page of part of the book"] += 1;
        } else {
            tally_.Fault(kind, operation + ": " + OrderDifference(orders->front(), live));
        }
    }
    Adopt();
    return true;
}

Order RandomRun::LiveRows() const
{
    Order live;
    for (const auto& [id, row] : actual_)
        if (row.status < DeletedStatus)
            live.push_back({id, row});
    return live;
}

// Which entry each deleted row of the book holds: the one its row held, or
// one whose contents it holds (an operation may move deleted contents to
// other row IDs: the user sees no deleted entry). The `free` entries are
// left out; `missing`: the rows of the others no deleted row holds.
std::map<int, int> RandomRun::DeletedHolders(const std::set<int>& free, std::vector<int>* missing) const
{
    std::map<int, int> holders;
    std::map<int, int> left; // entry → its row ID in the expected book
    for (const auto& [id, row] : expected_.rows)
        if (const auto held = expected_.holder.find(id);
            row.status >= DeletedStatus && held != expected_.holder.end() && !free.count(held->second))
            left[held->second] = id;
    for (const bool sameId : {true, false})
        for (const auto& [id, row] : actual_)
            for (auto it = left.begin(); row.status >= DeletedStatus && !holders.count(id) && it != left.end(); ++it)
                if ((!sameId || it->second == id) && expected_.rows.at(it->second) == row) {
                    holders[id] = it->first;
                    left.erase(it);
                    break;
                }
    for (const auto& [entry, id] : left)
        if (missing)
            missing->push_back(id);
    return holders;
}

bool RandomRun::DeletedRowsKept(const std::string& operation, const std::set<int>& free)
{
    std::vector<int> missing;
    DeletedHolders(free, &missing);
    if (missing.empty())
        return true;
    const int id = missing.front();
    const Row& row = expected_.rows.at(id);
    Row revived = row;
    MarkDeleted(revived, false);
    const auto now = actual_.find(id);
    const bool back = std::any_of(actual_.begin(), actual_.end(), [&revived](const auto& held) { return held.second == revived; });
    tally_.Fault(back ? "deleted entry came back" : "lost or overwritten",
                 operation + ": the deleted row " + std::to_string(id) + " (" + expected_.RowLabel(id) + ") is " +
                     (now == actual_.end() ? "gone" : Describe(now->second)) + ", should be " + Describe(row) +
                     (back ? ", which a live row holds" : ", which no deleted row holds"));
    Adopt();
    return false;
}

void RandomRun::Realize(const Order& order, const std::set<int>& free)
{
    const Order live = LiveRows();
    std::map<int, int> holder = DeletedHolders(free, nullptr);
    for (std::size_t k = 0; k < live.size(); ++k)
        holder[live[k].first] = order[k].first >= 0 ? order[k].first
                                                     : UntoldEntry(live[k].first);
    // A deleted row written now holds the entry taken away.
    std::set<int> taken;
    for (const int entry : free)
        if (PlaceOf(order, entry) < 0)
            taken.insert(entry);
    for (const auto& [id, row] : actual_)
        if (!holder.count(id))
            holder[id] = taken.size() == 1 ? *taken.begin() : UntoldEntry(id);
    KeepRowsOfAlikeEntries(holder);
    expected_.rows = actual_;
    expected_.holder = holder;
    for (const auto& [id, entry] : holder)
        expected_.Name(entry, actual_[id].summary);
}

// Two live entries alike in every field (a copy pasted unchanged, and its
// entry) look the same wherever they stand: no user tells which row holds
// which, and neither does the book, which takes a row holding all its page
// showed for the entry shown (a pasted copy is told apart by its row ID). An
// order that would have them change rows (one moved above the other) leaves
// each in the row it had.
void RandomRun::KeepRowsOfAlikeEntries(std::map<int, int>& holder)
{
    for (auto& [id, entry] : holder) {
        const auto had = expected_.holder.find(id);
        if (had == expected_.holder.end() || had->second == entry || !actual_.count(id))
            continue;
        for (auto& [other, otherEntry] : holder)
            if (otherEntry == had->second && other != id && actual_.count(other) &&
                actual_.at(other) == actual_.at(id) && actual_.at(id).status < DeletedStatus) {
                blurred_.insert({entry, otherEntry});
                std::swap(entry, otherEntry);
                break;
            }
    }
}

// Every row the operation acts on still held the entry the page paired
// with it, and it wrote no other row (but those it added). A row the page
// could not pair is taken as paired with what it held.
bool RandomRun::PairingHolds(const Intent& intent, const std::vector<AuditRecord>& audit, const std::string& operation)
{
    std::set<int> added, written;
    for (const AuditRecord& record : audit) {
        if (record.kind == "insert")
            added.insert(record.rowId);
        if (!added.count(record.rowId))
            written.insert(record.rowId);
    }
    std::map<int, int> pairs = intent.pairedEntry;
    for (const int id : written) {
        if (pairs.count(id))
            continue;
        int alike = 0;
        for (const auto& [paired, entry] : pairs)
            if (!written.count(paired) && TakeAlikeTheOtherWay(id, paired)) {
                alike = paired;
                break;
            }
        if (alike != 0) {
            pairs[id] = pairs[alike];
            pairs.erase(alike);
            continue;
        }
        tally_.Fault("written into another entry", operation + ": row " + std::to_string(id) + " held " +
                                                       expected_.RowLabel(id) + ", a row it does not act on");
        return false;
    }
    for (const auto& [id, entry] : pairs) {
        const auto held = expected_.holder.find(id);
        if (entry < 0 || (held != expected_.holder.end() && held->second == entry))
            continue;
        if (const int at = expected_.RowOf(entry); at != 0 && TakeAlikeTheOtherWay(id, at))
            continue;
        tally_.Fault(written.count(id) ? "written into another entry" : "acknowledged on a stale page",
                     operation + ": row " + std::to_string(id) + " held " + expected_.RowLabel(id) +
                         " where the page showed " + expected_.Label(entry) +
                         (written.count(id) ? "; it became " + Describe(actual_[id]) : "; nothing told"));
        return false;
    }
    return true;
}

// Two live entries alike in every field the run traces (a blank entry and a
// copy of a blank one, say) are told apart by the book by what the run does
// not trace, their dates: where an operation acts on the one the run took
// for the other (`row`, which it paired with the entry of `taken`), the run
// takes them the other way round. False when the two are not alike.
bool RandomRun::TakeAlikeTheOtherWay(int row, int taken)
{
    const auto a = expected_.rows.find(row), b = expected_.rows.find(taken);
    if (row == taken || a == expected_.rows.end() || b == expected_.rows.end() || !(a->second == b->second) ||
        a->second.status >= DeletedStatus || !expected_.holder.count(row) || !expected_.holder.count(taken))
        return false;
    blurred_.insert({expected_.holder[row], expected_.holder[taken]});
    std::swap(expected_.holder[row], expected_.holder[taken]);
    return true;
}

// Every row holds what the expected book says; the first difference is a fault.
void RandomRun::Compare(const std::string& operation, const std::set<int>& touched)
{
    std::string differences;
    std::string kind = "lost or overwritten";
    int count = 0;
    std::set<int> ids;
    for (const auto& [id, row] : actual_)
        ids.insert(id);
    for (const auto& [id, row] : expected_.rows)
        ids.insert(id);
    for (const int id : ids) {
        const auto a = actual_.find(id);
        const auto e = expected_.rows.find(id);
        if (a != actual_.end() && e != expected_.rows.end() && a->second == e->second)
            continue;
        if (a != actual_.end() && e != expected_.rows.end() && e->second.status >= DeletedStatus &&
            a->second.status < DeletedStatus && touched.count(id))
            kind = "deleted entry came back";
        else if (!touched.count(id) && kind == "lost or overwritten")
            kind = "acknowledged, not done";
        if (++count <= 3)
            differences += " row " + std::to_string(id) + " (" + expected_.RowLabel(id) + ") is " +
                           (a == actual_.end() ? "gone" : Describe(a->second)) + ", should be " +
                           (e == expected_.rows.end() ? "absent" : Describe(e->second)) +
                           (touched.count(id) ? "" : " (not written now)") + ";";
    }
    if (count == 0)
        return;
    tally_.Fault(kind, operation + ":" + differences + (count > 3 ? " and " + std::to_string(count - 3) + " more" : ""));
    Adopt();
}

// After a fault the book as it is becomes the expected one, so that the next
// fault is counted at the operation that makes it. A row holds the entry
// its 摘要 names, where one entry was given it; otherwise the one it held.
void RandomRun::Adopt()
{
    std::map<int, int> holder;
    std::set<int> given;
    for (const auto& [id, row] : actual_) {
        int entry = expected_.Named(row.summary);
        if (entry < 0 || given.count(entry)) {
            const auto held = expected_.holder.find(id);
            const auto was = expected_.rows.find(id);
            entry = held != expected_.holder.end() && was != expected_.rows.end() && !given.count(held->second) &&
                            was->second.summary == row.summary
                        ? held->second
                        : UntoldEntry(id);
        }
        given.insert(entry);
        holder[id] = entry;
        expected_.Name(entry, row.summary);
    }
    expected_.rows = actual_;
    expected_.holder = holder;
    // Rows that share their 摘要 were told apart by their row IDs only.
    std::map<std::string, std::set<int>> sharing;
    for (const auto& [id, row] : actual_)
        if (row.status < DeletedStatus)
            sharing[row.summary].insert(holder[id]);
    for (const auto& [summary, entries] : sharing)
        if (entries.size() > 1)
            blurred_.insert(entries.begin(), entries.end());
}

// What went wrong with the order: nothing written, the entries meant in
// another order, or entries lost or changed.
std::string RandomRun::OrderFault(const Order& meant, const Order& live, const std::set<int>& touched) const
{
    if (touched.empty())
        return "acknowledged, not done";
    std::multiset<std::string> held, wanted;
    for (const auto& [entry, row] : meant)
        wanted.insert(Describe(row));
    for (const auto& [id, row] : live)
        held.insert(Describe(row));
    return held == wanted ? "out of order" : "lost or overwritten";
}

// The first place where the book's order differs from the one meant, with
// the 摘要 around it on both sides.
std::string RandomRun::OrderDifference(const Order& meant, const Order& live) const
{
    std::size_t k = 0;
    while (k < meant.size() && k < live.size() && meant[k].second == live[k].second)
        ++k;
    const std::size_t from = k < 2 ? 0 : k - 2;
    const auto around = [from](const Order& order) {
        std::string text;
        for (std::size_t i = from; i < order.size() && i < from + 5; ++i)
            text += (i > from ? ", " : "") + Quoted(order[i].second.summary);
        return text;
    };
    std::string text = "place " + std::to_string(k + 1) + " of " + std::to_string(live.size()) + " holds " +
                       (k < live.size() ? "row " + std::to_string(live[k].first) + " " + Describe(live[k].second)
                                        : std::string("nothing"));
    text += ", meant " + (k < meant.size() ? (meant[k].first >= 0 ? expected_.Label(meant[k].first) : std::string("an entry")) +
                                                 " " + Describe(meant[k].second)
                                           : std::string("nothing"));
    return text + "; the book from place " + std::to_string(from + 1) + ": " + around(live) + "; meant: " + around(meant);
}

void RandomRun::Edit(PeerState& peer, const std::vector<ShownRow>& page, int row, int field, const char* kind,
                     int gridColumn, const std::string& given)
{
    const ShownRow& shown = page[static_cast<std::size_t>(row - 1)];
    const std::string value = given.empty() ? NextValue(peer, kind, field) : given;
    const int added = field >= ExtraField ? field - ExtraField : -1;
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " sets " +
                  (added >= 0 ? columns_[added].name : FieldName(field)) + " of row " + std::to_string(row) + " " +
                  RowName(shown) + " to " + value;
    Pair(intent, shown);
    intent.unmoved = added < 0 && Unchanged(shown, field) && ColumnsCurrent(peer);
    const auto held = expected_.holder.find(shown.id);
    const int entry = intent.pairedEntry[shown.id] >= 0 ? intent.pairedEntry[shown.id]
                      : held != expected_.holder.end() ? held->second
                                                       : -1;
    const std::string stored = added >= 0 ? ColumnValue(value, columns_[added].number) : value;
    intent.typedText = stored;
    intent.typedFor = expected_.ShownEntry(shown.id, shown.row);
    Step step{Step::Edit, {entry}, field, {}, stored};
    bool modelled = false;
    const int column = gridColumn != 0 ? gridColumn : field == 1 ? Summary : field == 2 ? Income : Spending;
    const bool done = Judge(peer, "edit " + std::to_string(column) + " " + std::to_string(row) + " " + value, intent,
                            [&](ExpectedBook& book, const std::vector<int>&) {
                                const int at = book.RowOf(entry);
                                if (at == 0)
                                    return;
                                if (added >= 0 && !columns_[added].alive) {
                                    tally_.Fault("acknowledged into a deleted column", intent.text);
                                    return;
                                }
                                step.before = FieldText(book.rows[at], field);
                                modelled = true;
                                SetField(book.rows[at], field, stored);
                                if (field == 1)
                                    book.Name(entry, value);
                            });
    peer.Record(done, modelled ? std::optional<Step>(step) : std::nullopt);
    // Refused with the text offered again: now and then the user commits it
    // again as it stands.
    if (!last_.acknowledged && intent.typedFor >= 0 && !stopped_ && Pick(0, 1) == 0 &&
        Ask(peer, "editor").find("|typed|" + value) != std::string::npos)
        CommitAgain(peer, intent.typedFor, field, stored);
}

void RandomRun::CommitAgain(PeerState& peer, int entry, int field, const std::string& value)
{
    // Where the run cannot tell the entry from a copy alike to it, it
    // cannot tell where the text belongs either: the user gives it up.
    if (blurred_.count(entry)) {
        Ask(peer, "giveup");
        return;
    }
    tally_.operations += 1;
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " commits again " + Quoted(value) +
                  ", typed for " + expected_.Label(entry);
    intent.typedText = value;
    intent.typedFor = entry;
    if (const int at = expected_.RowOf(entry); at != 0)
        intent.pairedEntry[at] = entry;
    Step step{Step::Edit, {entry}, field, {}, value};
    bool modelled = false;
    const bool done = Judge(peer, "commit", intent, [&](ExpectedBook& book, const std::vector<int>&) {
        const int at = book.RowOf(entry);
        if (at == 0)
            return;
        step.before = FieldText(book.rows[at], field);
        modelled = true;
        SetField(book.rows[at], field, value);
        if (field == 1)
            book.Name(entry, value);
    });
    peer.Record(done, modelled ? std::optional<Step>(step) : std::nullopt);
}

std::string RandomRun::TypedIntoAnother(const Intent& intent, const Replayed& replayed) const
{
    if (intent.typedText.empty() || intent.typedFor < 0 || intent.movesEntries || blurred_.count(intent.typedFor))
        return {};
    for (const int id : replayed.touched) {
        const auto row = actual_.find(id);
        const auto held = expected_.holder.find(id);
        if (row == actual_.end() || held == expected_.holder.end() || held->second == intent.typedFor ||
            std::find(replayed.added.begin(), replayed.added.end(), id) != replayed.added.end())
            continue;
        bool holds = false;
        for (int field = 1; field < 4; ++field)
            holds = holds || FieldText(row->second, field) == intent.typedText;
        for (const auto& [column, value] : row->second.extras)
            holds = holds || value == intent.typedText;
        if (!holds)
            continue;
        const int meant = expected_.RowOf(intent.typedFor);
        return "row ID " + std::to_string(id) + ", which holds " + expected_.Label(held->second) + ", took " +
               Quoted(intent.typedText) + ", typed for " + expected_.Label(intent.typedFor) +
               (meant != 0 ? " at row ID " + std::to_string(meant) : std::string(" (no longer in the book)"));
    }
    return {};
}

void RandomRun::EditorKeptItsEntry(PeerState& peer, const std::vector<ShownRow>& before, const Intent& intent,
                                   const std::string& operation)
{
    const std::string step = Ask(peer, "editorstep");
    if (step == "stopped")
        return;
    // A typed text the refusal left in the editor is seen: an editor
    // scrolled away would commit it later unseen.
    if (const std::string editor = Ask(peer, "editor");
        editor.rfind("out of view|", 0) == 0 && editor.find("|typed|") != std::string::npos)
        tally_.Fault("a refused text kept in an editor out of view", operation + "; the editor: " + editor);
    const int now = std::atoi(step.c_str());
    if (now == 0) {
        // Closed: what the user typed is in the book or in the message.
        if (!intent.inForm && !intent.typedText.empty() && !Stored(intent.typedText) && TypedTextOwed() &&
            last_.told.find(intent.typedText) == std::string::npos)
            tally_.Fault("the editor closed, the typed text not told", operation);
        return;
    }
    std::set<int> meant;
    bool untold = false;
    std::string was;
    std::istringstream noted(step.substr(step.find('|') + 1));
    for (std::string id; std::getline(noted, id, ',');) {
        const int rowId = std::atoi(id.c_str());
        const ShownRow* shown = WithId(before, rowId);
        const int entry = shown ? expected_.ShownEntry(rowId, shown->row) : -1;
        if (entry < 0)
            untold = true;
        else
            meant.insert(entry);
        was += (was.empty() ? "row ID " : ", row ID ") + id + " (" +
               (entry >= 0 ? expected_.Label(entry) : std::string("an entry the page does not tell")) + ")";
    }
    const std::vector<ShownRow> after = ParsePage(Ask(peer, "page"));
    const int stands = StandsOn(after, now, meant, untold);
    if (stands == 1)
        return;
    if (stands < 0) {
        tally_.printed["the editor's entry after a refusal not told by the book"] += 1;
        return;
    }
    tally_.Fault("the editor on another entry after a refusal",
                 operation + ": it stands on row ID " + std::to_string(now) + " (" + expected_.RowLabel(now) + ", " +
                     Quoted(WithId(after, now)->row.summary) + "); it stood on " + (was.empty() ? "none" : was));
}

int RandomRun::StandsOn(const std::vector<ShownRow>& page, int now, const std::set<int>& meant, bool untold) const
{
    const ShownRow* at = WithId(page, now);
    const int entry = at ? expected_.ShownEntry(now, at->row) : -1;
    if (meant.count(entry))
        return 1;
    if (untold || std::any_of(meant.begin(), meant.end(), [this](int e) { return blurred_.count(e) > 0; }))
        return -1;
    if (entry >= 0 && !blurred_.count(entry))
        return 0;
    // Its entry untold: where the page shows the row as the book holds it,
    // its row ID tells, and the entries meant stand in other rows.
    if (!at || !expected_.ShowsAsHeld(now, at->row))
        return -1;
    return std::any_of(meant.begin(), meant.end(), [&](int e) { return expected_.RowOf(e) == now; }) ? -1 : 0;
}

// A commit into a column the run added, as the peer's page has it (which
// may be older than the book's columns).
void RandomRun::EditAddedColumn(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    std::vector<std::pair<int, bool>> shown; // grid column, a number column on the page
    for (const auto& [index, column] : ParseColumns(Ask(peer, "columntypes")))
        if (columns_.Named(column.first) >= 0)
            shown.push_back({index, column.second == "数字"});
    if (shown.empty())
        return Edit(peer, page, row, Pick(1, 3), "改");
    const auto [gridColumn, number] = shown[static_cast<std::size_t>(Pick(0, static_cast<int>(shown.size()) - 1))];
    const std::string name = ParseColumns(Ask(peer, "columntypes"))[gridColumn].first;
    // A text column now and then takes a text no number column could hold.
    const std::string value = !number && Pick(0, 2) == 0 ? peer.name + "注" + std::to_string(++peer.written)
                                                         : NextValue(peer, "", 2);
    Edit(peer, page, row, ExtraField + columns_.Named(name), "", gridColumn, value);
}

// The blank entry an insert at the row puts there: it belongs to the
// customer of the entry it stands before, while the book has that customer.
Row RandomRun::BlankAt(PeerState& peer, int row)
{
    Row blank;
    const std::map<std::string, std::string> cells = ParseCells(Ask(peer, "cells " + std::to_string(row)));
    if (const auto customer = cells.find("客户");
        customer != cells.end() && customers_.count(std::atoi(customer->second.c_str())))
        blank.customer = std::atoi(customer->second.c_str());
    return blank;
}

bool RandomRun::Unchanged(const ShownRow& shown, int field) const
{
    const int entry = expected_.Paired(shown.id, shown.row);
    const auto held = expected_.holder.find(shown.id);
    const auto row = expected_.rows.find(shown.id);
    if (entry < 0 || held == expected_.holder.end() || held->second != entry || row == expected_.rows.end() ||
        row->second.status >= DeletedStatus)
        return false;
    if (field >= 0)
        return FieldText(row->second, field) == FieldText(shown.row, field);
    for (int f = 0; f < 4; ++f)
        if (FieldText(row->second, f) != FieldText(shown.row, f))
            return false;
    return true;
}

// The page shows the columns the run added as the book has them now.
bool RandomRun::ColumnsCurrent(PeerState& peer)
{
    std::map<std::string, bool> shown, book;
    for (const auto& [index, column] : ParseColumns(Ask(peer, "columntypes")))
        if (columns_.Named(column.first) >= 0)
            shown[column.first] = column.second == "数字";
    for (const int column : columns_.Alive())
        book[columns_[column].name] = columns_[column].number;
    return shown == book;
}

// A blank entry right before the entry the page shows at the row, wherever
// that entry now is; every other entry, those the page has not seen
// included, keeps its order.
void RandomRun::Insert(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& at = page[static_cast<std::size_t>(row - 1)];
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " inserts at row " + std::to_string(row) + " " +
                  RowName(at);
    OnPage(intent, peer, page);
    intent.adds = 1;
    intent.unmoved = ColumnsCurrent(peer);
    for (std::size_t k = static_cast<std::size_t>(row - 1); k < page.size(); ++k)
        intent.unmoved = intent.unmoved && Unchanged(page[k]);
    const int picked = expected_.Paired(at.id, at.row);
    const std::pair<int, Row> blank = {expected_.AddEntry(peer.name + " #" + std::to_string(tally_.operations) + " blank"),
                                       BlankAt(peer, row)};
    const Order order = expected_.LiveOrder();
    if (!JudgeOrder(peer, "insert " + std::to_string(row), intent,
                    picked >= 0 ? PlacedBefore(order, blank, picked) : EveryPlace(order, blank)))
        return;
    const Step step{Step::Insert, {blank.first}};
    const bool followed = expected_.RowOf(blank.first) != 0;
    peer.Record(true, followed ? std::optional<Step>(step) : std::nullopt);
    if (followed)
        NameAdded(peer, {blank.first}, "插");
}

// The entry the page shows at the row goes above its neighbour (up) or
// below it (down).
void RandomRun::Move(PeerState& peer, const std::vector<ShownRow>& page, int row, bool up)
{
    const int upper = up ? row - 1 : row;
    const ShownRow& a = page[static_cast<std::size_t>(upper - 1)];
    const ShownRow& b = page[static_cast<std::size_t>(upper)];
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " moves row " + std::to_string(row) + " " +
                  RowName(page[static_cast<std::size_t>(row - 1)]) + (up ? " up" : " down");
    OnPage(intent, peer, page);
    intent.unmoved = Unchanged(a) && Unchanged(b) && ColumnsCurrent(peer);
    const int first = expected_.Paired(a.id, a.row), second = expected_.Paired(b.id, b.row);
    const bool known = first >= 0 && second >= 0;
    const std::optional<Orders> orders =
        known ? std::optional<Orders>(MovedAbove(expected_.LiveOrder(), first, second)) : std::nullopt;
    const bool done = JudgeOrder(peer, std::string(up ? "up " : "down ") + std::to_string(row), intent, orders);
    const bool followed = done && known && expected_.RowOf(first) != 0 && expected_.RowOf(second) != 0;
    peer.Record(done, followed ? std::optional<Step>(Step{Step::Move, {second, first}}) : std::nullopt);
}

void RandomRun::Delete(PeerState& peer, const std::vector<ShownRow>& page, std::set<int> rows)
{
    if (rows.empty()) {
        rows.insert(Pick(1, static_cast<int>(page.size())));
        if (page.size() > 3 && Pick(0, 2) == 0)
            rows.insert(Pick(1, static_cast<int>(page.size())));
    }
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " deletes";
    std::string command = "delete";
    std::set<int> kept; // row IDs the page shows protected: the delete leaves them
    PickedRows(peer, page, rows, intent, command, [&](const ShownRow& shown) {
        if (shown.row.status >= ProtectedStatus)
            kept.insert(shown.id);
        const int entry = intent.pairedEntry[shown.id];
        const auto at = expected_.rows.find(entry >= 0 ? expected_.RowOf(entry) : shown.id);
        if (at != expected_.rows.end() && at->second.status >= DeletedStatus)
            intent.deletesDeleted = true;
    });
    std::vector<int> deleted;
    const Order before = expected_.LiveOrder();
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, const std::vector<int>&) {
        for (const auto& [id, entry] : intent.pairedEntry) {
            const int at = entry >= 0 ? book.RowOf(entry) : id;
            if (at != 0 && !kept.count(id) && book.rows[at].status < DeletedStatus) {
                book.rows[at].status += DeletedStatus;
                deleted.push_back(book.holder[at]);
            }
        }
    });
    Step step{Step::Delete, deleted};
    // Each entry's live neighbours that this delete left.
    for (const int entry : deleted) {
        const auto live = [&](int place) {
            return place >= 0 && place < static_cast<int>(before.size()) &&
                   std::find(deleted.begin(), deleted.end(), before[static_cast<std::size_t>(place)].first) ==
                       deleted.end();
        };
        int previous = PlaceOf(before, entry) - 1, next = PlaceOf(before, entry) + 1;
        while (previous >= 0 && !live(previous))
            --previous;
        while (next < static_cast<int>(before.size()) && !live(next))
            ++next;
        step.neighbours.push_back({live(previous) ? before[static_cast<std::size_t>(previous)].first : -1,
                                   live(next) ? before[static_cast<std::size_t>(next)].first : -1});
    }
    peer.Record(done, deleted.empty() ? std::nullopt : std::optional<Step>(step));
}

// An undone delete brings each entry back between the live entries it stood
// between when deleted (where those two still stand in that order): never
// past an entry moved across its row elsewhere meanwhile.
void RandomRun::RevivedInPlace(const Step& step, const std::string& text)
{
    const Order order = expected_.LiveOrder();
    for (std::size_t k = 0; k < step.entries.size() && k < step.neighbours.size(); ++k) {
        const int place = PlaceOf(order, step.entries[k]);
        const int previous = PlaceOf(order, step.neighbours[k].first), next = PlaceOf(order, step.neighbours[k].second);
        if (place < 0 || (previous >= 0 && next >= 0 && previous > next))
            continue;
        if ((previous >= 0 && previous > place) || (next >= 0 && next < place)) {
            tally_.Fault("out of order", text + ": " + expected_.Label(step.entries[k]) + " came back " +
                                             (previous > place ? "before " + expected_.Label(step.neighbours[k].first)
                                                               : "after " + expected_.Label(step.neighbours[k].second)) +
                                             ", which it followed (or stood before) when deleted");
            return;
        }
    }
}

// What a pasted copy holds: what the page showed of its source (its cells
// as `cells`), 状态 0.
Row RandomRun::PastedCopy(const ShownRow& source, const std::map<std::string, std::string>& cells, int added) const
{
    Row pasted = source.row;
    pasted.status = 0;
    // The customer the page showed, while the book still has it: a copy
    // never names a customer that is gone.
    const auto customer = cells.find("客户");
    if (customer != cells.end() && customers_.count(std::atoi(customer->second.c_str())))
        pasted.customer = std::atoi(customer->second.c_str());
    const int sourceEntry = expected_.Paired(source.id, source.row);
    for (const int column : columns_.Alive()) {
        std::optional<std::string> shown;
        for (const auto& [name, text] : cells)
            if (columns_.Named(name) == column)
                shown = text;
        if (shown) {
            SetField(pasted, ExtraField + column, ColumnValue(*shown, columns_[column].number));
            continue;
        }
        // A column the page does not show yet: the copy may leave it
        // empty or take what the entry holds.
        const std::string got = FieldText(actual_.at(added), ExtraField + column);
        const int at = sourceEntry >= 0 ? expected_.RowOf(sourceEntry) : 0;
        if (got.empty() || (at != 0 && got == FieldText(expected_.rows.at(at), ExtraField + column)))
            SetField(pasted, ExtraField + column, got);
    }
    return pasted;
}

// One to three rows of the page copied and pasted: the copies come after
// the book's last entry, in the page's order.
void RandomRun::Paste(PeerState& peer, const std::vector<ShownRow>& page, std::set<int> rows, bool alike)
{
    if (rows.empty())
        for (int count = Pick(1, 3); count > 0; --count)
            rows.insert(Pick(1, static_cast<int>(page.size())));
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " copies and pastes";
    intent.adds = static_cast<int>(rows.size());
    std::string command = "pasterows";
    std::vector<std::pair<ShownRow, std::map<std::string, std::string>>> sources;
    for (const int row : rows) {
        const ShownRow& source = page[static_cast<std::size_t>(row - 1)];
        intent.text += " row " + std::to_string(row) + " " + RowName(source);
        command += " " + std::to_string(row);
        sources.push_back({source, ParseCells(Ask(peer, "cells " + std::to_string(row)))});
    }
    const std::string label = peer.name + " #" + std::to_string(tally_.operations) + " copy of ";
    std::vector<int> copies;
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, const std::vector<int>& added) {
        for (std::size_t k = 0; k < added.size(); ++k) {
            const auto& [source, cells] = sources[k];
            copies.push_back(book.NewEntry(label + Quoted(source.row.summary), added[k], PastedCopy(source, cells, added[k])));
        }
    });
    if (!done)
        return;
    peer.Record(true, copies.empty() ? std::nullopt : std::optional<Step>(Step{Step::Paste, copies}));
    // A third of the copies stay alike to their entries in every field.
    if (!alike && Pick(0, 2) > 0)
        NameAdded(peer, copies, "贴");
}

// A click on the blank row below the last: a new entry after the book's
// last one, holding what the page gives a new entry.
void RandomRun::NewEntry(PeerState& peer)
{
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " adds a new entry";
    intent.adds = 1;
    intent.unmoved = ColumnsCurrent(peer);
    int entry = -1;
    const bool done = Judge(peer, "newentry", intent, [&](ExpectedBook& book, const std::vector<int>& added) {
        entry = book.NewEntry(intent.text, added.front(), actual_.at(added.front()));
    });
    if (!done)
        return;
    // Its undo takes it away as an insert's takes the blank entry.
    peer.Record(true, entry >= 0 ? std::optional<Step>(Step{Step::Insert, {entry}}) : std::nullopt);
    if (entry >= 0)
        NameAdded(peer, {entry}, "新");
}

void RandomRun::OwnAddsThenInsert(PeerState& peer)
{
    for (int adds = Pick(1, 2); adds > 0; --adds) {
        NewEntry(peer);
        tally_.operations += 1;
    }
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (!page.empty())
        Insert(peer, page, Pick(1, static_cast<int>(page.size())));
}

void RandomRun::CopyCustomer(PeerState& peer)
{
    const int customer = *std::next(customers_.begin(), Pick(0, static_cast<int>(customers_.size()) - 1));
    const std::string name = "客户" + peer.name + "复" + std::to_string(++renames_);
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " copies customer " + std::to_string(customer) +
                  " as " + name;
    intent.anyRows = true;
    intent.addsCustomer = true;
    intent.unmoved = true;
    std::vector<int> sources; // row IDs
    for (const auto& [id, row] : actual_)
        if (row.customer == customer)
            sources.push_back(id);
    intent.adds = static_cast<int>(sources.size());
    const std::string label = intent.text + ": copy of ";
    const std::set<int> before = customers_;
    const bool done = Judge(peer, "customercopy " + std::to_string(customer) + " " + name, intent,
                            [&](ExpectedBook& book, const std::vector<int>& added) {
                                std::vector<int> made;
                                std::set_difference(customers_.begin(), customers_.end(), before.begin(),
                                                    before.end(), std::back_inserter(made));
                                for (std::size_t k = 0; k < added.size() && k < sources.size(); ++k) {
                                    Row copy = book.rows.at(sources[k]);
                                    copy.customer = made.size() == 1 ? made.front() : -1;
                                    book.NewEntry(label + Quoted(copy.summary), added[k], copy);
                                }
                            });
    // The daily page reads the copies in.
    if (done && last_.acknowledged)
        ExpectHistoryEmptied(peer, intent.text);
}

// 帐目输入 of a workbook of one to three entries, each with a unique 摘要
// and 收入: they come after the book's last entry, in the workbook's order.
void RandomRun::Import(PeerState& peer)
{
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " imports";
    intent.adds = Pick(1, 3);
    intent.unmoved = ColumnsCurrent(peer);
    std::string command = "import";
    std::vector<Row> rows(static_cast<std::size_t>(intent.adds));
    for (Row& row : rows) {
        row.summary = NextValue(peer, "入", 1);
        row.income = NextValue(peer, "", 2);
        command += " " + row.summary + "," + row.income;
        intent.text += " " + Quoted(row.summary);
    }
    std::vector<int> entries;
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, const std::vector<int>& added) {
        for (std::size_t k = 0; k < added.size(); ++k)
            entries.push_back(book.NewEntry(intent.text, added[k], rows[k]));
    });
    // Its undo marks them deleted, as a paste's does.
    peer.Record(done, entries.empty() ? std::nullopt : std::optional<Step>(Step{Step::Paste, entries}));
}

void RandomRun::NameAdded(PeerState& peer, const std::vector<int>& entries, const char* kind)
{
    for (const int entry : entries) {
        const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
        const int id = expected_.RowOf(entry);
        for (std::size_t k = 0; k < page.size(); ++k)
            if (id != 0 && page[k].id == id) {
                Edit(peer, page, static_cast<int>(k) + 1, 1, kind);
                break;
            }
    }
}

bool RandomRun::UndoOrRedo(PeerState& peer, const std::vector<ShownRow>& page, bool undo)
{
    std::vector<Step>& from = undo ? peer.undo : peer.redo;
    std::vector<Step>& to = undo ? peer.redo : peer.undo;
    const Step step = from.back();
    static const char* const kinds[] = {"a commit", "an insert", "a paste", "a delete", "a move", "a status change"};
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + (undo ? " undoes " : " redoes ") +
                  kinds[step.kind] + " of " + expected_.Label(step.entries.front());
    OnPage(intent, peer, page);
    // It acts on the rows of its entries: where the page shows them, or
    // (a deleted entry) where the book keeps them.
    for (const int entry : step.entries) {
        int at = expected_.RowOf(entry);
        for (const ShownRow& shown : page)
            if (expected_.Paired(shown.id, shown.row) == entry)
                at = shown.id;
        if (at != 0)
            intent.pairedEntry[at] = entry;
    }
    bool done = false;
    if (step.kind == Step::Move) {
        // Tried while the page shows the two as the step left them, as
        // neighbours: the upper goes below the lower again.
        const int upper = step.entries[undo ? 0 : 1], lower = step.entries[undo ? 1 : 0];
        const auto place = [&](int entry) {
            for (std::size_t k = 0; k < page.size(); ++k)
                if (expected_.Paired(page[k].id, page[k].row) == entry)
                    return static_cast<int>(k);
            return -2;
        };
        if (place(lower) != place(upper) + 1) {
            Tick(peer);
            return false;
        }
        done = JudgeOrder(peer, undo ? "undo" : "redo", intent, MovedAbove(expected_.LiveOrder(), upper, lower));
    } else if (step.kind == Step::Insert) {
        return UndoOrRedoInsert(peer, step, intent, undo);
    } else {
        done = Judge(peer, undo ? "undo" : "redo", intent,
                     [&](ExpectedBook& book, const std::vector<int>&) { ReplayStep(book, step, undo); });
        if (done && undo && step.kind == Step::Delete && last_.acknowledged)
            RevivedInPlace(step, intent.text);
    }
    if (done) {
        from.pop_back();
        to.push_back(step);
    }
    return done;
}

// An insert undone takes its blank entry away; redone, it comes back between
// the entries it stood between when undone. Every other entry keeps its
// order.
bool RandomRun::UndoOrRedoInsert(PeerState& peer, Step step, const Intent& intent, bool undo)
{
    const int blank = step.entries.front();
    const Order order = Without(expected_.LiveOrder(), blank);
    Orders orders = {order};
    if (undo) {
        const Order before = expected_.LiveOrder();
        const int place = PlaceOf(before, blank);
        const auto neighbour = [&before](int k) {
            return k >= 0 && k < static_cast<int>(before.size()) ? before[static_cast<std::size_t>(k)].first : -1;
        };
        step.previous = place >= 0 ? neighbour(place - 1) : -1;
        step.next = place >= 0 ? neighbour(place + 1) : -1;
        if (place >= 0)
            step.removed = before[static_cast<std::size_t>(place)].second;
        else if (const int at = expected_.RowOf(blank); at != 0)
            step.removed = expected_.rows[at];
        MarkDeleted(step.removed, false);
    } else {
        // Right before the entry that followed it, or right after the one
        // before it (which differ once an entry came between them).
        const std::pair<int, Row> back = {blank, step.removed};
        orders = PlacedBefore(order, back, step.next);
        if (const int previous = PlaceOf(order, step.previous); previous >= 0)
            orders.push_back(PlacedAt(order, back, static_cast<std::size_t>(previous) + 1));
        if (orders.empty())
            orders = EveryPlace(order, back);
    }
    if (!JudgeOrder(peer, undo ? "undo" : "redo", intent, orders, {blank}))
        return false;
    (undo ? peer.undo : peer.redo).pop_back();
    (undo ? peer.redo : peer.undo).push_back(step);
    return true;
}

RandomRun::Replayed RandomRun::Replay(const std::vector<AuditRecord>& audit)
{
    Replayed replayed;
    for (const AuditRecord& record : audit) {
        replayed.touched.insert(record.rowId);
        if (record.kind != "insert" && actual_[record.rowId] != record.before)
            tally_.Fault("audit", "row " + std::to_string(record.rowId) + " was " + Describe(record.before) +
                                      " before a change, where the audit so far gives " +
                                      Describe(actual_[record.rowId]));
        if (record.kind == "delete") {
            actual_.erase(record.rowId);
            continue;
        }
        if (record.kind == "insert")
            replayed.added.push_back(record.rowId);
        actual_[record.rowId] = record.after;
    }
    // A row added and removed again within the operation was not added.
    std::erase_if(replayed.added, [this](int id) { return !actual_.count(id); });
    return replayed;
}

void RandomRun::Tick(PeerState& peer)
{
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " sync tick";
    const std::vector<ShownRow> before = ParsePage(Ask(peer, "page"));
    const std::string reply = Send(peer, "do tick");
    const std::vector<AuditRecord> audit = AuditSince(TheBookDatabase(), columns_, seq_);
    std::sscanf(reply.substr(reply.rfind('#') + 1).c_str(), "%d,%d", &peer.undoCount, &peer.redoCount);
    Replay(audit);
    if (!audit.empty()) {
        tally_.Fault("refused yet written", text + " wrote " + std::to_string(audit.size()) + " rows");
        Adopt();
    }
    if (Loaded(peer)) {
        ExpectHistoryEmptied(peer, text + " (the page read again)");
        peer.columnsRenamedElsewhere = peer.columnsRenamedElsewhere && !ColumnsCurrent(peer);
    }
    if (!peer.onCopy)
        TickShowsHeldValues(peer, before, text);
}

// After a sync tick each row of the page shows, field by field, what its
// entry holds in the book, or what the page showed of it before (a row the
// tick left as it was): never the value of another field.
void RandomRun::TickShowsHeldValues(PeerState& peer, const std::vector<ShownRow>& before, const std::string& operation)
{
    std::map<int, Row> shownBefore;
    for (const ShownRow& shown : before)
        shownBefore[shown.id] = shown.row;
    for (const ShownRow& shown : ParsePage(Ask(peer, "page"))) {
        const auto held = actual_.find(shown.id);
        if (held == actual_.end())
            continue;
        const auto was = shownBefore.find(shown.id);
        for (int field = 0; field < 4; ++field) {
            const std::string text = FieldText(shown.row, field);
            if (text == FieldText(held->second, field) || (was != shownBefore.end() && text == FieldText(was->second, field)))
                continue;
            tally_.Fault("a tick shows a value its entry does not hold",
                         operation + ": row ID " + std::to_string(shown.id) + " shows " + FieldName(field) + " " +
                             Quoted(text) + ", the book holds " + Describe(held->second));
            return;
        }
    }
}

// The rows' 状态 set as the 帐目保护 or 帐目正常 command sets it: an entry
// protected above the user's level stays, and so does a deleted one.
void RandomRun::ChangeStatus(PeerState& peer, const std::vector<ShownRow>& page, bool protect, std::set<int> rows)
{
    const int level = peer.name == PeerNames[0] ? 4 : 3;
    ChangeStatusTo(peer, page, protect ? "protect" : "normal", protect ? level : 0, std::move(rows));
}

void RandomRun::ChangeStatusTo(PeerState& peer, const std::vector<ShownRow>& page, const std::string& verb,
                               int status, std::set<int> rows)
{
    if (rows.empty()) {
        rows.insert(Pick(1, static_cast<int>(page.size())));
        if (page.size() > 3 && Pick(0, 1) == 0)
            rows.insert(Pick(1, static_cast<int>(page.size())));
    }
    const int level = peer.name == PeerNames[0] ? 4 : 3;
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) +
                  (verb == "protect" ? " protects" : verb == "void" ? " voids" : " makes normal");
    std::string command = verb;
    std::map<int, int> shownStatus; // row ID → 状态 on the page
    PickedRows(peer, page, rows, intent, command, [&](const ShownRow& shown) { shownStatus[shown.id] = shown.row.status; });
    Step step{Step::Status, {}, 0, {}, std::to_string(status)};
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, const std::vector<int>&) {
        for (const auto& [id, entry] : intent.pairedEntry) {
            const int at = entry >= 0 ? book.RowOf(entry) : id;
            const int was = shownStatus[id];
            if (at == 0 || (was >= ProtectedStatus && was > level) || was == status ||
                book.rows[at].status >= DeletedStatus)
                continue;
            step.entries.push_back(book.holder[at]);
            step.befores.push_back(std::to_string(book.rows[at].status));
            book.rows[at].status = status;
        }
    });
    peer.Record(done, step.entries.empty() ? std::nullopt : std::optional<Step>(step));
}

// A column the run added is added, renamed, retyped or deleted in the
// category manager. The audit triggers name the fields, so they are dropped
// around the change and made again for the columns as they are then; the
// table read before and after shows what the change did.
void RandomRun::ChangeColumn(PeerState& peer)
{
    const std::vector<int> alive = columns_.Alive();
    const int kind = alive.empty() ? 0 : Pick(alive.size() < 3 ? 0 : 1, 3); // add, rename, retype, delete
    const int column = alive.empty() ? -1 : alive[static_cast<std::size_t>(Pick(0, static_cast<int>(alive.size()) - 1))];
    const bool number = kind == 0 ? Pick(0, 1) == 0 : kind == 2 ? !columns_[column].number : false;
    const std::string name = kind == 0 ? NewColumnName() : columns_[column].name;
    const std::string renamed = kind == 1 ? name + "改" + std::to_string(++columnNames_) : std::string();
    static const char* const verbs[] = {"add", "rename", "retype", "delete"};
    std::string command = std::string("column ") + verbs[kind] + " " + name;
    if (kind == 0 || kind == 2)
        command += number ? " 数字" : " 文本";
    if (kind == 1)
        command += " " + renamed;
    BookDatabase& db = TheBookDatabase();
    DropAudit(db);
    const std::map<int, Row> before = EntryTable(db, columns_);
    const Answer answer = ParseAnswer(Send(peer, "do " + command), peer);
    const std::string operation = peer.name + " #" + std::to_string(tally_.operations) + " " + command + " → " +
                                  answer.outcome + ", told " + answer.told;
    if (verbose_)
        std::cout << "[ random   ] " << operation << std::endl;
    if (answer.told.find("error report") != std::string::npos)
        tally_.Fault("error report", operation);
    if (answer.acknowledged) {
        tally_.acknowledged += 1;
        if (kind == 0)
            columns_.Add(name, number);
        else if (kind == 1)
            columns_.Rename(column, renamed);
        else if (kind == 3)
            columns_[column].alive = false;
        else
            columns_[column].number = number;
        for (auto& [id, row] : expected_.rows)
            if (kind == 3)
                SetField(row, ExtraField + column, "");
            else if (kind == 2)
                SetField(row, ExtraField + column, ColumnValue(FieldText(row, ExtraField + column), number));
    } else {
        tally_.refused += 1;
    }
    // The book's added fields are the ones the run knows.
    std::map<std::string, bool> known;
    for (const int c : columns_.Alive())
        known[columns_[c].name] = columns_[c].number;
    const std::map<std::string, bool> fields = AddedFields(db);
    if (fields != known) {
        tally_.Fault("columns", operation + ": the entry table has other fields than the columns");
        for (const int c : columns_.Alive())
            if (!fields.count(columns_[c].name))
                columns_[c].alive = false;
        for (const auto& [field, isNumber] : fields)
            if (!known.count(field))
                columns_.Add(field, isNumber);
    }
    actual_ = EntryTable(db, columns_);
    // A number column made a text one: an empty amount may have been a
    // stored 0, which now reads as the text "0".
    if (answer.acknowledged && kind == 2 && !number)
        for (auto& [id, row] : expected_.rows)
            if (const auto held = actual_.find(id); held != actual_.end() &&
                FieldText(row, ExtraField + column).empty() && FieldText(held->second, ExtraField + column) == "0")
                SetField(row, ExtraField + column, "0");
    std::set<int> all;
    for (const auto& [id, row] : actual_)
        all.insert(id);
    if (!answer.acknowledged && actual_ != before) {
        tally_.Fault("refused yet written", operation + ": the entry table changed");
        Adopt();
    } else {
        Compare(operation, all);
    }
    InstallAudit(db, columns_);
}

// A customer of the daily category deleted in the customer manager: the
// book deletes it with every entry that names it.
void RandomRun::DeleteCustomer(PeerState& peer)
{
    const int customer =
        *std::next(customers_.begin(), Pick(0, static_cast<int>(customers_.size()) - 1));
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " deletes customer " + std::to_string(customer);
    intent.anyRows = true;
    Judge(peer, "customerdelete " + std::to_string(customer), intent, [&](ExpectedBook& book, const std::vector<int>&) {
        customers_.erase(customer);
        std::vector<int> gone;
        for (const auto& [id, row] : book.rows)
            if (row.customer == customer)
                gone.push_back(id);
        for (const int id : gone)
            book.Remove(id);
    });
    // The manager shows the page again with a filter of its own choosing
    // (the last entries); the user goes back to all the daily entries.
    if (JudgeNoWrite(peer, "showdaily", peer.name + " goes back to the daily page"))
        peer.customerPage = 0;
}

bool RandomRun::JudgeNoWrite(PeerState& peer, const std::string& command, const std::string& text)
{
    Intent intent;
    intent.text = text;
    return Judge(peer, command, intent, [](ExpectedBook&, const std::vector<int>&) {});
}

// The peer goes to a customer's page (a node of the page tree) or back to
// all the daily category's entries (see "showdaily" in SyncPeer.cpp).
void RandomRun::SwitchPage(PeerState& peer)
{
    const int customer = peer.customerPage != 0 || customers_.empty()
                             ? 0
                             : *std::next(customers_.begin(), Pick(0, static_cast<int>(customers_.size()) - 1));
    const std::string operation = peer.name + " #" + std::to_string(tally_.operations) +
                                  (customer != 0 ? " shows the page of customer " + std::to_string(customer)
                                                 : std::string(" shows the daily page"));
    const std::string before = Showing(peer).second;
    // Shown even where the user was told something on the way.
    if (!JudgeNoWrite(peer, customer != 0 ? "showcustomer " + std::to_string(customer) : "showdaily", operation) &&
        Showing(peer).second == before)
        return;
    peer.customerPage = customer;
    if (customer != 0)
        CheckLoad(peer, operation);
}

void RandomRun::Reload(PeerState& peer)
{
    const std::string operation = peer.name + " #" + std::to_string(tally_.operations) + " reads its page again";
    if (!JudgeNoWrite(peer, "reload", operation))
        return;
    CheckLoad(peer, operation);
    ExpectHistoryEmptied(peer, operation);
}

// A customer's page shows exactly that customer's live entries, the daily
// page with all its entries every live entry; a page of another filter
// (which the run does not follow) only live entries, in the book's order.
// The page of a customer deleted elsewhere keeps its filter, which names a
// customer no longer in the book: like every filter naming no customer
// there, it selects the live entries that name no customer.
void RandomRun::CheckLoad(PeerState& peer, const std::string& operation)
{
    const bool all = peer.customerPage == 0 && Showing(peer).second == "全部的帐目";
    std::string shown, held;
    bool live = true;
    int last = 0;
    std::string wrong; // the first row that shows a value its entry does not hold
    for (const ShownRow& row : ParsePage(Ask(peer, "page"))) {
        shown += " " + std::to_string(row.id);
        const auto at = actual_.find(row.id);
        live = live && row.id > last && at != actual_.end() && at->second.status < DeletedStatus;
        last = row.id;
        for (int field = 0; at != actual_.end() && wrong.empty() && field < 4; ++field)
            if (FieldText(row.row, field) != FieldText(at->second, field))
                wrong = "row ID " + std::to_string(row.id) + " shows " + FieldName(field) + " " +
                        Quoted(FieldText(row.row, field)) + ", the book holds " + Describe(at->second);
    }
    if (!wrong.empty())
        tally_.Fault("a load shows values the book does not hold", operation + ": " + wrong);
    for (const int id : LiveIdsOfPage(peer, all))
        held += " " + std::to_string(id);
    if (peer.customerPage != 0 || all ? shown != held : !live)
        tally_.Fault("a load shows other entries than the book's",
                     operation + ": the page shows IDs" + shown +
                         (peer.customerPage != 0 || all ? ", the book's are" + held
                                                        : std::string(", not live entries of the book in its order")));
}

std::set<int> RandomRun::LiveIdsOfPage(PeerState& peer, bool all) const
{
    if (peer.customerPage != 0 && !customers_.count(peer.customerPage)) {
        const std::vector<int> ids = EntriesWithoutCustomer(TheBookDatabase());
        return {ids.begin(), ids.end()};
    }
    std::set<int> ids;
    for (const auto& [id, row] : actual_)
        if (row.status < DeletedStatus && (all || row.customer == peer.customerPage))
            ids.insert(id);
    return ids;
}

void RandomRun::CheckShownAsInBook(PeerState& peer, const std::string& operation)
{
    if (peer.onCopy)
        return;
    std::string wrong;
    std::set<int> shownIds;
    int last = 0;
    for (const ShownRow& shown : ParsePage(Ask(peer, "page"))) {
        if (shown.id == 0 || !wrong.empty())
            continue;
        const auto held = actual_.find(shown.id);
        const auto holder = expected_.holder.find(shown.id);
        const int entry = expected_.Paired(shown.id, shown.row);
        const std::string row = "row ID " + std::to_string(shown.id) + " (" + Quoted(shown.row.summary) + ")";
        if (held == actual_.end() || held->second.status >= DeletedStatus)
            wrong = row + " is no live entry of the book";
        else if (entry >= 0 && (holder == expected_.holder.end() || holder->second != entry))
            wrong = row + " holds " + expected_.RowLabel(shown.id) + " in the book";
        else if (shown.id <= last)
            wrong = row + " stands after row ID " + std::to_string(last);
        last = shown.id;
        shownIds.insert(shown.id);
    }
    const bool all = peer.customerPage == 0 && Showing(peer).second == "全部的帐目";
    // Entries added elsewhere after the page's last row are not asked for
    // after a step that went through: the sync tick shows them with its
    // switch down and, with it up, they stay away by design. A step refused
    // as something done elsewhere says the page shows the book: then they
    // are asked for too.
    const bool refused = !last_.acknowledged && last_.told.find("elsewhere") != std::string::npos;
    if (wrong.empty() && (all || peer.customerPage != 0)) {
        for (const int id : LiveIdsOfPage(peer, all))
            if ((refused || id < last) && !shownIds.count(id)) {
                wrong = "the book's row ID " + std::to_string(id) + " (" + expected_.RowLabel(id) + ") is not shown";
                break;
            }
    }
    if (!wrong.empty())
        tally_.Fault("after an undo or redo the page shows other than the book", operation + ": " + wrong);
}

// A customer renamed in the customer manager: no entry changes, and a page
// of that customer goes on showing its entries (see CheckLoad).
void RandomRun::RenameCustomer(PeerState& peer)
{
    const int customer = *std::next(customers_.begin(), Pick(0, static_cast<int>(customers_.size()) - 1));
    const std::string name = "客户" + peer.name + std::to_string(++renames_);
    JudgeNoWrite(peer, "customerrename " + std::to_string(customer) + " " + name,
                 peer.name + " #" + std::to_string(tally_.operations) + " renames customer " + std::to_string(customer) +
                     " " + name);
}

// The second category: a copy of the daily category's columns with entries
// of its own, shown on page 4 by any peer but the president, who deletes
// it once. Its entries are not traced: on its page an operation must write
// no daily entry and show no error report, and once the category is
// deleted it must be refused and told.
void RandomRun::ShowCopy(PeerState& peer)
{
    if (JudgeNoWrite(peer, "showpage 4", peer.name + " #" + std::to_string(tally_.operations) + " shows the second category"))
        peer.onCopy = true;
}

void RandomRun::DeleteCopy(PeerState& peer)
{
    if (!JudgeNoWrite(peer, "categorydelete 副本",
                      peer.name + " #" + std::to_string(tally_.operations) + " deletes the second category"))
        return;
    copyDeleted_ = true;
    SqlStatement left = TheBookDatabase().Prepare("SELECT COUNT(*) FROM 类别 WHERE ID = ?");
    left.BindAll({FieldValue(copyCategory_)});
    if (left.Step() && left.ColumnInteger(0) != 0)
        tally_.Fault("acknowledged, not done", peer.name + " deleted the second category, which the book still has");
    left.Reset();
}

void RandomRun::JudgeOnCopy(const std::string& operation, const Answer& answer, const std::vector<AuditRecord>& audit)
{
    if (verbose_)
        std::cout << "[ random   ] " << operation << std::endl;
    if (answer.told.find("error report") != std::string::npos)
        tally_.Fault("error report", operation);
    if (!audit.empty()) {
        tally_.Fault("written into another category", operation + ": " + std::to_string(audit.size()) + " daily rows");
        Adopt();
    }
}

// Sends `sent` to a peer on the second category, takes in what it wrote and
// judges it; `operation` names it for the faults.
Answer RandomRun::SendOnCopy(PeerState& peer, const std::string& sent, const std::string& where,
                             const std::string& command, std::string& operation)
{
    const Answer answer = ParseAnswer(Send(peer, sent), peer);
    const std::vector<AuditRecord> audit = AuditSince(TheBookDatabase(), columns_, seq_);
    Replay(audit);
    operation = peer.name + " #" + std::to_string(tally_.operations) + where + " on the second category" +
                (copyDeleted_ ? " (deleted)" : "") + ": " + command + " → " + answer.outcome + ", told " + answer.told;
    JudgeOnCopy(operation, answer, audit);
    return answer;
}

void RandomRun::RunInEntryEditor(PeerState& peer)
{
    const std::vector<int> weights = {3, 2, 1};
    const int kind = std::discrete_distribution<int>(weights.begin(), weights.end())(random_);
    const std::string command = kind == 0   ? "formsave " + std::to_string(Summary) + " " + NextValue(peer, "编", 1)
                                : kind == 1 ? std::string("do tick")
                                            : std::string("formclose");
    std::string operation;
    const Answer answer = SendOnCopy(peer, command, " in 帐目编辑", command, operation);
    if (kind == 0 && copyDeleted_ && answer.acknowledged)
        tally_.Fault("acknowledged on a deleted category", operation);
    if (kind != 2)
        return;
    peer.inEntryEditor = false;
    if (copyDeleted_ && Showing(peer).first != copyCategory_)
        LeaveDeletedCopy(peer);
}

void RandomRun::RunOnCopy(PeerState& peer)
{
    if (peer.inEntryEditor)
        return RunInEntryEditor(peer);
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    const int n = static_cast<int>(page.size());
    const std::string row = std::to_string(Pick(1, std::max(n, 1)));
    // Back to the daily page, commit, insert, new entry, paste, move up,
    // delete, undo, tick, 帐目编辑 opened.
    const std::vector<int> weights = {3, n > 0 ? 4 : 0, n > 0 ? 2 : 0, 1, n > 0 ? 1 : 0, n > 1 ? 1 : 0, n > 0 ? 1 : 0, 1, 2,
                                      n > 0 && !copyDeleted_ ? 3 : 0};
    const int kind = std::discrete_distribution<int>(weights.begin(), weights.end())(random_);
    const std::string commands[] = {"showdaily", "edit " + std::to_string(Summary) + " " + row + " " +
                                                      NextValue(peer, "副", 1),
                                    "insert " + row, "newentry", "pasterows " + row,
                                    "up " + std::to_string(std::max(Pick(1, std::max(n, 1)), 2)), "delete " + row, "undo",
                                    "tick", "formopen " + row};
    const std::string& command = commands[kind];
    std::string operation;
    const Answer answer = SendOnCopy(peer, "do " + command, "", command, operation);
    if (kind == 9 && answer.outcome == "open") {
        peer.inEntryEditor = true;
        return;
    }
    const bool showing = Showing(peer).first == copyCategory_;
    if (kind == 0 && answer.acknowledged) {
        peer.onCopy = false;
        peer.customerPage = 0;
        CheckLoad(peer, operation);
        return;
    }
    if (!copyDeleted_)
        return;
    const bool tried = answer.outcome != "disabled" && answer.outcome.rfind("no editor", 0) != 0;
    if (answer.acknowledged && kind != 8)
        tally_.Fault("acknowledged on a deleted category", operation);
    else if (tried && answer.told == "nothing" && showing)
        tally_.Fault("a deleted category not told", operation);
    if (!showing)
        LeaveDeletedCopy(peer);
}

// The page no longer shows the deleted category: the user goes on in the
// book, on the daily page (while it does, the user tries a few more
// operations there, or goes back as on any page).
void RandomRun::LeaveDeletedCopy(PeerState& peer)
{
    if (JudgeNoWrite(peer, "showdaily", peer.name + " leaves the deleted category for the daily page")) {
        peer.onCopy = false;
        peer.customerPage = 0;
    }
}

bool RandomRun::UndoOnce(PeerState& peer, bool undo)
{
    peer.FollowHistory();
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if ((undo ? peer.undoCount : peer.redoCount) == 0) {
        UndoNothing(peer, page, undo);
        return false;
    }
    if (!peer.inStep || (undo ? peer.undo : peer.redo).empty())
        return false;
    const int answered = stepsAnswered_;
    const bool done = UndoOrRedo(peer, page, undo);
    if (stepsAnswered_ != answered)
        CheckShownAsInBook(peer, lastStep_);
    return done;
}

// Where the history is empty (a load emptied it, say), an undo or a redo
// writes nothing.
void RandomRun::UndoNothing(PeerState& peer, const std::vector<ShownRow>& page, bool undo)
{
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + (undo ? " undoes" : " redoes") +
                  " with nothing to " + (undo ? "undo" : "redo");
    OnPage(intent, peer, page);
    Judge(peer, undo ? "undo" : "redo", intent, [](ExpectedBook&, const std::vector<int>&) {});
}

// A tick that read the page again emptied the history: the undo or redo
// after it does nothing, and the run goes on to the other direction.
void RandomRun::UndoRun(PeerState& peer)
{
    const bool ticks = Pick(0, 1) == 0;
    for (const bool undo : {true, false})
        for (int times = Pick(3, 6), i = 0; i < times && !stopped_; ++i) {
            tally_.operations += 1;
            if (ticks) {
                Tick(peer);
                tally_.operations += 1;
            }
            if (!UndoOnce(peer, undo))
                break;
        }
}

// The page is a customer's or a filter's (gone to first when it shows all
// the daily entries); each change is one a user makes there.
void RandomRun::WorkThenBackOut(PeerState& peer)
{
    if (Showing(peer).second == "全部的帐目") {
        if (!customers_.empty() && Pick(0, 1) == 0)
            SwitchPage(peer);
        else
            ApplyFilter(peer);
    }
    for (int changes = Pick(3, 4); changes > 0 && !stopped_ && !peer.onCopy; --changes) {
        tally_.operations += 1;
        const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
        const int n = static_cast<int>(page.size());
        switch (n == 0 ? -1 : Pick(0, n > 1 ? 5 : 3)) {
        case -1: NewEntry(peer); break;
        case 0: Edit(peer, page, Pick(1, n), Pick(1, 3), "改"); break;
        case 1: Insert(peer, page, Pick(1, n)); break;
        case 2: Delete(peer, page); break;
        case 3: Paste(peer, page); break;
        case 4: Move(peer, page, Pick(2, n), true); break;
        default: Move(peer, page, Pick(1, n - 1), false); break;
        }
        peer.FollowHistory();
    }
    if (!peer.onCopy)
        UndoRun(peer);
}

// A filter applied as the filter windows apply it: the entries whose 摘要
// holds a computer's name, or the last ones added. Such a page is judged by
// the book's order only (see CheckLoad); going to another page leaves it.
void RandomRun::ApplyFilter(PeerState& peer)
{
    const std::string filter =
        Pick(0, 3) == 0 ? std::string("添加帐目")
                        : std::string("摘要：≈") + PeerNames[Pick(0, static_cast<int>(peers_.size()) - 1)];
    const std::string operation = peer.name + " #" + std::to_string(tally_.operations) + " shows the filter " + filter;
    JudgeNoWrite(peer, "filter " + filter, operation);
    // Shown even where the user was told something on the way (the page's
    // columns changed elsewhere, say). A step stopped by its refused commit
    // leaves the page as it was, unread, though it showed this filter already.
    if (Showing(peer).second != filter || last_.outcome == "kept")
        return;
    peer.customerPage = 0;
    CheckLoad(peer, operation);
    if (Loaded(peer))
        ExpectHistoryEmptied(peer, operation);
}

// Another program changes the entry table as SQLite lets it, each value kept
// under its field's name: a field moved to another place (the table built
// again in the new order; 收入 and 支出 swapped now and then), a text field
// retyped as a longer or shorter text, or a column the run added renamed
// (with the category's column, raising the book's count of column changes,
// as every rename of a stored column must, or the category would name a
// field the table no longer has). A move and a retype leave the category's
// columns and that count as they were. Then the computer reads its page
// again and copies and pastes a few of its rows; the other computers go on
// with their pages as they are.
void RandomRun::OtherProgramChangesTable(PeerState& peer)
{
    BookDatabase& db = TheBookDatabase();
    const std::vector<int> alive = columns_.Alive();
    const int kind = Pick(0, alive.empty() ? 1 : 2); // move, retype, rename
    DropAudit(db);
    const std::map<int, Row> before = EntryTable(db, columns_);
    const TableDef def = db.GetTableDef("1");
    const auto place = [&def](const std::string& name) {
        for (std::size_t k = 0; k < def.fields.size(); ++k)
            if (def.fields[k].name == name)
                return k;
        return std::size_t{0};
    };
    std::string change;
    if (kind == 0) {
        TableDef moved = def;
        if (Pick(0, 1) == 0) {
            std::swap(moved.fields[place("收入")], moved.fields[place("支出")]);
            change = "swaps the places of 收入 and 支出";
        } else {
            // The ID keeps its first place.
            const int last = static_cast<int>(def.fields.size()) - 1;
            const int from = Pick(1, last);
            const int to = (from - 1 + Pick(1, last - 1)) % last + 1;
            const FieldDef field = moved.fields[static_cast<std::size_t>(from)];
            moved.fields.erase(moved.fields.begin() + from);
            moved.fields.insert(moved.fields.begin() + to, field);
            change = "moves " + field.name + " from place " + std::to_string(from + 1) + " to " + std::to_string(to + 1);
        }
        RebuildTable(db, def, moved);
    } else if (kind == 1) {
        std::vector<std::string> texts = {"摘要"};
        for (const int column : alive)
            if (!columns_[column].number)
                texts.push_back(columns_[column].name);
        const std::string name = texts[static_cast<std::size_t>(Pick(0, static_cast<int>(texts.size()) - 1))];
        const bool memo = def.fields[place(name)].type.dao == DaoType::Memo;
        const JetType type = JetTypeOfDeclared(memo ? "TEXT(200)" : "LONGTEXT", false);
        db.AlterFieldType("1", name, type);
        change = "retypes " + name + " as " + DeclaredTypeWord(type);
    } else {
        const int column = alive[static_cast<std::size_t>(Pick(0, static_cast<int>(alive.size()) - 1))];
        const std::string name = columns_[column].name, renamed = name + "外" + std::to_string(++columnNames_);
        Transaction transaction(db);
        db.RenameField("1", name, renamed);
        db.Execute("UPDATE 类别属性 SET 栏目名=? WHERE 类别ID=1 AND 栏目名=?", {renamed, name});
        RaiseColumnMark(1);
        transaction.Commit();
        columns_.Rename(column, renamed);
        change = "renames " + name + " " + renamed;
        for (PeerState& each : peers_)
            each.columnsRenamedElsewhere = true;
    }
    db.ForgetPreparedStatements();
    InstallAudit(db, columns_);
    actual_ = EntryTable(db, columns_);
    const std::string operation = "another program #" + std::to_string(tally_.operations) + " " + change;
    if (verbose_)
        std::cout << "[ random   ] " << operation << std::endl;
    if (actual_ != before) {
        tally_.Fault("another program's change of the table", operation + ": the values are not those before");
        Adopt();
    }
    tally_.operations += 1;
    Reload(peer);
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    tally_.operations += 1;
    if (!page.empty() && !peer.onCopy)
        Paste(peer, page);
}

// A computer other than `peer` that works on the book itself (not on a copy),
// picked at random; none where there is no such computer.
PeerState* RandomRun::PickOtherPeer(const PeerState& peer)
{
    std::vector<PeerState*> others;
    for (PeerState& other : peers_)
        if (&other != &peer && !other.onCopy && !other.inDailyForm)
            others.push_back(&other);
    if (others.empty())
        return nullptr;
    return others[static_cast<std::size_t>(Pick(0, static_cast<int>(others.size()) - 1))];
}

// Another computer deletes an entry and undoes the delete while this page
// held the entry as it showed it, dropped it with the sync switch up, or
// read the page without it; then this computer runs a status command or a
// delete over the rows around the entry (and the entry, where its page
// still shows it). Holding an entry as the page shows it is not bringing it
// back, and neither is an entry the page does not show: where the rows it
// acts on hold their entries as shown, a refusal as changed elsewhere is a
// fault here.
void RandomRun::BroughtBackElsewhere(PeerState& peer)
{
    PeerState* const picked = PickOtherPeer(peer);
    if (picked == nullptr)
        return;
    PeerState& other = *picked;
    Reload(other);
    other.FollowHistory();
    tally_.operations += 1;
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (page.size() < 2)
        return;
    const std::size_t steps = peer.undo.size();
    Delete(peer, page, {Pick(1, static_cast<int>(page.size()))});
    peer.FollowHistory();
    if (!last_.acknowledged || !peer.inStep || peer.undo.size() != steps + 1 || peer.undo.back().kind != Step::Delete)
        return;
    const int entry = peer.undo.back().entries.front();
    const int way = Pick(0, 2); // held as shown, dropped with the switch up, read again without it
    tally_.operations += 1;
    if (way == 1) {
        Ask(other, "syncswitch");
        Tick(other);
        Ask(other, "syncswitch");
    } else if (way == 2) {
        Tick(other);
    }
    other.FollowHistory();
    tally_.operations += 1;
    if (!UndoOnce(peer, true))
        return;
    peer.FollowHistory();
    const Order order = expected_.LiveOrder();
    const int at = PlaceOf(order, entry);
    if (at < 0)
        return;
    std::set<int> near = {entry};
    if (at > 0)
        near.insert(order[static_cast<std::size_t>(at - 1)].first);
    if (at + 1 < static_cast<int>(order.size()))
        near.insert(order[static_cast<std::size_t>(at + 1)].first);
    const std::vector<ShownRow> shown = ParsePage(Ask(other, "page"));
    const int command = Pick(0, 2); // protect, make normal, delete
    const int level = other.name == PeerNames[0] ? 4 : 3, status = command == 0 ? level : 0;
    std::set<int> rows;
    int first = static_cast<int>(order.size()), last = -1; // the places of the entries it changes
    bool changesEntry = false;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const int paired = expected_.Paired(shown[k].id, shown[k].row);
        if (!near.count(paired))
            continue;
        rows.insert(static_cast<int>(k) + 1);
        // An entry protected above the user's level (or, for a delete, at
        // any level) is left as it is, and so is one already so.
        const int was = shown[k].row.status;
        const bool changes = command == 2 ? was < ProtectedStatus
                                          : !(was >= ProtectedStatus && was > level) && was != status;
        if (!changes)
            continue;
        changesEntry = changesEntry || paired == entry;
        first = std::min(first, PlaceOf(order, paired));
        last = std::max(last, PlaceOf(order, paired));
    }
    if (rows.empty())
        return;
    tally_.operations += 1;
    if (command == 2)
        Delete(other, shown, rows);
    else
        ChangeStatus(other, shown, command == 0, rows);
    if (last_.acknowledged || last_.told.find("elsewhere") == std::string::npos || !lastUnmoved_)
        return;
    // A column added or deleted elsewhere since the page read its columns
    // refuses every write of that page, whatever entry was brought back.
    if (last_.told.find("columns changed elsewhere") != std::string::npos)
        return;
    // Entries it changes on both sides of the entry brought back, which the
    // page does not show: the book may refuse on the safe side there.
    if (!changesEntry && first < at && at < last) {
        tally_.printed["refused over a range an entry came back into"] += 1;
        return;
    }
    static const char* const ways[] = {"held it as shown", "dropped it with the sync switch up",
                                       "read its page again without it"};
    tally_.Fault("refused over an entry brought back elsewhere",
                     other.name + " #" + std::to_string(tally_.operations) + " (" +
                         (command == 2 ? "delete" : command == 0 ? "protect" : "make normal") + " over " +
                         expected_.Label(entry) + ", which " + peer.name + " deleted and brought back while " +
                         other.name + " " + ways[way] + "): told " + last_.told);
}

// On a customer's page this computer deletes the page's last entries (one
// or two); another computer, on another page, pastes a copy there now and
// then and moves its last entry up, which may carry an entry past their
// rows. This computer then appends entries of its own (a new entry, a
// paste, an import: entries added elsewhere after its rows come in first),
// takes them back and undoes the delete: each entry comes back between the
// entries it stood between, or the undo is refused (RevivedInPlace), and
// either way the page shows the book (CheckShownAsInBook).
void RandomRun::UndoDeleteAfterOwnAppend(PeerState& peer)
{
    PeerState* const picked = PickOtherPeer(peer);
    if (picked == nullptr)
        return;
    PeerState& other = *picked;
    if (peer.customerPage == 0)
        SwitchPage(peer);
    peer.FollowHistory();
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (peer.customerPage == 0 || page.empty())
        return;
    const int n = static_cast<int>(page.size());
    std::set<int> last = {n};
    if (n > 1 && Pick(0, 1) == 0)
        last.insert(n - 1);
    tally_.operations += 1;
    const std::size_t steps = peer.undo.size();
    Delete(peer, page, last);
    peer.FollowHistory();
    if (!last_.acknowledged || !peer.inStep || peer.undo.size() != steps + 1 || peer.undo.back().kind != Step::Delete)
        return;
    tally_.operations += 1;
    SwitchPage(other);
    other.FollowHistory();
    if (Pick(0, 1) == 0) {
        const std::vector<ShownRow> there = ParsePage(Ask(other, "page"));
        tally_.operations += 1;
        if (!there.empty())
            Paste(other, there);
        other.FollowHistory();
    }
    const std::vector<ShownRow> there = ParsePage(Ask(other, "page"));
    tally_.operations += 1;
    if (there.size() > 1)
        Move(other, there, static_cast<int>(there.size()), true);
    other.FollowHistory();
    tally_.operations += 1;
    const std::vector<ShownRow> left = ParsePage(Ask(peer, "page"));
    const int append = left.empty() ? 0 : Pick(0, 2);
    if (append == 0)
        NewEntry(peer);
    else if (append == 1)
        Paste(peer, left);
    else
        Import(peer);
    peer.FollowHistory();
    for (int undos = 0; undos < 2 && !stopped_; ++undos) {
        tally_.operations += 1;
        if (!UndoOnce(peer, true))
            break;
        peer.FollowHistory();
    }
}

// A text typed into a cell and left there (its page read again just
// before, so that nothing refuses it) while another window reads the page
// again: a customer copied or renamed in 客户管理, or a filter applied.
// The text is committed first, or stays typed, or the user is told: never
// dropped without a word.
void RandomRun::TypedThenOtherWindow(PeerState& peer)
{
    Reload(peer);
    peer.FollowHistory();
    tally_.operations += 1;
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (page.empty() || peer.onCopy)
        return;
    const int row = Pick(1, static_cast<int>(page.size()));
    const ShownRow& shown = page[static_cast<std::size_t>(row - 1)];
    TypedText typed;
    typed.rowId = shown.id;
    typed.entry = expected_.ShownEntry(shown.id, shown.row);
    typed.value = NextValue(peer, "留", 1);
    if (typed.entry < 0 || !expected_.rows.count(shown.id))
        return;
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " types " + Quoted(typed.value) +
                             " into 摘要 of row " + std::to_string(row) + " " + RowName(shown) + " and leaves it";
    const std::string editor =
        Ask(peer, "typed " + std::to_string(Summary) + " " + std::to_string(row) + " " + typed.value);
    if (editor.rfind("no editor", 0) == 0)
        tally_.Fault("a click on a shown row opened no editor", text + ": " + editor);
    if (editor.find("|typed|") == std::string::npos)
        return;
    const std::string before = FieldText(expected_.rows.at(shown.id), 1);
    const int window = customers_.empty() ? 2 : Pick(0, 2);
    typed_ = typed;
    typedMet_.reset();
    if (window == 0)
        CopyCustomer(peer);
    else if (window == 1)
        RenameCustomer(peer);
    else
        ApplyFilter(peer);
    const TypedText met = typedMet_.value_or(typed);
    typed_.reset();
    const bool kept = Ask(peer, "editor").find("|typed|" + met.value) != std::string::npos;
    const bool told = last_.told != "nothing" && last_.told != "copied";
    if (!met.stored && !kept && !told)
        tally_.Fault("typed text dropped without a word",
                     text + "; then " + (window == 0 ? "a customer copy" : window == 1 ? "a customer rename" : "a filter") +
                         ": not stored, not in the editor, nothing told");
    if (met.stored)
        peer.Record(true, Step{Step::Edit, {met.entry}, 1, before, met.value});
}

// 帐目编辑 opened on a row of the daily page, now and then on an entry just
// pasted once more as a copy alike to it in every field; the peer's next
// operations are steps in it (see RunInDailyForm) until it is closed.
void RandomRun::OpenDailyForm(PeerState& peer)
{
    std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (page.empty())
        return;
    int row = Pick(1, static_cast<int>(page.size()));
    const int entry = expected_.ShownEntry(page[static_cast<std::size_t>(row - 1)].id, page[static_cast<std::size_t>(row - 1)].row);
    if (entry >= 0 && Pick(0, 1) == 0) {
        Paste(peer, page, {row}, true);
        peer.FollowHistory();
        tally_.operations += 1;
        page = ParsePage(Ask(peer, "page"));
        row = PageRowOf(page, entry);
        if (row == 0)
            return;
    }
    const Answer answer = ParseAnswer(Send(peer, "do formopen " + std::to_string(row)), peer);
    const std::string operation = peer.name + " #" + std::to_string(tally_.operations) + " opens 帐目编辑 on row " +
                                  std::to_string(row) + " " + RowName(page[static_cast<std::size_t>(row - 1)]) + " → " +
                                  answer.outcome + ", told " + answer.told;
    if (verbose_)
        std::cout << "[ random   ] " << operation << std::endl;
    const std::vector<AuditRecord> audit = AuditSince(TheBookDatabase(), columns_, seq_);
    Replay(audit);
    if (!audit.empty()) {
        tally_.Fault("refused yet written", operation + ": wrote " + std::to_string(audit.size()) + " rows");
        Adopt();
    }
    if (answer.told.find("error report") != std::string::npos)
        tally_.Fault("error report", operation);
    if (answer.outcome == "open") {
        peer.inDailyForm = true;
        peer.formTexts.clear();
    }
}

// A step in 帐目编辑 on the daily page: 修改 after typing the 摘要, 新增,
// 上一条 and 下一条 (with a typed 摘要, whose question to save it is
// answered yes, or without), the form closed, a sync tick; now and then
// another computer first changes, moves or deletes the entry it shows.
void RandomRun::RunInDailyForm(PeerState& peer)
{
    if (peers_.size() > 1 && Pick(0, 2) == 0) {
        const std::string id = Ask(peer, "editorid");
        const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
        const ShownRow* shown = WithId(page, std::atoi(id.c_str()));
        PeerState* const other = PickOtherPeer(peer);
        if (other != nullptr && shown != nullptr)
            if (const int entry = expected_.ShownEntry(shown->id, shown->row); entry >= 0) {
                ActOnEntryElsewhere(*other, entry);
                tally_.operations += 1;
            }
    }
    const std::vector<int> weights = {5, 1, 2, 2, 2, 2};
    switch (std::discrete_distribution<int>(weights.begin(), weights.end())(random_)) {
    case 0: PressInForm(peer, "save", true); break;
    case 1: PressInForm(peer, "new", Pick(0, 1) == 0); break;
    case 2: PressInForm(peer, "prev", Pick(0, 1) == 0); break;
    case 3: PressInForm(peer, "next", Pick(0, 1) == 0); break;
    case 4: PressInForm(peer, "close", Pick(0, 1) == 0); break;
    default: Tick(peer); break;
    }
}

// What is typed in the form goes into the entry it shows, or nowhere (a
// save refused); after a refusal the form shows that entry or is closed,
// and closed, it told the typed text.
void RandomRun::PressInForm(PeerState& peer, const std::string& button, bool typing)
{
    const std::string shownId = Ask(peer, "editorid");
    if (shownId == "closed" && button != "close")
        return PressInForm(peer, "close", false); // it closed itself: what is left is to close it
    const int id = std::atoi(shownId.c_str());
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    const ShownRow* at = WithId(page, id);
    const ShownRow shown = at ? *at : ShownRow{};
    const int entry = at ? expected_.ShownEntry(id, shown.row) : -1;
    // Typed where the run tells the entry, and the entry takes typing (a
    // protected one refuses every key).
    typing = typing && entry >= 0 && shown.row.status < ProtectedStatus;
    const std::string value = typing ? NextValue(peer, "表", 1) : std::string();
    Intent intent;
    intent.inForm = true;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " in 帐目编辑 on " +
                  (at ? "row ID " + shownId + " (" +
                            (entry >= 0 ? expected_.Label(entry) : std::string("an entry the page does not tell")) + ")"
                      : std::string("no entry (") + shownId + ")") +
                  (value.empty() ? std::string() : " types 摘要 " + Quoted(value) + " and") + " presses " + button;
    if (at)
        intent.unmoved = Unchanged(shown) && ColumnsCurrent(peer);
    // Whether a step writes at all (a save asked first, a hint at the last
    // row) is the form's: the typed text is judged where it lands.
    intent.anyRows = true;
    intent.typedFor = entry;
    if (!value.empty()) {
        peer.formTexts.insert(value);
        intent.typedText = value;
    }
    intent.adds = button == "new" ? 1 : 0;
    std::string command = "formpress " + button + (value.empty() ? "" : " " + std::to_string(Summary) + " " + value);
    if (button == "close") {
        if (!value.empty())
            Ask(peer, "editorfield " + std::to_string(Summary) + " " + value);
        command = "formclose";
        peer.inDailyForm = false;
    }
    const std::size_t steps = peer.undo.size();
    Step step{Step::Edit, {entry}, 1, {}, {}};
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, const std::vector<int>& added) {
        // A 摘要 typed in this form: the last one, or one a refused save
        // left in the field.
        if (const int row = entry >= 0 ? book.RowOf(entry) : 0; row != 0 && actual_.count(row)) {
            const std::string now = actual_.at(row).summary;
            if (now != book.rows[row].summary && peer.formTexts.count(now)) {
                step.before = book.rows[row].summary;
                step.after = now;
                SetField(book.rows[row], 1, now);
                book.Name(entry, now);
            }
        }
        for (const int row : added)
            book.NewEntry(peer.name + " #" + std::to_string(tally_.operations) + " 新增 in 帐目编辑", row, actual_.at(row));
    });
    // A save the peer's history holds as one commit step.
    if (done && !step.after.empty() && peer.undoCount == static_cast<int>(steps) + 1 && peer.inStep)
        peer.Record(true, step);
    // A refusal as something was done elsewhere: the step stops where it
    // was (a save refused as the entry is protected, say, lets 下一条 go on).
    if (last_.told.find("elsewhere") == std::string::npos || button == "close" || entry < 0 || stopped_)
        return;
    const std::string nowId = Ask(peer, "editorid");
    if (nowId == "closed") {
        if (!value.empty() && !Stored(value) && TypedTextOwed() && last_.told.find(value) == std::string::npos)
            tally_.Fault("the form closed, the typed text not told", intent.text + " → told " + last_.told);
        return;
    }
    const std::vector<ShownRow> after = ParsePage(Ask(peer, "page"));
    const int stands = StandsOn(after, std::atoi(nowId.c_str()), {entry}, false);
    if (stands == 1)
        return;
    if (stands < 0) {
        tally_.printed["the form's entry after a refusal not told by the book"] += 1;
        return;
    }
    tally_.Fault("the form on another entry after a refusal",
                 intent.text + " → told " + last_.told + ": it shows row ID " + nowId + " (" +
                     expected_.RowLabel(std::atoi(nowId.c_str())) + ", " +
                     Quoted(WithId(after, std::atoi(nowId.c_str()))->row.summary) + "); it showed row ID " + shownId +
                     " (" + expected_.Label(entry) + ")");
}

void RandomRun::ActOnEntryElsewhere(PeerState& other, int entry)
{
    Tick(other);
    for (int acts = Pick(1, 2); acts > 0 && !stopped_; --acts) {
        tally_.operations += 1;
        const std::vector<ShownRow> page = ParsePage(Ask(other, "page"));
        const int n = static_cast<int>(page.size());
        const int row = PageRowOf(page, entry);
        if (row == 0)
            return;
        const int kind = Pick(0, 3);
        if (kind == 0)
            Edit(other, page, row, Pick(2, 3), "改");
        else if (kind < 3 && n > 1)
            Move(other, page, row, row == n || (row > 1 && kind == 1));
        else
            Delete(other, page, {row});
        other.FollowHistory();
        if (kind == 3)
            return;
    }
}

// A text typed into an entry's 摘要 and left there (the entry now and then
// pasted first as a copy alike to it in every field), while another
// computer changes, moves or deletes the entry; then the text is committed,
// or 上移, 下移, 插入 or a new entry begins by committing it. Where that
// commit is refused, the command stops, the editor stands on the entry or
// closes, and the text, committed again, lands in the entry or nowhere.
void RandomRun::TypedWhileChangedElsewhere(PeerState& peer)
{
    PeerState* const other = PickOtherPeer(peer);
    std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (other == nullptr || page.size() < 2)
        return;
    int row = Pick(1, static_cast<int>(page.size()));
    const int entry = expected_.ShownEntry(page[static_cast<std::size_t>(row - 1)].id, page[static_cast<std::size_t>(row - 1)].row);
    if (entry < 0)
        return;
    if (Pick(0, 2) > 0) {
        tally_.operations += 1;
        Paste(peer, page, {row}, true);
        peer.FollowHistory();
        page = ParsePage(Ask(peer, "page"));
        row = PageRowOf(page, entry);
        if (row == 0)
            return;
    }
    const ShownRow shown = page[static_cast<std::size_t>(row - 1)];
    const TypedText typed{shown.id, entry, 1, NextValue(peer, "留", 1)};
    tally_.operations += 1;
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " types " + Quoted(typed.value) +
                             " into 摘要 of row " + std::to_string(row) + " " + RowName(shown) + " and leaves it";
    if (verbose_)
        std::cout << "[ random   ] " << text << std::endl;
    // A text a refusal left typed is given up first, as any operation gives it up.
    Ask(peer, "giveup");
    const std::string editor = Ask(peer, "typed " + std::to_string(Summary) + " " + std::to_string(row) + " " + typed.value);
    if (editor.rfind("no editor", 0) == 0)
        tally_.Fault("a click on a shown row opened no editor", text + ": " + editor);
    if (editor.find("|typed|") == std::string::npos)
        return;
    ActOnEntryElsewhere(*other, entry);
    tally_.operations += 1;
    const int n = static_cast<int>(page.size());
    const int at = expected_.RowOf(entry);
    const std::string before = at != 0 ? expected_.rows.at(at).summary : std::string();
    const int kind = Pick(0, 4);
    typed_ = typed;
    typedMet_.reset();
    if (kind == 0) {
        Intent intent;
        intent.text = peer.name + " #" + std::to_string(tally_.operations) + " commits " + Quoted(typed.value) +
                      " left typed in row " + std::to_string(row) + " " + RowName(shown);
        Judge(peer, "commit", intent, [](ExpectedBook&, const std::vector<int>&) {});
    } else if (kind == 1 || kind == 2) {
        Move(peer, page, row, row == n || (row > 1 && kind == 1));
    } else if (kind == 3) {
        Insert(peer, page, row);
    } else {
        NewEntry(peer);
    }
    const TypedText met = typedMet_.value_or(typed);
    typed_.reset();
    if (kind == 0 && met.stored)
        peer.Record(true, Step{Step::Edit, {entry}, 1, before, met.value});
    if (!last_.acknowledged && !met.stored && !stopped_ &&
        Ask(peer, "editor").find("|typed|" + met.value) != std::string::npos)
        CommitAgain(peer, entry, 1, met.value);
}

std::string RandomRun::TypedStep(const PeerState& peer, int row, const ShownRow& shown, const TypedText& typed)
{
    tally_.operations += 1;
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " types " + Quoted(typed.value) +
                             " into 摘要 of row " + std::to_string(row) + " " + RowName(shown) + " and leaves it";
    if (verbose_)
        std::cout << "[ random   ] " << text << std::endl;
    return text;
}

bool RandomRun::StandsTyped(PeerState& peer, int row, const TypedText& typed, const std::string& text)
{
    Ask(peer, "giveup");
    const std::string editor = Ask(peer, "typed " + std::to_string(Summary) + " " + std::to_string(row) + " " + typed.value);
    if (editor.rfind("no editor", 0) == 0)
        tally_.Fault("a click on a shown row opened no editor", text + ": " + editor);
    return editor.find("|typed|") != std::string::npos;
}

// ---------------------------------------------------------------------------
// Steps that begin by committing a text left typed. Invariant: the text is
// stored in the entry it was typed for, still in the editor on that entry,
// or shown in the message; never lost ("typed text lost by a step begun
// with its commit", "typed text on a deleted category not shown").

// A text typed into an entry's 摘要 and left there, while another computer
// now and then changes, moves or deletes the entry; then the user shows
// another page (a customer's, the daily one), reads the page again from the
// page menu, shows a filter or presses 帐目编辑. A commit refused stops the
// step with the text in view; the user then commits it again.
void RandomRun::TypedThenStepBegunByCommit(PeerState& peer)
{
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (page.empty() || peer.onCopy)
        return;
    const int row = Pick(1, static_cast<int>(page.size()));
    const ShownRow shown = page[static_cast<std::size_t>(row - 1)];
    const int entry = expected_.ShownEntry(shown.id, shown.row);
    if (entry < 0 || !expected_.rows.count(shown.id) || blurred_.count(entry))
        return;
    const TypedText typed{shown.id, entry, 1, NextValue(peer, "留", 1)};
    const std::string text = TypedStep(peer, row, shown, typed);
    if (!StandsTyped(peer, row, typed, text))
        return;
    if (PeerState* const other = PickOtherPeer(peer); other != nullptr && Pick(0, 1) == 0)
        ActOnEntryElsewhere(*other, entry);
    tally_.operations += 1;
    const int at = expected_.RowOf(entry);
    const std::string before = at != 0 ? expected_.rows.at(at).summary : std::string();
    const int kind = Pick(0, 3);
    const char* const steps[] = {"a page shown", "the page read again", "a filter", "帐目编辑"};
    typed_ = typed;
    typedMet_.reset();
    if (kind == 0)
        SwitchPage(peer);
    else if (kind == 1)
        ReloadFromPageMenu(peer);
    else if (kind == 2)
        ApplyFilter(peer);
    else
        JudgeNoWrite(peer, "formhere", peer.name + " #" + std::to_string(tally_.operations) + " presses 帐目编辑");
    if (typed_) // the step asked nothing of the peer
        return typed_.reset();
    TypedTextAfterStep(peer, typed, before, text, steps[kind]);
}

void RandomRun::TypedTextAfterStep(PeerState& peer, const TypedText& typed, const std::string& before,
                                   const std::string& text, const std::string& step)
{
    const TypedText met = typedMet_.value_or(typed);
    const bool kept = Ask(peer, "editor").find("|typed|" + met.value) != std::string::npos;
    const bool told = last_.told.find(met.value) != std::string::npos;
    if (!met.stored && !kept && !told)
        tally_.Fault("typed text lost by a step begun with its commit",
                     text + "; then " + step + " → " + last_.outcome + ", told " + last_.told +
                         ": not stored, not in the editor, not shown");
    if (met.stored)
        peer.Record(true, Step{Step::Edit, {typed.entry}, 1, before, met.value});
    else if (kept && !stopped_)
        CommitAgain(peer, typed.entry, 1, met.value);
}

// 重新加载 of the page menu: the page read again from its stored settings.
// Only on the daily page with all its entries: a customer's page read so
// takes its customer from the stored filter text, which the run does not
// follow (the test's own reload keeps the page's customer); elsewhere the
// user goes to another page instead.
// The peer shows a customer's page on tab 0 (through the page tree); another
// computer then shows another customer or the daily page on its tab 0,
// applies a filter there, or applies one on its tab 1 and goes back. The
// peer reads its page again from the page menu, or goes to tab 1 and back
// to tab 0. Each computer shows the page it opened: the peer's tab 1 its own
// filter, its tab 0 the customer it showed with that customer's live
// entries ("a page shows another computer's page", and see CheckLoad). Now
// and then it adds a new entry there, which takes the page's customer.
void RandomRun::OwnPageWhileOthersShowOthers(PeerState& peer)
{
    PeerState* other = PickOtherPeer(peer);
    if (other == nullptr)
        return SwitchPage(peer);
    if (peer.customerPage == 0)
        SwitchPage(peer);
    if (peer.customerPage == 0 || Showing(peer).first != 1)
        return;
    const std::string filter = Showing(peer).second;
    tally_.operations += 1;
    OtherPagesOnTheSameTabs(*other);
    tally_.operations += 1;
    const std::string at = peer.name + " #" + std::to_string(tally_.operations);
    if (Pick(0, 1) == 0) {
        const std::string operation = at + " reads the page of customer " + std::to_string(peer.customerPage) +
                                      " again from the page menu";
        if (!JudgeNoWrite(peer, "pagereload", operation))
            return;
        ShowsItsOwnPage(peer, filter, operation);
    } else {
        const std::string operation = at + " goes to its tab 1 and back to the page of customer " +
                                      std::to_string(peer.customerPage) + " on tab 0";
        if (!JudgeNoWrite(peer, "showpage 1", operation + " (tab 1)"))
            return;
        if (const std::string shown = Showing(peer).second; shown != peer.tabOne)
            tally_.Fault("a page shows another computer's page",
                         operation + ": its tab 1 shows " + Quoted(shown) + ", its own is " + Quoted(peer.tabOne));
        if (!JudgeNoWrite(peer, "showpage 0", operation + " (tab 0)"))
            return;
        ShowsItsOwnPage(peer, filter, operation);
    }
    if (Pick(0, 1) == 0 && customers_.count(peer.customerPage))
        NewEntryTakesThePagesCustomer(peer);
}

// Another page on tab 0, or a filter on tab 1 (the other computer then
// back on tab 0, as it was).
void RandomRun::OtherPagesOnTheSameTabs(PeerState& other)
{
    switch (Pick(0, 2)) {
    case 0: return SwitchPage(other);
    case 1: return ApplyFilter(other);
    default: break;
    }
    const std::string operation =
        other.name + " #" + std::to_string(tally_.operations) + " applies a filter on its tab 1 and goes back";
    const std::string filter = std::string("摘要：≈") + PeerNames[Pick(0, static_cast<int>(peers_.size()) - 1)];
    // Shown, the filter is that computer's tab 1 from now on.
    if (JudgeNoWrite(other, "showpage 1", operation + " (tab 1)") &&
        (JudgeNoWrite(other, "filter " + filter, operation + " (the filter)") || Showing(other).second == filter))
        other.tabOne = Showing(other).second;
    JudgeNoWrite(other, "showpage 0", operation + " (tab 0)");
}

// The page keeps the filter it opened with; a customer's page follows its
// customer renamed elsewhere (see CheckLoad), and then names its new name.
void RandomRun::ShowsItsOwnPage(PeerState& peer, const std::string& filter, const std::string& operation)
{
    Recordset customer = TheBookDatabase().OpenRecordset("select 名称 from 客户 where ID=?", {FieldValue(peer.customerPage)});
    const std::string renamed = customer.Eof() ? filter : "客户：＝" + customer.Text("名称");
    if (const std::string shown = Showing(peer).second; shown != filter && shown != renamed)
        tally_.Fault("a page shows another computer's page",
                     operation + ": it shows " + Quoted(shown) + ", it opened " + Quoted(filter));
    CheckLoad(peer, operation);
}

// A new entry on a customer's page names that customer.
void RandomRun::NewEntryTakesThePagesCustomer(PeerState& peer)
{
    tally_.operations += 1;
    const int newest = actual_.empty() ? 0 : actual_.rbegin()->first;
    NewEntry(peer);
    if (!last_.acknowledged || actual_.empty() || actual_.rbegin()->first == newest)
        return;
    if (const Row& added = actual_.rbegin()->second; added.customer != peer.customerPage)
        tally_.Fault("a new entry takes another customer than its page's",
                     peer.name + " #" + std::to_string(tally_.operations) + " adds a new entry on the page of customer " +
                         std::to_string(peer.customerPage) + ": it names customer " + std::to_string(added.customer));
}

void RandomRun::ReloadFromPageMenu(PeerState& peer)
{
    if (peer.customerPage != 0 || Showing(peer).second != "全部的帐目")
        return SwitchPage(peer);
    const std::string operation =
        peer.name + " #" + std::to_string(tally_.operations) + " reads its page again from the page menu";
    if (!JudgeNoWrite(peer, "pagereload", operation))
        return;
    CheckLoad(peer, operation);
    ExpectHistoryEmptied(peer, operation);
}

// Another computer shows the second category with a text typed and not
// committed in a cell there (or 帐目编辑 up with a typed field) when the
// president deletes the category; that computer then commits, or its sync
// tick comes. The text has no entry left: the message shows it.
void RandomRun::TypedWhileCategoryDeleted(PeerState& president)
{
    std::vector<PeerState*> onCopy;
    for (PeerState& other : peers_)
        if (&other != &president && other.onCopy && !other.inEntryEditor)
            onCopy.push_back(&other);
    if (onCopy.empty() || president.onCopy || president.inDailyForm)
        return DeleteCopy(president);
    PeerState& peer = *onCopy[static_cast<std::size_t>(Pick(0, static_cast<int>(onCopy.size()) - 1))];
    const int n = static_cast<int>(ParsePage(Ask(peer, "page")).size());
    if (n == 0)
        return DeleteCopy(president);
    const std::string row = std::to_string(Pick(1, n));
    const std::string value = NextValue(peer, "副", 1);
    tally_.operations += 1;
    Ask(peer, "giveup");
    const bool typed =
        Ask(peer, "typed " + std::to_string(Summary) + " " + row + " " + value).find("|typed|") != std::string::npos;
    DeleteCopy(president);
    if (!copyDeleted_ || !typed)
        return;
    // A sync tick waits while a text is typed: the text stays in the editor
    // until the user commits it.
    for (const std::string command : {Pick(0, 1) == 0 ? "tick" : "commit", "commit"}) {
        tally_.operations += 1;
        std::string operation;
        const Answer answer = SendOnCopy(peer, "keep " + command, " (" + Quoted(value) + " typed in row " + row + ")",
                                         command, operation);
        if (answer.told.find("typed text shown: " + value) != std::string::npos)
            break;
        if (command == "commit" || Ask(peer, "editor").find("|typed|" + value) == std::string::npos) {
            tally_.Fault("typed text on a deleted category not shown", operation);
            break;
        }
    }
    if (Showing(peer).first != copyCategory_)
        LeaveDeletedCopy(peer);
}

// A text typed into an entry's 摘要 and left there while another computer
// protects (帐目保护) or voids (帐目注销) the entry; then the text is
// committed, now and then once the sync took the change in. The text is
// stored in the entry it was typed for, or shown back (in the editor, or in
// the message): never lost, never stored into a protected entry or into
// another entry; and an editor on a protected entry takes no keys.
void RandomRun::TypedWhileLockedElsewhere(PeerState& peer)
{
    PeerState* const other = PickOtherPeer(peer);
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    if (other == nullptr || page.empty())
        return;
    const int row = Pick(1, static_cast<int>(page.size()));
    const ShownRow shown = page[static_cast<std::size_t>(row - 1)];
    const int entry = expected_.ShownEntry(shown.id, shown.row);
    if (entry < 0)
        return;
    const TypedText typed{shown.id, entry, 1, NextValue(peer, "留", 1)};
    const std::string text = TypedStep(peer, row, shown, typed);
    if (!StandsTyped(peer, row, typed, text))
        return; // protected already: the cell took no keys
    // The other computer protects or voids the entry where its page shows it.
    Tick(*other);
    tally_.operations += 1;
    const std::vector<ShownRow> otherPage = ParsePage(Ask(*other, "page"));
    const int otherRow = PageRowOf(otherPage, entry);
    if (otherRow == 0 || stopped_)
        return;
    if (Pick(0, 2) > 0)
        ChangeStatus(*other, otherPage, true, {otherRow});
    else
        ChangeStatusTo(*other, otherPage, "void", 1, {otherRow});
    other->FollowHistory();
    tally_.operations += 1;
    const int at = expected_.RowOf(entry);
    const std::string before = at != 0 ? expected_.rows.at(at).summary : std::string();
    if (Pick(0, 1) == 0) {
        // The sync takes the change in under the typed text first.
        const std::string reply = Send(peer, "keep tick");
        std::sscanf(reply.substr(reply.rfind('#') + 1).c_str(), "%d,%d", &peer.undoCount, &peer.redoCount);
        if (Loaded(peer))
            ExpectHistoryEmptied(peer, text + " (the page read again by a sync tick)");
        // Where the page took the protection in, the editor on the entry takes no keys.
        const std::vector<ShownRow> ticked = ParsePage(Ask(peer, "page"));
        const ShownRow* now = at != 0 ? WithId(ticked, at) : nullptr;
        const bool locked = now && now->row.status >= ProtectedStatus;
        if (locked && Ask(peer, "editorentry") == std::to_string(at) && Ask(peer, "editorlock") != "locked")
            tally_.Fault("a protected entry's cell takes keys", text + ", then protected elsewhere");
    }
    typed_ = typed;
    typedMet_.reset();
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " commits " + Quoted(typed.value) +
                  " left typed in row " + std::to_string(row) + " " + RowName(shown);
    Judge(peer, "commit", intent, [](ExpectedBook&, const std::vector<int>&) {});
    const TypedText met = typedMet_.value_or(typed);
    typed_.reset();
    if (met.stored)
        peer.Record(true, Step{Step::Edit, {entry}, 1, before, met.value});
    TypedTextNotLockedIn(peer, entry, met.value, intent.text);
    if (!last_.acknowledged && !met.stored && !stopped_ &&
        Ask(peer, "editor").find("|typed|" + met.value) != std::string::npos) {
        // (Where the run cannot tell the entry from a copy alike to it, the
        // user gives the text up instead.)
        const bool givenUp = blurred_.count(entry) != 0;
        CommitAgain(peer, entry, 1, met.value);
        if (!givenUp)
            TypedTextNotLockedIn(peer, entry, met.value, intent.text + ", committed again");
    }
}

void RandomRun::TypedTextNotLockedIn(PeerState& peer, int entry, const std::string& value, const std::string& operation)
{
    if (stopped_)
        return;
    const int at = expected_.RowOf(entry);
    const auto row = at != 0 ? actual_.find(at) : actual_.end();
    if (row != actual_.end() && row->second.status >= ProtectedStatus && row->second.status < DeletedStatus &&
        FieldText(row->second, 1) == value) {
        tally_.Fault("typed text stored into a protected entry", operation + " (" + expected_.Label(entry) + ")");
        return;
    }
    // (Told that the entry was deleted or the columns changed, the user
    // knows where the text went: see TypedTextOwed.)
    if (Stored(value) || last_.told.find(value) != std::string::npos || !TypedTextOwed())
        return;
    if (Ask(peer, "editor").find("|typed|" + value) == std::string::npos)
        tally_.Fault("typed text lost", operation + "; told " + last_.told);
}

// ---------------------------------------------------------------------------
// Steps over other entries, and the allow-modification switch, meeting a
// text left typed. Invariant (as 21): the text is stored in the entry it
// was typed for, still in the editor, or shown ("typed text lost by a step
// begun with its commit"); what the step itself writes is judged as every
// operation's writes are.

// A text typed into an entry's 摘要 and left there, while another computer
// now and then changes, moves or deletes that entry or the one the step
// acts on; then the user replaces another entry's 摘要 in 替换全部, fills
// its 收入 in 批量填写 (opened before the text was typed) or clicks its
// status mark in the row strip; or switches 允许修改 off first (see
// SwitchedOffThenStep).
void RandomRun::TypedThenStepOverRows(PeerState& peer)
{
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    const int n = static_cast<int>(page.size());
    if (n < 2 || peer.onCopy)
        return;
    const int row = Pick(1, n);
    const int over = [&] {
        const int other = Pick(1, n - 1);
        return other >= row ? other + 1 : other;
    }();
    const ShownRow shown = page[static_cast<std::size_t>(row - 1)];
    const ShownRow target = page[static_cast<std::size_t>(over - 1)];
    const int entry = expected_.ShownEntry(shown.id, shown.row);
    const int targetEntry = expected_.ShownEntry(target.id, target.row);
    if (entry < 0 || targetEntry < 0 || !expected_.rows.count(shown.id) || blurred_.count(entry))
        return;
    const int kind = Pick(0, 3);
    if (kind == 1 && Ask(peer, "do fillopen 收入").rfind("open", 0) != 0)
        return;
    const TypedText typed{shown.id, entry, 1, NextValue(peer, "留", 1)};
    const std::optional<std::string> text = TypedAndLeft(peer, row, shown, typed);
    if (!text)
        return;
    PeerState* const other = PickOtherPeer(peer);
    if (other != nullptr && Pick(0, 1) == 0)
        ActOnEntryElsewhere(*other, Pick(0, 1) == 0 ? entry : targetEntry);
    tally_.operations += 1;
    const int at = expected_.RowOf(entry);
    const std::string before = at != 0 ? expected_.rows.at(at).summary : std::string();
    const char* const steps[] = {"替换全部", "批量填写", "a status mark clicked", "允许修改 switched off"};
    typed_ = typed;
    typedMet_.reset();
    if (kind == 0)
        ReplaceOver(peer, page, over);
    else if (kind == 1)
        FillOver(peer, page, over);
    else if (kind == 2)
        MarkOver(peer, page, over);
    else
        SwitchedOffThenStep(peer);
    if (typed_) // the step asked nothing of the peer
        return typed_.reset();
    TypedTextAfterStep(peer, typed, before, *text, steps[kind]);
}

std::optional<std::string> RandomRun::TypedAndLeft(PeerState& peer, int row, const ShownRow& shown,
                                                   const TypedText& typed)
{
    const std::string text = TypedStep(peer, row, shown, typed);
    if (!StandsTyped(peer, row, typed, text))
        return std::nullopt;
    return text;
}

// 替换全部 of an entry's 摘要, the whole cell, by a new one: only where no
// other row of the page shows that text (a copy alike shares it).
void RandomRun::ReplaceOver(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& over = page[static_cast<std::size_t>(row - 1)];
    const std::string find = over.row.summary;
    const auto same = std::count_if(page.begin(), page.end(), [&](const ShownRow& r) { return r.row.summary == find; });
    if (find.empty() || find.find(' ') != std::string::npos || same != 1)
        return;
    const std::string value = NextValue(peer, "替", 1);
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " replaces all " + Quoted(find) + " by " +
                  value + " (row " + std::to_string(row) + " " + RowName(over) + ")";
    Pair(intent, over);
    intent.unmoved = Unchanged(over, 1) && ColumnsCurrent(peer);
    const int entry = intent.pairedEntry[over.id];
    const bool done =
        Judge(peer, "replaceall " + find + " " + value, intent, [&](ExpectedBook& book, const std::vector<int>&) {
            if (const int at = entry >= 0 ? book.RowOf(entry) : 0; at != 0) {
                SetField(book.rows[at], 1, value);
                book.Name(entry, value);
            }
        });
    peer.Record(done, std::nullopt); // its undo puts the whole row back: not followed
}

// 批量填写 of one entry's 收入 with a new number (【增量】 0).
void RandomRun::FillOver(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& over = page[static_cast<std::size_t>(row - 1)];
    const std::string value = NextValue(peer, "填", 2);
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " fills 收入 of row " + std::to_string(row) +
                  " " + RowName(over) + " with " + value;
    Pair(intent, over);
    intent.unmoved = Unchanged(over, 2) && ColumnsCurrent(peer);
    const int entry = intent.pairedEntry[over.id];
    const bool done = Judge(peer, "fill " + value + " " + std::to_string(row), intent,
                            [&](ExpectedBook& book, const std::vector<int>&) {
                                if (const int at = entry >= 0 ? book.RowOf(entry) : 0; at != 0)
                                    SetField(book.rows[at], 2, value);
                            });
    peer.Record(done, std::nullopt);
}

// A click on an entry's status mark: normal → voided → protected at the
// user's level → normal; one protected above the user's level is refused.
void RandomRun::MarkOver(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& over = page[static_cast<std::size_t>(row - 1)];
    const int level = peer.name == PeerNames[0] ? 4 : 3;
    const int was = over.row.status;
    const int status = was == 0 ? 1 : was == 1 ? level : 0;
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " clicks the status mark of row " +
                  std::to_string(row) + " " + RowName(over);
    Pair(intent, over);
    intent.unmoved = Unchanged(over) && ColumnsCurrent(peer);
    const int entry = intent.pairedEntry[over.id];
    const bool done = Judge(peer, "stripmark " + std::to_string(row), intent,
                            [&](ExpectedBook& book, const std::vector<int>&) {
                                const int at = entry >= 0 ? book.RowOf(entry) : 0;
                                if (at != 0 && (was < ProtectedStatus || was <= level) &&
                                    book.rows[at].status < DeletedStatus)
                                    book.rows[at].status = status;
                            });
    peer.Record(done, std::nullopt); // its undo puts the whole row back: not followed
}

// 允许修改 switched off with the text typed; then the text committed,
// another page shown or the page read again; then switched on again.
void RandomRun::SwitchedOffThenStep(PeerState& peer)
{
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " switches 允许修改 off";
    if (ParseAnswer(Ask(peer, "keep allowswitch"), peer).outcome != "off") {
        tally_.Fault("允许修改 not switched", text);
        return;
    }
    const int step = Pick(0, 2);
    if (step == 0) {
        Intent intent;
        intent.text = text + " and commits the text typed";
        Judge(peer, "commit", intent, [](ExpectedBook&, const std::vector<int>&) {});
    } else if (step == 1) {
        SwitchPage(peer);
    } else {
        Reload(peer);
    }
    if (ParseAnswer(Ask(peer, "keep allowswitch"), peer).outcome != "on")
        tally_.Fault("允许修改 not switched", text + ", then on again");
}

std::string Summarize(const Tally& tally)
{
    std::ostringstream text;
    text << tally.operations << " operations, " << tally.acknowledged << " acknowledged, " << tally.refused
         << " refused (" << tally.refusedUnmoved << " though nothing they act on had changed). Faults:";
    for (const auto& [kind, count] : tally.faults)
        text << " " << kind << " " << count << ";";
    text << " Not judged:";
    for (const auto& [kind, count] : tally.printed)
        text << " " << kind << " " << count << ";";
    text << "\nThe first of each kind:";
    for (const std::string& reason : tally.reasons)
        text << "\n  " << reason;
    return text.str();
}

class SyncPeersRandomTest : public EntryCommandsTest {
protected:
    void SetUp() override
    {
        if (qgetenv(RunVariable).isEmpty())
            GTEST_SKIP() << "runs as its own ctest entry (SyncPeersRandom), with its own time limit";
        EntryCommandsTest::SetUp();
    }
    void TearDown() override
    {
        if (!qgetenv(RunVariable).isEmpty())
            EntryCommandsTest::TearDown();
    }

    // The seed the environment gives, or the run's own.
    static unsigned SeedOr(unsigned fixedSeed)
    {
        bool given = false;
        const int seed = qEnvironmentVariableIntValue(SeedVariable, &given);
        return given ? static_cast<unsigned>(seed) : fixedSeed;
    }

    void RunPeers(int peers, int operations, unsigned fixedSeed)
    {
        const unsigned seed = SeedOr(fixedSeed);
        ReplaceDailyEntries({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
        // Six customers of the daily category, two entries each, so that a
        // customer deleted takes entries the pages show with it.
        BookDatabase& db = TheBookDatabase();
        std::vector<int> customers = {1, 2};
        for (const char* name : {"赵六", "钱七", "孙八", "周九"}) {
            db.Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,?)", {name, 3000 + static_cast<int>(customers.size()), 1});
            customers.push_back(static_cast<int>(db.LastInsertRowId()));
        }
        for (int id = 11; id <= 22; ++id)
            db.Execute("UPDATE 1 SET [客户]=? WHERE ID=?", {customers[static_cast<std::size_t>(id % 6)], id});
        // The second category, with the daily category's columns and three
        // entries of its own, on page 4.
        const int copy = AddSimpleCategory(db, "副本",
                                           {{"序号", "序号"}, {"日期", "日期"}, {"摘要", "文本"}, {"客户", "客户"},
                                            {"物品", "物品"}, {"收入", "数字"}, {"支出", "数字"}, {"差额", "数字"},
                                            {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                                           10);
        for (const char* text : {"副本甲", "副本乙", "副本丙"})
            db.Execute("INSERT INTO [" + std::to_string(copy) + "] ([状态],[摘要],[操作员],[修改时间]) VALUES (?,?,?,?)",
                       {0, text, 1, FieldValue::StoredDateTime("2024-03-01 10:00:00")});
        db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?", {std::to_string(copy), BookSchema::SettingKey::PageCategoryId(4)});
        RandomRun run(book.path(), peers, seed, copy);
        ASSERT_TRUE(run.ready());
        run.Run(operations);
        run.Finish();
        const Tally& tally = run.tally();
        const std::string summary = Summarize(tally);
        std::cout << "[ random   ] " << peers << " computers, seed " << seed << ": "
                  << summary.substr(0, summary.find('\n')) << std::endl;
        EXPECT_TRUE(tally.faults.empty()) << summary;
    }
};

TEST_F(SyncPeersRandomTest, OneComputer) { RunPeers(1, 800, 1); }

TEST_F(SyncPeersRandomTest, TwoComputers) { RunPeers(2, 3000, 2); }

TEST_F(SyncPeersRandomTest, FourComputers) { RunPeers(4, 3000, 4); }

} // namespace
