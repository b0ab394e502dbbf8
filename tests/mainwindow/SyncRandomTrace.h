#pragma once
// What the randomized run of several computers traces of the daily
// category's entry table, and the book as the acknowledged operations make
// it (see SyncPeersRandomTest.cpp).
//
// A row is traced by its 状态, 摘要, 收入, 支出, 客户 and the value of every
// column the run added to the category. Those columns are renamed, retyped
// and deleted as the run goes on, so a value is kept under the column's
// identity (its number in the run), never its name: a rename leaves the
// values where they are, a retype converts them, a delete drops them. The
// audit triggers name the fields as they are now, so they are made again
// after every change of the columns.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class BookDatabase;

constexpr int DeletedStatus = 200;
constexpr int ProtectedStatus = 2; // an entry protected at the lowest level or above
constexpr int ExtraField = 100;    // field ExtraField + k: the value of added column k

struct Row {
    int status = 0;
    std::string summary;
    std::string income = "0";
    std::string spending = "0";
    int customer = 0;                   // 0: none
    std::map<int, std::string> extras;  // added column → value as text; an empty value is absent
    bool operator==(const Row&) const = default;
};

// An empty text cell may be stored as a blank: both read as empty.
std::string SummaryText(std::string text);
std::string MoneyText(std::int64_t raw);
std::string Quoted(const std::string& text);
std::string Describe(const Row& row);

// Field 0..3: 状态, 摘要, 收入, 支出; ExtraField + k: added column k.
std::string FieldName(int field);
std::string FieldText(const Row& row, int field);
void SetField(Row& row, int field, const std::string& value);

// The columns the run added, by identity.
struct AddedColumn {
    std::string name;
    bool number = false; // 数字; otherwise 文本
    bool alive = true;
};
class AddedColumns {
public:
    int Add(const std::string& name, bool number);
    void Rename(int column, const std::string& name);
    // The column that has or had this name; -1 when none.
    int Named(const std::string& name) const;
    std::vector<int> Alive() const;
    AddedColumn& operator[](int column) { return list_.at(static_cast<std::size_t>(column)); }
    const AddedColumn& operator[](int column) const { return list_.at(static_cast<std::size_t>(column)); }
    int Count() const { return static_cast<int>(list_.size()); }

private:
    std::vector<AddedColumn> list_;
    std::map<std::string, int> everNamed_;
};

// A value typed into (or converted to) a column of that type, as the book
// then reads it; a text a number column cannot take stays marked as such.
// In a number column 0 reads as empty: a row written whole stores an empty
// number cell as 0, and the page shows either as no amount.
std::string ColumnValue(const std::string& text, bool number);

// The audit table and its triggers for the columns as they are now; the
// triggers are dropped first when they exist.
void InstallAudit(BookDatabase& db, const AddedColumns& columns);
void DropAudit(BookDatabase& db);

struct AuditRecord {
    int rowId = 0;
    std::string kind;
    Row before, after;
};
// The audit rows written since `seq` (which moves on past them).
std::vector<AuditRecord> AuditSince(BookDatabase& db, const AddedColumns& columns, std::int64_t& seq);
std::map<int, Row> EntryTable(BookDatabase& db, const AddedColumns& columns);

// The fields of the entry table the category's fixed columns do not hold:
// name → whether it is a number (CURRENCY) field.
std::map<std::string, bool> AddedFields(BookDatabase& db);
std::set<int> CustomersOfDaily(BookDatabase& db);
// The daily category's live entries whose customer field holds 0, by row ID.
std::vector<int> EntriesWithoutCustomer(BookDatabase& db);

// ---------------------------------------------------------------------------
// The book as the acknowledged operations make it: which entry each row ID
// holds and what it must hold.

class ExpectedBook {
public:
    std::map<int, Row> rows;
    std::map<int, int> holder; // row ID → entry

    // An entry not yet in the book (it is given a row when the book shows it).
    int AddEntry(const std::string& label);
    int NewEntry(const std::string& label, int rowId, const Row& row);
    void Name(int entry, const std::string& summary);
    // The one entry ever given this 摘要; -1 when none or several were.
    int Named(const std::string& summary) const;
    const std::string& Label(int entry) const { return labels_.at(static_cast<std::size_t>(entry)); }
    std::string RowLabel(int rowId) const;
    // The row ID holding the entry; 0 when none does.
    int RowOf(int entry) const;
    // The entry a page row shows; -1 when its 摘要 does not tell.
    int Paired(int rowId, const Row& shown) const;
    // The entry a page row stands for, by identity: the one its row ID
    // holds where the page shows the row as the book holds it (an entry
    // and its pasted copy alike, even); where the page still shows what the
    // row held before a change elsewhere, as Paired tells. -1 when neither
    // tells.
    int ShownEntry(int rowId, const Row& shown) const;
    // The page shows the row (状态, 摘要, 收入, 支出) as the book holds it.
    bool ShowsAsHeld(int rowId, const Row& shown) const;
    void Remove(int rowId);
    // The live entries in the book's order (by row ID), each with what it holds.
    std::vector<std::pair<int, Row>> LiveOrder() const;

private:
    std::set<int> NamedEntries(const std::string& summary) const;

    std::vector<std::string> labels_;
    std::multimap<std::string, int> named_;
};

// ---------------------------------------------------------------------------
// A peer's page and history.

struct ShownRow {
    int id = 0;
    Row row;
};
// "ID|状态|摘要|收入|支出;..." as the peer's "page" command gives it.
std::vector<ShownRow> ParsePage(const std::string& text);

// "name:type;..." as the peer's "columntypes" command gives it: grid column → (name, type).
std::map<int, std::pair<std::string, std::string>> ParseColumns(const std::string& text);
// "name=text|..." as the peer's "cells" command gives it.
std::map<std::string, std::string> ParseCells(const std::string& text);

struct Step {
    enum Kind { Edit, Insert, Paste, Delete, Move, Status } kind;
    std::vector<int> entries;
    int field = 0;
    std::string before = {}, after = {};
    std::vector<std::string> befores = {}; // a status change: each entry's 状态 before
    // An insert undone: the live entries around its blank then, and what the
    // blank held (a redo puts it back between them).
    int previous = -1, next = -1;
    Row removed = {};
    // A delete: each entry's live neighbours when it was deleted (-1: none).
    std::vector<std::pair<int, int>> neighbours = {};
};

// 状态 as deleted (+200) or not, whichever it was.
void MarkDeleted(Row& row, bool deleted);
// What an undo (or a redo) of the step gives the book (an insert's and a
// move's are judged by the order of the entries instead).
void ReplayStep(ExpectedBook& book, const Step& step, bool undo);
