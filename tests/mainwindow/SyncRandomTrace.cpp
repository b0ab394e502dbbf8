/*
 * Keeps two accounts of the entry table "1" that can be set against each other: what the database
 * holds and logs, and what ExpectedBook says it should hold. InstallAudit puts triggers on the
 * table, AuditSince reads the changes they logged, and EntryTable reads the rows themselves. Those
 * rows, like the page text taken apart by ParsePage, become Row values with trimmed texts and
 * money as text, so fields compare as plain strings. AddedColumns is shared by the triggers and
 * the readers and has to describe the table at the moment either is used. ReplayStep carries an
 * undo or redo over to the expected rows, finding them by entry number and not by row ID.
 */
#include "SyncRandomTrace.h"

#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

namespace {

constexpr int DaoText = 10;
// AddedFields reports every column of "1" that is not in this list as an added one, so a new
// built-in column has to be entered here too.
const char* const FixedFields[] = {"ID", "状态", "日期", "摘要", "客户", "物品", "收入", "支出", "差额", "操作员", "修改时间"};

// The JSON key comes from the column's number, not its name, so a record logged before a rename is
// still read into the same column afterwards.
std::string Key(int column) { return "x" + std::to_string(column); }

// The traced fields of a row as one JSON object; `prefix` is "old.", "new." or "".
std::string RowJson(const AddedColumns& columns, const std::string& prefix)
{
    // The same expression serves the triggers and EntryTable, so a logged row and a row read from
    // the table have the same form. Column names are written into the SQL as they stand at this
    // moment.
    std::string sql = "json_object('s', " + prefix + "状态, 'm', " + prefix + "摘要, 'i', " + prefix + "收入, 'o', " +
                      prefix + "支出, 'c', " + prefix + "客户";
    for (const int column : columns.Alive())
        sql += ", '" + Key(column) + "', " + prefix + "\"" + columns[column].name + "\"";
    return sql + ")";
}

std::int64_t Raw(const QJsonValue& value) { return std::llround(value.toDouble()); }

// Turns the JSON of RowJson into a Row. An empty string gives a default Row, which is what the
// missing side of an insert or delete record becomes. Only columns alive now are read; a value
// logged for a column since dropped is passed over.
Row ParseRow(const std::string& json, const AddedColumns& columns)
{
    Row row;
    if (json.empty())
        return row;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    row.status = static_cast<int>(Raw(object["s"]));
    row.summary = SummaryText(object["m"].toString().toStdString());
    row.income = MoneyText(Raw(object["i"]));
    row.spending = MoneyText(Raw(object["o"]));
    row.customer = static_cast<int>(Raw(object["c"]));
    for (const int column : columns.Alive()) {
        const QJsonValue value = object[QString::fromStdString(Key(column))];
        // A number read where the column is a text one shows what the book holds.
        std::string text = value.isString() ? SummaryText(value.toString().toStdString())
                           : value.isDouble() ? MoneyText(Raw(value))
                                              : std::string();
        // Zero in a number column counts as no value, as in ColumnValue. In a text column a
        // numeric zero is kept, since there it shows what is really stored.
        if (columns[column].number && value.isDouble() && Raw(value) == 0)
            text.clear();
        // Blank values get no key in extras, so an absent value and an empty one compare equal.
        // SetField keeps the same rule.
        if (!text.empty())
            row.extras[column] = text;
    }
    return row;
}

std::string Text(SqlStatement& statement, int index) { return statement.Column(index, DaoText).ToText(); }

} // namespace

// Trims spaces only, not tabs or line breaks. A text of nothing but spaces becomes empty: the
// first erase removes it all, and the second then starts at npos + 1, which is 0.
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
    std::string text = "{" + std::to_string(row.status) + " " + Quoted(row.summary) + " " + row.income + " " +
                       row.spending;
    if (row.customer != 0)
        text += " 客户" + std::to_string(row.customer);
    for (const auto& [column, value] : row.extras)
        text += " x" + std::to_string(column) + "=" + Quoted(value);
    return text + "}";
}

