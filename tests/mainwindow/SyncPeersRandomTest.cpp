// One, two and four computers on one book, each a process of its own (see
// SyncPeer.h), driven at random with a fixed seed through the real cell
// commit, insert, move, delete, copy and paste, undo, redo and sync tick.
//
// Tracing. Before the peers open the book, triggers on the daily category's
// entry table write every inserted, changed or removed row (its ID and its
// 状态, 摘要, 收入 and 支出 before and after) to an audit table. The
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
//  2. An acknowledged operation acted only on rows that still held the
//     entries its page paired with them, and wrote no other row but the
//     one it added ("written into another entry" when it wrote such a row,
//     "acknowledged on a stale page" when it wrote nothing there but was
//     not refused either).
//  3. None is lost: after every operation every row holds exactly what the
//     acknowledged operations so far give the entry it holds. A commit sets
//     its one field (a field another computer changed stays); an insert
//     moves the entries of the page from its row down one row ID each (the
//     last to the one new row) with their contents as stored, and puts a
//     blank entry at its row; a move exchanges two entries' rows; a paste
//     adds one row holding what the page showed of the copied entry, 状态
//     0; a delete adds 200 to its entries' 状态. Undo and redo replay the
//     peer's own steps: an undone commit puts back its field's old value
//     only while the field still holds the value it wrote (otherwise the
//     field stays as another computer left it); an undone insert moves the
//     entries below its row up one row ID each and deletes the last row,
//     which keeps the inserted entry (redone, they move down again); an
//     undone paste deletes its new entry, an undone delete revives its
//     entries, an
//     undone move exchanges its two entries again ("lost or overwritten";
//     "acknowledged, not done" when the rows that differ were not written).
//  4. Nothing deleted comes back: a row written with 状态 below 200 while
//     its entry is deleted, other than by its own peer's undo of the
//     delete ("deleted entry came back").
//  5. A delete of an entry already deleted elsewhere is not acknowledged;
//     the user is told it is gone ("delete of a deleted entry
//     acknowledged"), and no error report reaches the user ("error
//     report").
//  6. With a single computer nothing is refused as changed or deleted
//     elsewhere ("refused with no other computer").
//  7. A commit, insert, move or delete is refused as moved elsewhere only
//     when another computer's acknowledged content move since the peer's
//     page was last read reached one of the rows it acts on: a move (or its
//     undo or redo) reaches its two rows, an insert its row and every row
//     ID from there on ("refused, its entry did not move"). The refusals
//     are counted by what the peer was told.
//  At the end: the audit replayed gives the entry table as it is, PRAGMA
//  integrity_check answers "ok", each peer's screen agrees with its page
//  (its own "check": totals strip, totals, scroll) and each peer ended
//  cleanly.
//
// Adjusted by design, each for a reason:
//  - A step is undone only while the test's copy of the peer's history
//    matches the peer's own (same lengths after every operation); a reload
//    clears the history, and a step the test could not follow (after a
//    fault) stops undo and redo for that peer until the history is cleared.
//  - An undo of a move is tried only while its two entries stand on
//    neighbouring rows of the peer's page: otherwise what it should do is
//    not defined by the page the user sees.
//  - A text refused at commit is given up before the next operation (the
//    user would retype it) rather than committed again over the entry
//    another computer changed, which is a write the test did not ask for.
//  - After a fault the test takes the book as it is and goes on, so each
//    fault is counted once, at the operation that made it.
//
// The runs are bounded by their operation counts; there are no real waits
// (each peer's clock is set per operation and its sync runs at the test's
// ticks only), so a seed gives the same run every time. They run as their
// own ctest entry with a longer time limit (see CMakeLists.txt) and skip
// themselves elsewhere; JIBU_SYNC_PEERS_RANDOM=verbose prints every
// operation with what its peer was told.
#include "SyncPeer.h"

#include "EntryCommandsFixture.h"

#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr const char* RunVariable = "JIBU_SYNC_PEERS_RANDOM";
constexpr int DeletedStatus = 200;
constexpr int DaoText = 10;
constexpr const char* ReloadedOutcome = "1#"; // a sync tick that read the page again
const char* const PeerNames[] = {"甲", "乙", "丙", "丁"};
const char* const PeerUsers[] = {"A", "B", "C", "D"};

// What the test traces of an entry row.
struct Row {
    int status = 0;
    std::string summary;
    std::string income = "0";
    std::string spending = "0";
    bool operator==(const Row&) const = default;
};