// Fields 0 to 3 are the fixed ones in the order of `names`, the same numbering as in FieldText and
// SetField. From ExtraField on, the rest is the number of an added column: ExtraField + 2 is
// column 2.
std::string FieldName(int field)
{
    static const char* const names[] = {"状态", "摘要", "收入", "支出"};
    return field >= ExtraField ? "added column " + std::to_string(field - ExtraField) : names[field];
}

std::string FieldText(const Row& row, int field)
{
    switch (field) {
    case 0: return std::to_string(row.status);
    case 1: return row.summary;
    case 2: return row.income;
    case 3: return row.spending;
    default: {
        const auto it = row.extras.find(field - ExtraField);
        return it == row.extras.end() ? std::string() : it->second;
    }
    }
}

// Counterpart of FieldText. For field 0 the value must be a number, as std::stoi throws otherwise.
void SetField(Row& row, int field, const std::string& value)
{
    switch (field) {
    case 0: row.status = std::stoi(value); break;
    case 1: row.summary = value; break;
    case 2: row.income = value; break;
    case 3: row.spending = value; break;
    default:
        if (value.empty())
            row.extras.erase(field - ExtraField);
        else
            row.extras[field - ExtraField] = value;
        break;
    }
}

// A column's number is its place in the list and stays its own after a rename or once it is no
// longer alive. If the name was used before, it now leads to the new column.
int AddedColumns::Add(const std::string& name, bool number)
{
    list_.push_back({name, number, true});
    everNamed_[name] = Count() - 1;
    return Count() - 1;
}

// The old name still leads to the column. With column 0 renamed from A to B, both A and B give 0;
// if a new column 1 is then added as A, A gives 1 and B still gives 0.
void AddedColumns::Rename(int column, const std::string& name)
{
    (*this)[column].name = name;
    everNamed_[name] = column;
}

// Finds a column by its present name or an earlier one, or gives -1 if the name was never used.
// The column found may no longer be alive, so a caller that needs a living one has to check.
int AddedColumns::Named(const std::string& name) const
{
    const auto it = everNamed_.find(name);
    return it == everNamed_.end() ? -1 : it->second;
}

std::vector<int> AddedColumns::Alive() const
{
    std::vector<int> alive;
    for (int column = 0; column < Count(); ++column)
        if ((*this)[column].alive)
            alive.push_back(column);
    return alive;
}

// The form in which a typed text should come back from ParseRow: trimmed for a text column, and
// for a number column in the wording of Currency, with blank and zero both empty. A text that does
// not parse gives a marked message instead of a value, so it shows up in a comparison.
std::string ColumnValue(const std::string& text, bool number)
{
    if (!number)
        return SummaryText(text);
    if (SummaryText(text).empty())
        return {};
    const std::optional<Currency> value = Currency::parse(SummaryText(text));
    if (!value)
        return "(not a number: " + text + ")";
    return *value == Currency() ? std::string() : value->toText();
}

// Removes the triggers only. The entry_audit table and its records stay, so they can still be
// read.
void DropAudit(BookDatabase& db)
{
    for (const char* trigger : {"entry_audit_insert", "entry_audit_update", "entry_audit_delete"})
        db.RunSql(std::string("DROP TRIGGER IF EXISTS ") + trigger);
}

// Has to run again whenever the added columns change, because the triggers carry the column list
// and names of the moment they were made. The old triggers go first, as CREATE TRIGGER fails on a
// name in use. The table is kept, so seq goes on rising and a reader's position stays valid.
void InstallAudit(BookDatabase& db, const AddedColumns& columns)
{
    DropAudit(db);
    db.RunSql("CREATE TABLE IF NOT EXISTS entry_audit (seq INTEGER PRIMARY KEY AUTOINCREMENT, row_id INTEGER, "
              "kind TEXT, old_row TEXT, new_row TEXT)");
    const std::string before = RowJson(columns, "old."), after = RowJson(columns, "new.");
    db.RunSql("CREATE TRIGGER entry_audit_insert AFTER INSERT ON \"1\" BEGIN "
              "INSERT INTO entry_audit (row_id, kind, new_row) VALUES (new.ID, 'insert', " + after + "); END");
    // An update that leaves the ID and the traced fields as they were logs nothing, for example
    // one that touches only 修改时间. IS NOT also compares NULLs properly. A changed ID is logged as
    // two records: moving row 5 to 6 gives a delete of 5, then an insert of 6 that carries the old
    // row as well.
    db.RunSql("CREATE TRIGGER entry_audit_update AFTER UPDATE ON \"1\" WHEN old.ID IS NOT new.ID OR " + before +
              " IS NOT " + after + " BEGIN "
              "INSERT INTO entry_audit (row_id, kind, old_row) SELECT old.ID, 'delete', " + before +
              " WHERE old.ID IS NOT new.ID; "
              "INSERT INTO entry_audit (row_id, kind, old_row, new_row) "
              "VALUES (new.ID, CASE WHEN old.ID IS NOT new.ID THEN 'insert' ELSE 'update' END, " + before + ", " +
              after + "); END");
    db.RunSql("CREATE TRIGGER entry_audit_delete AFTER DELETE ON \"1\" BEGIN "
              "INSERT INTO entry_audit (row_id, kind, old_row) VALUES (old.ID, 'delete', " + before + "); END");
}

// Gives the records after `seq` in the order they were logged and moves `seq` to the last one
// read, so the next call starts where this one ended. With nothing new `seq` is unchanged.
std::vector<AuditRecord> AuditSince(BookDatabase& db, const AddedColumns& columns, std::int64_t& seq)
{
    SqlStatement statement = db.Prepare("SELECT seq, row_id, kind, ifnull(old_row, ''), ifnull(new_row, '') "
                                        "FROM entry_audit WHERE seq > ? ORDER BY seq");
    statement.BindAll({FieldValue(seq)});
    std::vector<AuditRecord> records;
    while (statement.Step()) {
        seq = statement.ColumnInteger(0);
        records.push_back({static_cast<int>(statement.ColumnInteger(1)), Text(statement, 2),
                           ParseRow(Text(statement, 3), columns), ParseRow(Text(statement, 4), columns)});
    }
    statement.Reset();
    return records;
}

std::map<int, Row> EntryTable(BookDatabase& db, const AddedColumns& columns)
{
    SqlStatement statement = db.Prepare("SELECT ID, " + RowJson(columns, "") + " FROM \"1\" ORDER BY ID");
    std::map<int, Row> rows;
    while (statement.Step())
        rows[static_cast<int>(statement.ColumnInteger(0))] = ParseRow(Text(statement, 1), columns);
    statement.Reset();
    return rows;
}

// Maps each added column's name to whether it is a number column, which is the case only when its
// declared type is exactly CURRENCY.
std::map<std::string, bool> AddedFields(BookDatabase& db)
{
    SqlStatement statement = db.Prepare("SELECT name, type FROM pragma_table_info('1')");
    std::map<std::string, bool> fields;
    while (statement.Step()) {
        const std::string name = Text(statement, 0);
        if (std::find(std::begin(FixedFields), std::end(FixedFields), name) == std::end(FixedFields))
            fields[name] = Text(statement, 1) == "CURRENCY";
    }
    statement.Reset();
    return fields;
}

std::set<int> CustomersOfDaily(BookDatabase& db)
{
    SqlStatement statement = db.Prepare("SELECT ID FROM 客户 WHERE 类别ID = 1");
    std::set<int> customers;
    while (statement.Step())
        customers.insert(static_cast<int>(statement.ColumnInteger(0)));
    statement.Reset();
    return customers;
}

// Compares with 0, so an entry whose 客户 is NULL is not listed.
std::vector<int> EntriesWithoutCustomer(BookDatabase& db)
{
    SqlStatement statement = db.Prepare("SELECT ID FROM [1] WHERE 状态 < 200 AND [客户] = 0 ORDER BY ID");
    std::vector<int> ids;
    while (statement.Step())
        ids.push_back(static_cast<int>(statement.ColumnInteger(0)));
    statement.Reset();
    return ids;
}

// ---------------------------------------------------------------------------