// An empty text cell may be stored as a blank: both read as empty.
std::string SummaryText(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string MoneyText(std::int64_t raw) { return Currency::fromRaw(raw).toText(); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Describe(const Row& row)
{
    return "{" + std::to_string(row.status) + " " + Quoted(row.summary) + " " + row.income + " " + row.spending + "}";
}

// Field 0..3 of a row: 状态, 摘要, 收入, 支出.
const char* const FieldNames[] = {"状态", "摘要", "收入", "支出"};
std::string FieldText(const Row& row, int field)
{
    switch (field) {
    case 0: return std::to_string(row.status);
    case 1: return row.summary;
    case 2: return row.income;
    default: return row.spending;
    }
}
void SetField(Row& row, int field, const std::string& value)
{
    switch (field) {
    case 0: row.status = std::stoi(value); break;
    case 1: row.summary = value; break;
    case 2: row.income = value; break;
    default: row.spending = value; break;
    }
}
int GridColumn(int field) { return field == 1 ? Summary : field == 2 ? Income : Spending; }

// ---------------------------------------------------------------------------
// The audit: a table and its triggers on the daily category's entry table.

void InstallAudit(BookDatabase& db)
{
    db.RunSql("CREATE TABLE entry_audit (seq INTEGER PRIMARY KEY AUTOINCREMENT, row_id INTEGER, kind TEXT, "
              "old_status, old_summary, old_income, old_spending, new_status, new_summary, new_income, new_spending)");
    db.RunSql("CREATE TRIGGER entry_audit_insert AFTER INSERT ON \"1\" BEGIN "
              "INSERT INTO entry_audit (row_id, kind, new_status, new_summary, new_income, new_spending) "
              "VALUES (new.ID, 'insert', new.状态, new.摘要, new.收入, new.支出); END");
    db.RunSql("CREATE TRIGGER entry_audit_update AFTER UPDATE ON \"1\" WHEN old.ID IS NOT new.ID "
              "OR old.状态 IS NOT new.状态 OR old.摘要 IS NOT new.摘要 OR old.收入 IS NOT new.收入 "
              "OR old.支出 IS NOT new.支出 BEGIN "
              "INSERT INTO entry_audit (row_id, kind, old_status, old_summary, old_income, old_spending) "
              "SELECT old.ID, 'delete', old.状态, old.摘要, old.收入, old.支出 WHERE old.ID IS NOT new.ID; "
              "INSERT INTO entry_audit (row_id, kind, old_status, old_summary, old_income, old_spending, "
              "new_status, new_summary, new_income, new_spending) "
              "VALUES (new.ID, CASE WHEN old.ID IS NOT new.ID THEN 'insert' ELSE 'update' END, "
              "old.状态, old.摘要, old.收入, old.支出, new.状态, new.摘要, new.收入, new.支出); END");
    db.RunSql("CREATE TRIGGER entry_audit_delete AFTER DELETE ON \"1\" BEGIN "
              "INSERT INTO entry_audit (row_id, kind, old_status, old_summary, old_income, old_spending) "
              "VALUES (old.ID, 'delete', old.状态, old.摘要, old.收入, old.支出); END");
}

Row ReadRow(SqlStatement& statement, int first)
{
    Row row;
    row.status = static_cast<int>(statement.ColumnInteger(first));
    row.summary = SummaryText(statement.Column(first + 1, DaoText).ToText());
    row.income = MoneyText(statement.ColumnInteger(first + 2));
    row.spending = MoneyText(statement.ColumnInteger(first + 3));
    return row;
}

struct AuditRecord {
    int rowId = 0;
    std::string kind;
    Row before, after;
};

// The audit rows written since `seq` (which moves on past them).
std::vector<AuditRecord> AuditSince(BookDatabase& db, std::int64_t& seq)
{
    SqlStatement statement = db.Prepare("SELECT seq, row_id, kind, old_status, old_summary, old_income, old_spending, "
                                        "new_status, new_summary, new_income, new_spending "
                                        "FROM entry_audit WHERE seq > ? ORDER BY seq");
    statement.BindAll({FieldValue(seq)});
    std::vector<AuditRecord> records;
    while (statement.Step()) {
        seq = statement.ColumnInteger(0);
        records.push_back({static_cast<int>(statement.ColumnInteger(1)), statement.Column(2, DaoText).ToText(),
                           ReadRow(statement, 3), ReadRow(statement, 7)});
    }
    statement.Reset();
    return records;
}

std::map<int, Row> EntryTable(BookDatabase& db)
{
    SqlStatement statement = db.Prepare("SELECT ID, 状态, 摘要, 收入, 支出 FROM \"1\" ORDER BY ID");
    std::map<int, Row> rows;
    while (statement.Step())
        rows[static_cast<int>(statement.ColumnInteger(0))] = ReadRow(statement, 1);
    statement.Reset();
    return rows;
}

// ---------------------------------------------------------------------------
// The book as the acknowledged operations make it: which entry each row ID
// holds and what it must hold.

class ExpectedBook {
public:
    std::map<int, Row> rows;
    std::map<int, int> holder; // row ID → entry

    int NewEntry(const std::string& label, int rowId, const Row& row)
    {
        labels_.push_back(label);
        const int entry = static_cast<int>(labels_.size()) - 1;
        holder[rowId] = entry;
        rows[rowId] = row;
        Name(entry, row.summary);
        return entry;
    }
    void Name(int entry, const std::string& summary)
    {
        if (!summary.empty())
            named_.insert({summary, entry});
    }
    const std::string& Label(int entry) const { return labels_.at(static_cast<std::size_t>(entry)); }
    std::string RowLabel(int rowId) const
    {
        const auto it = holder.find(rowId);
        return it == holder.end() ? "no entry" : Label(it->second);
    }
    // The row ID holding the entry; 0 when none does.
    int RowOf(int entry) const
    {
        for (const auto& [id, held] : holder)
            if (held == entry)
                return id;
        return 0;
    }
    // The entry a page row shows; -1 when its 摘要 does not tell.
    int Paired(int rowId, const Row& shown) const
    {
        const auto [first, last] = named_.equal_range(shown.summary);
        std::set<int> candidates;
        for (auto it = first; it != last; ++it)
            candidates.insert(it->second);
        const auto held = holder.find(rowId);
        if (candidates.size() == 1)
            return *candidates.begin();
        const auto row = rows.find(rowId);
        if (held != holder.end() && (candidates.count(held->second) ||
                                     (candidates.empty() && row != rows.end() && row->second.summary == shown.summary)))
            return held->second;
        return -1;
    }
    // Rows a and b exchange their entries.
    void Exchange(int a, int b)
    {
        std::swap(rows[a], rows[b]);
        std::swap(holder[a], holder[b]);
    }

private:
    std::vector<std::string> labels_;
    std::multimap<std::string, int> named_;
};

// ---------------------------------------------------------------------------
// One peer's side of the run.

struct ShownRow {
    int id = 0;
    Row row;
};

// "ID|状态|摘要|收入|支出;..." as the peer's "page" command gives it.
std::vector<ShownRow> ParsePage(const std::string& text)
{
    std::vector<ShownRow> page;
    std::istringstream rows(text);
    for (std::string line; std::getline(rows, line, ';');) {
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');)
            parts.push_back(part);
        parts.resize(5);
        ShownRow shown;
        shown.id = std::atoi(parts[0].c_str());
        shown.row = Row{std::atoi(parts[1].c_str()), SummaryText(parts[2]), parts[3].empty() ? "0" : parts[3],
                        parts[4].empty() ? "0" : parts[4]};
        page.push_back(shown);
    }
    return page;
}

struct Step {
    enum Kind { Edit, Insert, Paste, Delete, Move } kind;
    std::vector<int> entries;
    int field = 0;
    std::string before = {}, after = {};
    int row = 0; // an insert's row of the page
};

// 状态 as deleted (+200) or not, whichever it was.
void MarkDeleted(Row& row, bool deleted)
{
    if (deleted && row.status < DeletedStatus)
        row.status += DeletedStatus;
    else if (!deleted && row.status >= DeletedStatus)
        row.status -= DeletedStatus;
}

// What an undo (or a redo) of the step gives the book.
void ReplayStep(ExpectedBook& book, const Step& step, bool undo)
{
    const auto at = [&book](int entry) { return book.RowOf(entry); };
    switch (step.kind) {
    case Step::Edit:
        // Only while the field holds what the step left there.
        if (const int row = at(step.entries.front());
            row != 0 && FieldText(book.rows[row], step.field) == (undo ? step.after : step.before))
            SetField(book.rows[row], step.field, undo ? step.before : step.after);
        break;
    case Step::Insert: // shifted by UndoOrRedo, which knows the page
        break;
    case Step::Paste:
        if (const int row = at(step.entries.front()); row != 0)
            MarkDeleted(book.rows[row], undo);
        break;
    case Step::Delete:
        for (const int entry : step.entries)
            if (const int row = at(entry); row != 0)
                MarkDeleted(book.rows[row], !undo);
        break;
    case Step::Move:
        if (at(step.entries[0]) != 0 && at(step.entries[1]) != 0)
            book.Exchange(at(step.entries[0]), at(step.entries[1]));
        break;
    }
}

struct PeerState {
    std::unique_ptr<Peer> process;
    std::string name;
    std::vector<Step> undo, redo;
    int undoCount = 0, redoCount = 0; // as the peer last told
    int written = 0;                  // unique values given so far
    bool inStep = true;               // the steps above are the peer's own history
    int readAt = 0;                   // the operation after which its page was last read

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
    const bool quiet = answer.told == "nothing" || answer.told == "copied";
    answer.acknowledged = quiet && (answer.outcome == "done" || answer.outcome == "ran");
    return answer;
}

// What one operation wants of the book when it is acknowledged.
struct Intent {
    std::string text;                // "乙 #345 inserts at row 4 (ID 22 '甲改77')"
    std::map<int, int> pairedEntry;  // row ID → the entry the page pairs with it (−1: it does not tell)
    bool addsRow = false;            // an insert or a paste adds one row ID
    bool deletesDeleted = false;     // a delete of an entry already deleted
    std::vector<std::pair<int, int>> moves; // row IDs first..last it passes contents through
    bool refusedOnlyIfMoved = false; // a refusal as moved needs a move of its rows elsewhere
};

struct Tally {
    int operations = 0, acknowledged = 0, refused = 0;
    std::map<std::string, int> refusedAs; // by what the peer was told
    int writtenPastMoves = 0; // acknowledged from a page that another computer's move left behind
    std::map<std::string, int> faults;
    std::vector<std::string> reasons;
    void Fault(const std::string& kind, const std::string& reason)
    {
        // The first three of each kind.
        if (++faults[kind] <= 3)
            reasons.push_back(kind + ": " + reason);
    }
};

class RandomRun {
public:
    RandomRun(const std::string& book, int peers, unsigned seed) : random_(seed)
    {
        InstallAudit(TheBookDatabase());
        actual_ = EntryTable(TheBookDatabase());
        for (const auto& [id, row] : actual_)
            expected_.NewEntry(row.summary, id, row);
        for (int p = 0; p < peers; ++p) {
            peers_.push_back(PeerState{std::make_unique<Peer>(book, PeerUsers[p]), PeerNames[p], {}, {}, 0, 0, 0});
            ready_ = ready_ && peers_.back().process->ready();
        }
        single_ = peers == 1;
    }

    bool ready() const { return ready_; }
    const Tally& tally() const { return tally_; }

    void Run(int operations)
    {
        for (int i = 0; i < operations && !stopped_; ++i)
            RunOne(peers_[std::uniform_int_distribution<std::size_t>(0, peers_.size() - 1)(random_)]);
    }

    // The closing checks, after a last sync tick of every peer; each peer
    // process is ended.
    void Finish()
    {
        for (PeerState& peer : peers_) {
            Tick(peer);
            const std::string screen = Ask(peer, "check");
            if (screen != "ok")
                tally_.Fault("screen", peer.name + ": " + screen);
        }
        if (EntryTable(TheBookDatabase()) != actual_)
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
        Ask(peer, "at " + std::to_string(tally_.operations / 2));
        return Ask(peer, command);
    }

    void RunOne(PeerState& peer);
    void Edit(PeerState& peer, const std::vector<ShownRow>& page, int row, int field, const char* kind);
    void Insert(PeerState& peer, const std::vector<ShownRow>& page, int row);
    void Move(PeerState& peer, const std::vector<ShownRow>& page, int row, bool up);
    void Delete(PeerState& peer, const std::vector<ShownRow>& page);
    void Paste(PeerState& peer, const std::vector<ShownRow>& page, int row);
    bool UndoOrRedo(PeerState& peer, const std::vector<ShownRow>& page, bool undo);
    void Tick(PeerState& peer);
    // Whether another peer's acknowledged content move wrote a row the
    // operation acts on since the peer's page was read.
    bool MovedElsewhereSince(const PeerState& peer, const Intent& intent) const;
    // One to four undos (or redos) in a row, as a user backs out of changes.
    void UndoSeveral(PeerState& peer, std::vector<ShownRow> page, bool undo)
    {
        const int times = Pick(1, 4);
        for (int i = 0; i < times && peer.inStep && !(undo ? peer.undo : peer.redo).empty(); ++i) {
            if (i > 0) {
                tally_.operations += 1;
                page = ParsePage(Ask(peer, "page"));
            }
            if (!UndoOrRedo(peer, page, undo))
                return;
        }
    }

    void Pair(Intent& intent, const ShownRow& shown) const
    {
        intent.pairedEntry[shown.id] = expected_.Paired(shown.id, shown.row);
    }
    static std::string RowName(const ShownRow& shown)
    {
        return "(ID " + std::to_string(shown.id) + " " + Quoted(shown.row.summary) + ")";
    }

    // Runs the command and judges it; `expect` makes the expected book of an
    // acknowledged operation (given the row ID the operation added, if any).
    // Returns whether it was acknowledged.
    bool Judge(PeerState& peer, const std::string& command, const Intent& intent,
               const std::function<void(ExpectedBook&, int addedRow)>& expect);
    // The audit rows applied to the book as traced so far.
    struct Replayed {
        std::set<int> touched;  // the row IDs written
        int added = 0;          // the last row ID added
        int additions = 0;      // how many were added
    };
    Replayed Replay(const std::vector<AuditRecord>& audit);
    bool PairingHolds(const Intent& intent, const std::vector<AuditRecord>& audit, const std::string& operation);
    void Compare(const std::string& operation, const std::set<int>& touched);
    void Adopt();

    std::mt19937 random_;
    std::vector<PeerState> peers_;
    ExpectedBook expected_;
    std::map<int, Row> actual_;
    struct ContentMove {
        int at;         // the operation
        std::string by; // the peer
        int first, last;
    };
    std::vector<ContentMove> moves_; // acknowledged, in order
    std::int64_t seq_ = 0;
    Tally tally_;
    bool ready_ = true;
    bool single_ = false;
    bool stopped_ = false;
    bool verbose_ = qgetenv(RunVariable) == "verbose"; // every operation printed
};

void RandomRun::RunOne(PeerState& peer)
{
    const std::vector<ShownRow> page = ParsePage(Ask(peer, "page"));
    const int n = static_cast<int>(page.size());
    // Weights: commit, tick, insert, paste, delete, up, down, undo, redo.
    std::vector<int> weights = {40, 14, n < 40 ? 7 : 1, n < 40 ? 4 : 0, n > 25 ? 14 : n > 4 ? 7 : 0,
                                n > 1 ? 5 : 0, n > 1 ? 5 : 0, 8, 4};
    if (n == 0)
        weights = {0, 14, 0, 0, 0, 0, 0, 8, 4};
    const bool canUndo = peer.inStep && !peer.undo.empty();
    const bool canRedo = peer.inStep && !peer.redo.empty();
    if (!canUndo)
        weights[7] = 0;
    if (!canRedo)
        weights[8] = 0;
    if (n == 0 && !canUndo && !canRedo) {
        weights = {0, 1, 0, 0, 0, 0, 0, 0, 0};
        // An empty page: a paste needs an entry to copy, an insert a row.
    }
    tally_.operations += 1;
    switch (std::discrete_distribution<int>(weights.begin(), weights.end())(random_)) {
    case 0: Edit(peer, page, Pick(1, n), Pick(1, 3), "改"); break;
    case 1: Tick(peer); break;
    case 2: Insert(peer, page, Pick(1, n)); break;
    case 3: Paste(peer, page, Pick(1, n)); break;
    case 4: Delete(peer, page); break;
    case 5: Move(peer, page, Pick(2, n), true); break;
    case 6: Move(peer, page, Pick(1, n - 1), false); break;
    case 7: UndoSeveral(peer, page, true); break;
    default: UndoSeveral(peer, page, false); break;
    }
    // A history the peer no longer holds (a reload clears it) is not replayed;
    // one that took a step the test could not follow is not either, until
    // the peer clears it.
    if (peer.undoCount == 0 && peer.redoCount == 0) {
        peer.undo.clear();
        peer.redo.clear();
        peer.inStep = true;
    } else if (peer.undoCount != static_cast<int>(peer.undo.size()) ||
               peer.redoCount != static_cast<int>(peer.redo.size())) {
        peer.inStep = false;
    }
}

bool RandomRun::Judge(PeerState& peer, const std::string& command, const Intent& intent,
                      const std::function<void(ExpectedBook&, int addedRow)>& expect)
{
    const Answer answer = ParseAnswer(Send(peer, "do " + command), peer);
    const std::vector<AuditRecord> audit = AuditSince(TheBookDatabase(), seq_);
    const Replayed replayed = Replay(audit);
    const std::set<int>& touched = replayed.touched;
    const int added = replayed.added, additions = replayed.additions;
    std::string operation = intent.text + " → " + answer.outcome + ", told " + answer.told + ", wrote IDs";
    for (const int id : touched)
        operation += " " + std::to_string(id);
    if (verbose_)
        std::cout << "[ random   ] " << operation << "; history " << peer.undoCount << "," << peer.redoCount << std::endl;
    if (answer.told.find("error report") != std::string::npos)
        tally_.Fault("error report", operation);
    if (!answer.acknowledged) {
        tally_.refused += 1;
        tally_.refusedAs[answer.told] += 1;
        const bool toldElsewhere = answer.told.find("elsewhere") != std::string::npos;
        if (single_ && toldElsewhere)
            tally_.Fault("refused with no other computer", operation);
        if (answer.told.find("moved elsewhere") != std::string::npos) {
            if (intent.refusedOnlyIfMoved && !MovedElsewhereSince(peer, intent))
                tally_.Fault("refused, its entry did not move", operation);
            peer.readAt = tally_.operations; // the refusal read the page again
        }
        if (!audit.empty()) {
            std::string rows;
            for (const int id : touched)
                rows += " " + std::to_string(id) + " (" + expected_.RowLabel(id) + ")";
            tally_.Fault("refused yet written", operation + "; rows" + rows);
            Adopt();
        }
        return false;
    }
    tally_.acknowledged += 1;
    if (intent.refusedOnlyIfMoved && std::any_of(moves_.begin(), moves_.end(), [&peer](const ContentMove& move) {
            return move.at > peer.readAt && move.by != peer.name;
        }))
        tally_.writtenPastMoves += 1;
    if (intent.deletesDeleted) {
        tally_.Fault("delete of a deleted entry acknowledged", operation);
        Adopt();
        return true;
    }
    if (intent.addsRow != (additions == 1) || additions > 1) {
        tally_.Fault("rows added", operation + ": " + std::to_string(additions) + " new rows");
        Adopt();
        return true;
    }
    if (!PairingHolds(intent, audit, operation)) {
        Adopt();
        return true;
    }
    expect(expected_, added);
    Compare(operation, touched);
    for (const auto& [first, last] : intent.moves)
        moves_.push_back({tally_.operations, peer.name, first, last});
    return true;
}

bool RandomRun::MovedElsewhereSince(const PeerState& peer, const Intent& intent) const
{
    for (const ContentMove& move : moves_)
        if (move.at > peer.readAt && move.by != peer.name)
            for (const auto& [id, entry] : intent.pairedEntry)
                if (move.first <= id && id <= move.last)
                    return true;
    return false;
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
    for (const int id : written)
        if (!intent.pairedEntry.count(id)) {
            tally_.Fault("written into another entry", operation + ": row " + std::to_string(id) + " held " +
                                                           expected_.RowLabel(id) + ", a row it does not act on");
            return false;
        }
    for (const auto& [id, entry] : intent.pairedEntry) {
        const auto held = expected_.holder.find(id);
        if (entry < 0 || (held != expected_.holder.end() && held->second == entry))
            continue;
        tally_.Fault(written.count(id) ? "written into another entry" : "acknowledged on a stale page",
                     operation + ": row " + std::to_string(id) + " held " + expected_.RowLabel(id) +
                         " where the page showed " + expected_.Label(entry) +
                         (written.count(id) ? "; it became " + Describe(actual_[id]) : "; nothing told"));
        return false;
    }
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
// fault is counted at the operation that makes it.
void RandomRun::Adopt()
{
    for (const auto& [id, row] : actual_) {
        if (!expected_.holder.count(id))
            expected_.NewEntry("the row " + std::to_string(id), id, row);
        expected_.rows[id] = row;
        expected_.Name(expected_.holder[id], row.summary);
    }
    for (auto it = expected_.rows.begin(); it != expected_.rows.end();)
        it = actual_.count(it->first) ? std::next(it) : expected_.rows.erase(it);
}

void RandomRun::Edit(PeerState& peer, const std::vector<ShownRow>& page, int row, int field, const char* kind)
{
    const ShownRow& shown = page[static_cast<std::size_t>(row - 1)];
    const std::string value = NextValue(peer, kind, field);
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " sets " + FieldNames[field] + " of row " +
                  std::to_string(row) + " " + RowName(shown) + " to " + value;
    Pair(intent, shown);
    intent.refusedOnlyIfMoved = true;
    const auto held = expected_.holder.find(shown.id);
    const int entry = intent.pairedEntry[shown.id] >= 0 ? intent.pairedEntry[shown.id]
                      : held != expected_.holder.end() ? held->second
                                                       : -1;
    Step step{Step::Edit, {entry}, field, {}, value};
    bool modelled = false;
    const bool done = Judge(peer, "edit " + std::to_string(GridColumn(field)) + " " + std::to_string(row) + " " + value,
                            intent, [&](ExpectedBook& book, int) {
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

void RandomRun::Insert(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& at = page[static_cast<std::size_t>(row - 1)];
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " inserts at row " + std::to_string(row) + " " +
                  RowName(at);
    intent.addsRow = true;
    intent.moves = {{at.id, std::numeric_limits<int>::max()}};
    intent.refusedOnlyIfMoved = true;
    for (std::size_t k = static_cast<std::size_t>(row - 1); k < page.size(); ++k)
        Pair(intent, page[k]);
    int blank = -1;
    const std::string label = peer.name + " #" + std::to_string(tally_.operations);
    const bool done = Judge(peer, "insert " + std::to_string(row), intent, [&](ExpectedBook& book, int added) {
        // Down one row ID each, from the last: the last goes to the new row.
        std::vector<int> ids;
        for (std::size_t k = static_cast<std::size_t>(row - 1); k < page.size(); ++k)
            ids.push_back(page[k].id);
        ids.push_back(added);
        book.rows[added] = Row{};
        book.holder[added] = -1;
        for (std::size_t k = ids.size() - 1; k > 0; --k) {
            book.rows[ids[k]] = book.rows[ids[k - 1]];
            book.holder[ids[k]] = book.holder[ids[k - 1]];
        }
        blank = book.NewEntry(label + " blank", ids.front(), Row{});
    });
    if (!done)
        return;
    Step step{Step::Insert, {blank}};
    step.row = row;
    peer.Record(true, blank >= 0 ? std::optional<Step>(step) : std::nullopt);
    // Named at once, so that it can be told apart.
    const std::vector<ShownRow> now = ParsePage(Ask(peer, "page"));
    if (static_cast<int>(now.size()) >= row)
        Edit(peer, now, row, 1, "插");
}

void RandomRun::Move(PeerState& peer, const std::vector<ShownRow>& page, int row, bool up)
{
    const int upper = up ? row - 1 : row;
    const ShownRow& a = page[static_cast<std::size_t>(upper - 1)];
    const ShownRow& b = page[static_cast<std::size_t>(upper)];
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " moves row " + std::to_string(row) + " " +
                  RowName(page[static_cast<std::size_t>(row - 1)]) + (up ? " up" : " down");
    Pair(intent, a);
    Pair(intent, b);
    intent.moves = {{a.id, a.id}, {b.id, b.id}};
    intent.refusedOnlyIfMoved = true;
    std::vector<int> moved;
    const bool done = Judge(peer, std::string(up ? "up " : "down ") + std::to_string(row), intent,
                            [&](ExpectedBook& book, int) {
                                book.Exchange(a.id, b.id);
                                moved = {book.holder[a.id], book.holder[b.id]};
                            });
    peer.Record(done, moved.empty() ? std::nullopt : std::optional<Step>(Step{Step::Move, moved}));
}

void RandomRun::Delete(PeerState& peer, const std::vector<ShownRow>& page)
{
    std::set<int> rows = {Pick(1, static_cast<int>(page.size()))};
    if (page.size() > 3 && Pick(0, 2) == 0)
        rows.insert(Pick(1, static_cast<int>(page.size())));
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " deletes";
    intent.refusedOnlyIfMoved = true;
    std::string command = "delete";
    for (const int row : rows) {
        const ShownRow& shown = page[static_cast<std::size_t>(row - 1)];
        intent.text += " row " + std::to_string(row) + " " + RowName(shown);
        command += " " + std::to_string(row);
        Pair(intent, shown);
        const int entry = intent.pairedEntry[shown.id];
        const auto at = expected_.rows.find(entry >= 0 ? expected_.RowOf(entry) : shown.id);
        if (at != expected_.rows.end() && at->second.status >= DeletedStatus)
            intent.deletesDeleted = true;
    }
    std::vector<int> deleted;
    const bool done = Judge(peer, command, intent, [&](ExpectedBook& book, int) {
        for (const auto& [id, entry] : intent.pairedEntry) {
            const int at = entry >= 0 ? book.RowOf(entry) : id;
            if (at != 0 && book.rows[at].status < DeletedStatus) {
                book.rows[at].status += DeletedStatus;
                deleted.push_back(book.holder[at]);
            }
        }
    });
    peer.Record(done, deleted.empty() ? std::nullopt : std::optional<Step>(Step{Step::Delete, deleted}));
}

void RandomRun::Paste(PeerState& peer, const std::vector<ShownRow>& page, int row)
{
    const ShownRow& source = page[static_cast<std::size_t>(row - 1)];
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + " copies row " + std::to_string(row) + " " +
                  RowName(source) + " and pastes it";
    intent.addsRow = true;
    int copy = -1;
    const std::string label = peer.name + " #" + std::to_string(tally_.operations);
    const bool done = Judge(peer, "paste " + std::to_string(row), intent, [&](ExpectedBook& book, int added) {
        Row pasted = source.row;
        pasted.status = 0;
        copy = book.NewEntry(label + " copy of " + Quoted(source.row.summary), added, pasted);
    });
    if (!done)
        return;
    peer.Record(true, copy >= 0 ? std::optional<Step>(Step{Step::Paste, {copy}}) : std::nullopt);
    const std::vector<ShownRow> now = ParsePage(Ask(peer, "page"));
    if (!now.empty())
        Edit(peer, now, static_cast<int>(now.size()), 1, "贴");
}

bool RandomRun::UndoOrRedo(PeerState& peer, const std::vector<ShownRow>& page, bool undo)
{
    std::vector<Step>& from = undo ? peer.undo : peer.redo;
    std::vector<Step>& to = undo ? peer.redo : peer.undo;
    const Step step = from.back();
    static const char* const kinds[] = {"a commit", "an insert", "a paste", "a delete", "a move"};
    Intent intent;
    intent.text = peer.name + " #" + std::to_string(tally_.operations) + (undo ? " undoes " : " redoes ") +
                  kinds[step.kind] + " of " + expected_.Label(step.entries.front());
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
    if (step.kind == Step::Move)
        for (const auto& [id, entry] : intent.pairedEntry)
            intent.moves.push_back({id, id});
    if (step.kind == Step::Move) {
        // Undone on the rows the page shows them at, while they are neighbours there.
        std::vector<int> rows;
        for (std::size_t k = 0; k < page.size(); ++k)
            for (const int entry : step.entries)
                if (expected_.Paired(page[k].id, page[k].row) == entry)
                    rows.push_back(static_cast<int>(k));
        if (rows.size() != 2 || rows[1] != rows[0] + 1) {
            Tick(peer);
            return false;
        }
    }
    // An insert undone moves the entries below it up one row ID each and
    // deletes the last row, which keeps the inserted entry; redone, the
    // entries from its row move down one row ID each again, into that row.
    std::vector<int> shifted; // the page's row IDs from the step's row on
    if (step.kind == Step::Insert) {
        const int first = step.row - 1;
        const bool shown = undo ? first < static_cast<int>(page.size()) &&
                                      expected_.Paired(page[first].id, page[first].row) == step.entries.front()
                                : first <= static_cast<int>(page.size()) && expected_.RowOf(step.entries.front()) != 0;
        if (!shown) {
            Tick(peer);
            return false;
        }
        for (std::size_t k = static_cast<std::size_t>(first); k < page.size(); ++k) {
            shifted.push_back(page[k].id);
            intent.pairedEntry[page[k].id] = expected_.Paired(page[k].id, page[k].row);
        }
        if (!undo)
            shifted.push_back(expected_.RowOf(step.entries.front()));
    }
    const auto shift = [&](ExpectedBook& book) {
        if (undo) {
            const Row inserted = book.rows[shifted.front()];
            const int entry = book.holder[shifted.front()];
            for (std::size_t k = 0; k + 1 < shifted.size(); ++k) {
                book.rows[shifted[k]] = book.rows[shifted[k + 1]];
                book.holder[shifted[k]] = book.holder[shifted[k + 1]];
            }
            book.rows[shifted.back()] = inserted;
            book.holder[shifted.back()] = entry;
            MarkDeleted(book.rows[shifted.back()], true);
        } else {
            Row inserted = book.rows[shifted.back()];
            const int entry = book.holder[shifted.back()];
            MarkDeleted(inserted, false);
            for (std::size_t k = shifted.size() - 1; k > 0; --k) {
                book.rows[shifted[k]] = book.rows[shifted[k - 1]];
                book.holder[shifted[k]] = book.holder[shifted[k - 1]];
            }
            book.rows[shifted.front()] = inserted;
            book.holder[shifted.front()] = entry;
        }
    };
    const bool done = Judge(peer, undo ? "undo" : "redo", intent, [&](ExpectedBook& book, int) {
        if (step.kind == Step::Insert)
            shift(book);
        else
            ReplayStep(book, step, undo);
    });
    if (done) {
        from.pop_back();
        to.push_back(step);
    }
    return done;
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
        if (record.kind == "insert") {
            replayed.added = record.rowId;
            replayed.additions += 1;
        }
        actual_[record.rowId] = record.after;
    }
    return replayed;
}

void RandomRun::Tick(PeerState& peer)
{
    const std::string text = peer.name + " #" + std::to_string(tally_.operations) + " sync tick";
    const std::string reply = Send(peer, "do tick");
    const std::vector<AuditRecord> audit = AuditSince(TheBookDatabase(), seq_);
    std::sscanf(reply.substr(reply.rfind('#') + 1).c_str(), "%d,%d", &peer.undoCount, &peer.redoCount);
    if (reply.rfind(ReloadedOutcome, 0) == 0)
        peer.readAt = tally_.operations;
    Replay(audit);
    if (!audit.empty()) {
        tally_.Fault("refused yet written", text + " wrote " + std::to_string(audit.size()) + " rows");
        Adopt();
    }
}

std::string Summarize(const Tally& tally)
{
    std::ostringstream text;
    text << tally.operations << " operations, " << tally.acknowledged << " acknowledged, " << tally.refused
         << " refused (";
    const char* separator = "";
    for (const auto& [told, count] : tally.refusedAs) {
        text << separator << told << " " << count;
        separator = ", ";
    }
    text << "), " << tally.writtenPastMoves << " acknowledged from a page behind another computer's move. Faults:";
    for (const auto& [kind, count] : tally.faults)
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

    void RunPeers(int peers, int operations, unsigned seed)
    {
        ReplaceDailyEntries({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
        RandomRun run(book.path(), peers, seed);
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