int ExpectedBook::AddEntry(const std::string& label)
{
    labels_.push_back(label);
    return static_cast<int>(labels_.size()) - 1;
}

// The new entry takes over the row ID: whatever entry and expected row were recorded there are
// replaced.
int ExpectedBook::NewEntry(const std::string& label, int rowId, const Row& row)
{
    const int entry = AddEntry(label);
    holder[rowId] = entry;
    rows[rowId] = row;
    Name(entry, row.summary);
    return entry;
}

// Records that the entry has carried this summary. Earlier names stay on record, and a blank
// summary names nothing.
void ExpectedBook::Name(int entry, const std::string& summary)
{
    if (!summary.empty())
        named_.insert({summary, entry});
}

std::set<int> ExpectedBook::NamedEntries(const std::string& summary) const
{
    const auto [first, last] = named_.equal_range(summary);
    std::set<int> entries;
    for (auto it = first; it != last; ++it)
        entries.insert(it->second);
    return entries;
}

// Gives -1 both when no entry had this summary and when several did, since neither case identifies
// one.
int ExpectedBook::Named(const std::string& summary) const
{
    const std::set<int> entries = NamedEntries(summary);
    return entries.size() == 1 ? *entries.begin() : -1;
}

std::string ExpectedBook::RowLabel(int rowId) const
{
    const auto it = holder.find(rowId);
    return it == holder.end() || it->second < 0 ? "no entry" : Label(it->second);
}

// Gives 0 when no row holds the entry, for example after Remove. ReplayStep takes that as a sign
// to skip the entry.
int ExpectedBook::RowOf(int entry) const
{
    for (const auto& [id, held] : holder)
        if (held == entry)
            return id;
    return 0;
}

// Judges by the summary first: if just one entry ever had it, that entry is the answer even when
// the row is recorded as held by another. If several had it, the recorded holder decides, provided
// it is one of them. If none had it, as with a blank summary, the holder counts only while the
// expected summary equals the shown one. Otherwise the result is -1.
int ExpectedBook::Paired(int rowId, const Row& shown) const
{
    const std::set<int> candidates = NamedEntries(shown.summary);
    const auto held = holder.find(rowId);
    if (candidates.size() == 1)
        return *candidates.begin();
    const auto row = rows.find(rowId);
    if (held != holder.end() && (candidates.count(held->second) ||
                                 (candidates.empty() && row != rows.end() && row->second.summary == shown.summary)))
        return held->second;
    return -1;
}

// Compares the four fixed fields only. Customer and added columns are left out, as ParsePage does
// not fill them.
bool ExpectedBook::ShowsAsHeld(int rowId, const Row& shown) const
{
    const auto row = rows.find(rowId);
    if (row == rows.end())
        return false;
    for (int field = 0; field < 4; ++field)
        if (FieldText(row->second, field) != FieldText(shown, field))
            return false;
    return true;
}

// A row that looks just as expected belongs to its recorded holder. This has to come before
// Paired, which would let a summary known for only one other entry outweigh the holder.
int ExpectedBook::ShownEntry(int rowId, const Row& shown) const
{
    const auto held = holder.find(rowId);
    if (held != holder.end() && ShowsAsHeld(rowId, shown))
        return held->second;
    return Paired(rowId, shown);
}

// Takes the row and its holder away together, so RowOf does not lead to a row that is gone. The
// entry keeps its label and names.
void ExpectedBook::Remove(int rowId)
{
    rows.erase(rowId);
    holder.erase(rowId);
}

// Leaves out rows marked deleted. A live row without a recorded holder is kept, with -1 as its
// entry, so it still counts in the order.
std::vector<std::pair<int, Row>> ExpectedBook::LiveOrder() const
{
    std::vector<std::pair<int, Row>> order;
    for (const auto& [id, row] : rows)
        if (row.status < DeletedStatus) {
            const auto held = holder.find(id);
            order.push_back({held == holder.end() ? -1 : held->second, row});
        }
    return order;
}

// ---------------------------------------------------------------------------

namespace {

// Empty parts in the middle are kept, but one after the last separator is lost: "a||" gives "a"
// and "". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

} // namespace

std::vector<ShownRow> ParsePage(const std::string& text)
{
    std::vector<ShownRow> page;
    for (const std::string& line : Split(text, ';')) {
        std::vector<std::string> parts = Split(line, '|');
        // Split drops an empty last cell, so "5|1|x|3|" comes back as four parts. Filling up to
        // five makes the reads below valid for short lines too.
        parts.resize(5);
        ShownRow shown;
        shown.id = std::atoi(parts[0].c_str());
        shown.row.status = std::atoi(parts[1].c_str());
        shown.row.summary = SummaryText(parts[2]);
        // Blank money cells are given as "0", because rows are compared by their text.
        shown.row.income = parts[3].empty() ? "0" : parts[3];
        shown.row.spending = parts[4].empty() ? "0" : parts[4];
        page.push_back(shown);
    }
    return page;
}

// Numbers the columns from 1 in the order they are listed. The last colon divides a part, so a
// name may contain colons itself: "a:b:2" gives "a:b" and "2". Without a colon the whole part is
// the name and the second text is empty.
std::map<int, std::pair<std::string, std::string>> ParseColumns(const std::string& text)
{
    std::map<int, std::pair<std::string, std::string>> columns;
    int index = 0;
    for (const std::string& part : Split(text, ';')) {
        const std::size_t colon = part.rfind(':');
        columns[++index] = {part.substr(0, colon), colon == std::string::npos ? "" : part.substr(colon + 1)};
    }
    return columns;
}

std::map<std::string, std::string> ParseCells(const std::string& text)
{
    std::map<std::string, std::string> cells;
    for (const std::string& part : Split(text, '|')) {
        // The first equals sign divides name and value, so a value may contain more of them. A
        // part without one is left out.
        const std::size_t equals = part.find('=');
        if (equals != std::string::npos)
            cells[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return cells;
}

// Deletion is an offset on the status, so the status from before comes back when the mark is taken
// off: 3 becomes DeletedStatus + 3 and then 3 again. The checks make a repeated call harmless,
// where a second addition would lose the old status.
void MarkDeleted(Row& row, bool deleted)
{
    if (deleted && row.status < DeletedStatus)
        row.status += DeletedStatus;
    else if (!deleted && row.status >= DeletedStatus)
        row.status -= DeletedStatus;
}

// Applies one step to the expected rows, backwards if `undo` is set and forwards for a redo.
// Entries that no row holds are skipped.
void ReplayStep(ExpectedBook& book, const Step& step, bool undo)
{
    // Rows are looked up at the time of the replay, since an entry may be held by another row ID
    // than when the step was made.
    const auto at = [&book](int entry) { return book.RowOf(entry); };
    switch (step.kind) {
    case Step::Edit:
        // Only while the field holds what the step left there.
        if (const int row = at(step.entries.front());
            row != 0 && FieldText(book.rows[row], step.field) == (undo ? step.after : step.before))
            SetField(book.rows[row], step.field, undo ? step.before : step.after);
        break;
    case Step::Status:
        // All entries of the step got the same new status but may have had different ones before,
        // so `befores` needs one value per entry, in the same order. Each entry is checked by
        // itself: one changed since is left alone while the others are replayed.
        for (std::size_t k = 0; k < step.entries.size(); ++k)
            if (const int row = at(step.entries[k]);
                row != 0 && std::to_string(book.rows[row].status) == (undo ? step.after : step.befores[k]))
                SetField(book.rows[row], 0, undo ? step.befores[k] : step.after);
        break;
    case Step::Insert: // judged by the order of the entries (see the run)
    case Step::Move:
        break;
    case Step::Paste:
        // Undoing a paste marks its entries deleted instead of removing them, so a redo only has
        // to take the mark off. Delete below is the same the other way round.
        for (const int entry : step.entries)
            if (const int row = at(entry); row != 0)
                MarkDeleted(book.rows[row], undo);
        break;
    case Step::Delete:
        for (const int entry : step.entries)
            if (const int row = at(entry); row != 0)
                MarkDeleted(book.rows[row], !undo);
        break;
    }
}
