/*
 * Reads a query's whole result into memory and lets the caller walk it and, when all columns come
 * from one table of the main database, change it. Open decides whether rows can be changed by
 * fetching each row's rowid next to its fields; a non-empty table_ records that this worked.
 * rowIds_ and rows_ run in parallel, and position_ indexes both. AddNew or Edit fills buffer_,
 * SetField marks changes there, and Update writes the marked fields and reads the row back. Moving
 * to another row drops an edit that was not written.
 */
#include "core/storage/Recordset.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/JetConvert.h"
#include "core/storage/TableDef.h"

#include <sqlite3.h>

#include <cctype>
#include <new>
#include <optional>

namespace {

// "select ..." with the table's row ID put in front of the chosen columns;
// empty when the query does not start that way.
std::string WithRowId(const std::string& sql, const std::string& table)
{
    // "select * from T" becomes "select T.rowid, * from T": the row ID is always column 0 and the
    // query's own columns shift by one.
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    // The length test guarantees that a character follows "select" before it is examined.
    if (sql.size() < i + 7 || !SameName(sql.substr(i, 6), "select") || !std::isspace(static_cast<unsigned char>(sql[i + 6])))
        return {};
    std::size_t next = i + 6;
    while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next])))
        ++next;
    // With DISTINCT, an added row ID would make every row different and change the result; ALL has
    // to stand directly after SELECT. Such queries stay read-only. The test on the following
    // character keeps a column such as "allowance" from being taken for ALL.
    for (const char* word : {"distinct", "all"}) {
        const std::size_t n = std::char_traits<char>::length(word);
        if (sql.size() > next + n && SameName(sql.substr(next, n), word)
            && !std::isalnum(static_cast<unsigned char>(sql[next + n])))
            return {};
    }
    return sql.substr(0, i + 6) + " " + QuoteSqlName(table) + ".rowid," + sql.substr(i + 6);
}

const char* OrEmpty(const char* p) { return p ? p : ""; }


} // namespace

Recordset Recordset::Open(BookDatabase& db, const std::string& engineSql, const SqlParams& params)
{
    return Open(db, engineSql, params, false);
}

Recordset Recordset::Open(BookDatabase& db, const std::string& engineSql, const SqlParams& params, bool retried)
{
    // The work goes in stages: a probe statement describes the columns, a reader is prepared with
    // the row ID if possible, and the reader's rows are copied into blocks. open_ is set only once
    // all rows are in.
    Recordset rs;
    rs.db_ = &db;
    rs.generation_ = db.generation();
    sqlite3* handle = db.handle();

    std::string table;
    bool oneTable = true;
    std::vector<std::string> declaredTypes; // as the probe found them
    {
        // The probe is prepared but never run. Its own scope hands it back to the database before
        // the reader is prepared.
        SqlStatement probe = db.Prepare(engineSql);
        if (!sqlite3_stmt_readonly(probe.handle()) || probe.ColumnCount() == 0)
            ThrowBookError(JetError::InvalidOperation); // a recordset opens over a query only
        const int n = probe.ColumnCount();
        for (int i = 0; i < n; ++i) {
            Column column;
            column.name = OrEmpty(sqlite3_column_name(probe.handle(), i));
            column.origin = OrEmpty(sqlite3_column_origin_name(probe.handle(), i));
            const char* declared = sqlite3_column_decltype(probe.handle(), i);
            declaredTypes.emplace_back(OrEmpty(declared));
            // The engine declares no type for a computed column such as a sum. Its dao stays 0,
            // which makes SqlStatement::Column go by how the value is stored.
            column.type = declared ? JetTypeOfDeclared(declared, false) : JetType{};
            column.known = declared != nullptr;
            const char* origin = sqlite3_column_table_name(probe.handle(), i);
            const char* database = sqlite3_column_database_name(probe.handle(), i);
            // One computed column, one column from another database or one from a second table is
            // enough to make the recordset read-only; oneTable never turns true again.
            if (!origin || !database || std::string(database) != "main" || (!table.empty() && !SameName(table, origin)))
                oneTable = false;
            else
                table = origin;
            rs.columns_.push_back(std::move(column));
        }
    }
    if (rs.columns_.empty())
        oneTable = false;
    if (oneTable) {
        for (Column& column : rs.columns_) {
            const char* declared = nullptr;
            int primaryKey = 0, autoIncrement = 0;
            // The declared word cannot show whether INTEGER means a counter, so the key
            // information is asked for here. A counter found this way is later refused by
            // SetField.
            if (sqlite3_table_column_metadata(handle, "main", table.c_str(), column.origin.c_str(), &declared, nullptr,
                                              nullptr, &primaryKey, &autoIncrement) == SQLITE_OK)
                column.type = JetTypeOfDeclared(OrEmpty(declared), autoIncrement || (primaryKey && SameName(OrEmpty(declared), "INTEGER")));
        }
    }

    std::string readSql = oneTable ? WithRowId(engineSql, table) : std::string();
    int offset = 1;
    std::optional<SqlStatement> reader;
    if (!readSql.empty()) {
        try {
            reader.emplace(db.Prepare(readSql));
            // Exactly one extra column is expected. With any other count the offsets below would
            // be wrong, so the plain query is used instead.
            if (reader->ColumnCount() != static_cast<int>(rs.columns_.size()) + 1)
                reader.reset();
        } catch (const BookError&) {
            // The changed query may not compile though the given one does, for instance when the
            // table has an alias and its own name is unknown in the query. The recordset then
            // opens read-only; an error in the given query itself still surfaces from the Prepare
            // below.
            reader.reset();
        }
    }
    if (reader) {
        // table_ is set only together with row IDs, so every method that passes RequireUpdatable
        // can rely on rowIds_.
        rs.table_ = table;
    } else {
        reader.emplace(db.Prepare(engineSql));
        offset = 0;
    }
    reader->BindAll(params);
    const int n = static_cast<int>(rs.columns_.size());
    std::vector<int> types(n);
    for (int i = 0; i < n; ++i)
        types[i] = rs.columns_[i].type.dao;
    // Compares against the probe's declared words rather than the JetTypes, since the types may
    // have been refined since. The offset skips the row ID column.
    const auto sameColumns = [&rs, &declaredTypes, offset](const SqlStatement& statement) {
        if (statement.ColumnCount() != static_cast<int>(rs.columns_.size()) + offset)
            return false;
        for (std::size_t i = 0; i < rs.columns_.size(); ++i) {
            const int at = static_cast<int>(i) + offset;
            if (rs.columns_[i].name != OrEmpty(sqlite3_column_name(statement.handle(), at))
                || declaredTypes[i] != OrEmpty(sqlite3_column_decltype(statement.handle(), at)))
                return false;
        }
        return true;
    };
    // A statement learns of a table another program changed only when it
    // runs; the columns above came from one that had not run yet. Once the
    // reader has run, its columns are the table's own: when they differ (a
    // column renamed, retyped or added elsewhere), prepare everything anew.
    for (bool first = true;; first = false) {
        const bool more = reader->Step();
        // Checked after the first Step even if it found no row, so an empty table with changed
        // columns is noticed too.
        if (first && !retried && !sameColumns(*reader)) {
            reader.reset();
            db.ForgetPreparedStatements();
            // The restart passes retried as true, which switches the check off, so there is at
            // most one restart.
            return Open(db, engineSql, params, true);
        }
        if (!more)
            break;
        // A read-only recordset stores 0 as a placeholder, keeping rowIds_ as long as rows_.
        rs.rowIds_.push_back(offset ? reader->ColumnInteger(0) : 0);
        FieldValue* row = rs.NewRow();
        Block& block = rs.blocks_.back();
        for (int i = 0; i < n; ++i) {
            new (row + i) FieldValue(reader->Column(i + offset, types[i])); // built in place, no copy
            // Counted field by field, so that if reading a later field throws, the destructor
            // destroys exactly the fields that were built.
            ++block.constructed;
        }
        rs.rows_.push_back(row);
    }
    rs.open_ = true;
    return rs;
}

void Recordset::RequireOpen() const
{
    // The generation test refuses a recordset whose rows came from an earlier connection, even
    // though the same BookDatabase object is open again.
    if (!open_ || !db_ || !db_->IsOpen() || db_->generation() != generation_)
        ThrowBookError(JetError::ObjectInvalid);
}

void Recordset::RequireCurrent() const
{
    RequireOpen();
    // After Delete, position_ already indexes the following row, so this flag is what stops that
    // row from being read or changed by mistake.
    if (currentDeleted_)
        ThrowBookError(JetError::RecordDeleted);
    if (position_ < 0 || static_cast<std::size_t>(position_) >= RowCount())
        ThrowBookError(JetError::NoCurrentRecord);
}

void Recordset::RequireUpdatable() const
{
    RequireOpen();
    if (table_.empty())
        ThrowBookError(JetError::NotUpdatable);
}

// Positions run from -1 (before the first row) to RowCount() (after the last). An empty recordset
// is at both ends at once.
bool Recordset::Eof() const { return RowCount() == 0 || position_ >= static_cast<long>(RowCount()); }
bool Recordset::Bof() const { return RowCount() == 0 || position_ < 0; }

void Recordset::MoveFirst()
{
    RequireOpen();
    if (RowCount() == 0)
        ThrowBookError(JetError::NoCurrentRecord);
    LeaveEdit();
    currentDeleted_ = false;
    position_ = 0;
}

void Recordset::MoveLast()
{
    RequireOpen();
    if (RowCount() == 0)
        ThrowBookError(JetError::NoCurrentRecord);
    LeaveEdit();
    currentDeleted_ = false;
    position_ = static_cast<long>(RowCount()) - 1;
}

void Recordset::MoveNext()
{
    RequireOpen();
    LeaveEdit();
    if (currentDeleted_) {
        currentDeleted_ = false; // the following row has moved into the deleted one's place
        return;
    }
    // With three rows, moving on from position 2 gives 3, which is Eof; one more call throws. An
    // empty recordset throws at once.
    if (Eof())
        ThrowBookError(JetError::NoCurrentRecord);
    ++position_;
}

void Recordset::MovePrevious()
{
    RequireOpen();
    LeaveEdit();
    // No special step is needed after a deletion: the index holds the following row, so one less
    // is the row before the deleted one.
    currentDeleted_ = false;
    if (Bof())
        ThrowBookError(JetError::NoCurrentRecord);
    --position_;
}

long Recordset::RecordCount() const { return static_cast<long>(RowCount()); }

long Recordset::AbsolutePosition() const
{
    return (Eof() || Bof() || currentDeleted_) ? -1 : position_;
}

const std::string& Recordset::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        ThrowBookError(JetError::ItemNotFound, std::to_string(index));
    return columns_[index].name;
}

int Recordset::FieldType(int index) const
{
    if (index < 0 || index >= FieldCount())
        ThrowBookError(JetError::ItemNotFound, std::to_string(index));
    return columns_[index].type.dao;
}

int Recordset::FieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (SameName(columns_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

const FieldValue& Recordset::Field(std::string_view name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        ThrowBookError(JetError::ItemNotFound, std::string(name));
    return Field(index);
}

const FieldValue& Recordset::Field(int index) const
{
    if (index < 0 || index >= FieldCount())
        ThrowBookError(JetError::ItemNotFound, std::to_string(index));
    // While adding or editing, reads come from the buffer and need no current row, so a new row
    // can be filled in on an empty recordset.
    if (mode_ != EditMode::None)
        return buffer_[index];
    RequireCurrent();
    return rows_[static_cast<std::size_t>(position_)][index];
}

void Recordset::AddNew()
{
    RequireUpdatable();
    buffer_.assign(columns_.size(), FieldValue());
    // Fields left unmarked are omitted from the INSERT, so the table's own defaults apply to them.
    changed_.assign(columns_.size(), false);
    mode_ = EditMode::Adding;
}

void Recordset::Edit()
{
    RequireUpdatable();
    RequireCurrent();
    const FieldValue* row = rows_[static_cast<std::size_t>(position_)];
    // Works on a copy, so the stored row stays as it was if the edit is cancelled or dropped.
    buffer_.assign(row, row + columns_.size());
    changed_.assign(columns_.size(), false);
    mode_ = EditMode::Editing;
}

void Recordset::SetField(std::string_view name, const FieldValue& value)
{
    const int index = FieldIndex(name);
    if (index < 0)
        ThrowBookError(JetError::ItemNotFound, std::string(name));
    SetField(index, value);
}

void Recordset::SetField(int index, const FieldValue& value)
{
    RequireOpen();
    if (mode_ == EditMode::None)
        ThrowBookError(JetError::UpdateWithoutEdit);
    if (index < 0 || index >= FieldCount())
        ThrowBookError(JetError::ItemNotFound, std::to_string(index));
    const Column& column = columns_[index];
    if (column.type.counter)
        ThrowBookError(JetError::FieldNotUpdatable, column.name);
    // The conversion comes before the mark: if it throws, the buffer and the set of changed fields
    // are untouched.
    buffer_[index] = ConvertForField(value, column.type, column.name);
    changed_[index] = true;
}

Recordset& Recordset::operator=(Recordset&& other) noexcept
{
    if (this != &other) {
        // The fields already here must be destroyed before blocks_ is replaced, because the blocks
        // are raw bytes whose release runs no FieldValue destructor.
        DestroyBlocks();
        db_ = other.db_;
        generation_ = other.generation_;
        open_ = other.open_;
        table_ = std::move(other.table_);
        columns_ = std::move(other.columns_);
        rowIds_ = std::move(other.rowIds_);
        blocks_ = std::move(other.blocks_);
        blockCapacity_ = other.blockCapacity_;
        rows_ = std::move(other.rows_);
        position_ = other.position_;
        currentDeleted_ = other.currentDeleted_;
        mode_ = other.mode_;
        buffer_ = std::move(other.buffer_);
        changed_ = std::move(other.changed_);
        lastModified_ = other.lastModified_;
        // Leaves the source with no blocks or rows, so its destructor cannot destroy the same
        // fields again.
        other.blocks_.clear();
        other.rows_.clear();
    }
    return *this;
}

Recordset::~Recordset() { DestroyBlocks(); }

void Recordset::DestroyBlocks() noexcept
{
    // Fields were built with placement new, so each destructor is called by hand; constructed
    // marks where the built fields end.
    for (Block& block : blocks_)
        for (std::size_t i = 0; i < block.constructed; ++i)
            block.at(i)->~FieldValue();
    blocks_.clear();
}

FieldValue* Recordset::NewRow()
{
    constexpr std::size_t RowsPerBlock = 256;
    const std::size_t width = columns_.size();
    // A row never spans two blocks. With 5 columns a block holds 1280 fields, so the 257th row
    // starts a new one. Growing blocks_ moves only the owning pointers, so the row pointers in
    // rows_ stay valid.
    if (blocks_.empty() || blocks_.back().constructed + width > blockCapacity_) {
        blockCapacity_ = RowsPerBlock * width;
        blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(blockCapacity_ * sizeof(FieldValue)), 0});
    }
    return blocks_.back().at(blocks_.back().constructed);
}

void Recordset::PlaceField(FieldValue* slot, FieldValue&& value)
{
    new (slot) FieldValue(std::move(value));
    ++blocks_.back().constructed;
}

FieldValue* Recordset::ReadRow(std::int64_t rowId)
{
    std::string sql = "SELECT ";
    // The original field names are used, since a name the query gave with AS does not exist in the
    // table. The columns keep their order, so each value lands at its index.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        sql += (i ? "," : "") + QuoteSqlName(columns_[i].origin);
    sql += " FROM " + QuoteSqlName(table_) + " WHERE rowid=?";
    SqlStatement st = db_->Prepare(sql);
    st.BindAll({FieldValue(static_cast<long long>(rowId))});
    // No row means that it has gone from the table since its ID was noted.
    if (!st.Step())
        ThrowBookError(JetError::RecordDeleted);
    FieldValue* row = NewRow();
    for (std::size_t i = 0; i < columns_.size(); ++i)
        PlaceField(row + i, st.Column(static_cast<int>(i), columns_[i].type.dao));
    return row;
}

void Recordset::Update()
{
    RequireUpdatable();
    if (mode_ == EditMode::None)
        ThrowBookError(JetError::UpdateWithoutEdit);
    SqlParams params;
    std::string names;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!changed_[i])
            continue;
        // Builds "a=?,b=?" for an edit and "a,b" for a new row, with the names quoted. The values
        // are pushed in the same order, so marks and parameters match.
        names += (names.empty() ? "" : ",") + QuoteSqlName(columns_[i].origin)
            + (mode_ == EditMode::Editing ? "=?" : "");
        params.push_back(buffer_[i]);
    }
    const std::string table = QuoteSqlName(table_);
    if (mode_ == EditMode::Adding) {
        if (params.empty())
            db_->RunSql("INSERT INTO " + table + " DEFAULT VALUES");
        else
        {
            std::string marks = "?";
            for (std::size_t i = 1; i < params.size(); ++i)
                marks += ",?";
            db_->RunSql("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", params);
        }
        // The ID must be fetched before any other insert on the connection. Reading the row back
        // brings in its counter and the defaults the table filled in.
        const std::int64_t rowId = db_->LastInsertRowId();
        rows_.push_back(ReadRow(rowId));
        rowIds_.push_back(rowId);
        // The new row goes to the end of the list, whatever order the query asked for.
        position_ = static_cast<long>(RowCount()) - 1;
        currentDeleted_ = false;
        lastModified_ = rowId;
    } else {
        RequireCurrent();
        const std::int64_t rowId = rowIds_[position_];
        if (!params.empty()) {
            // The row ID is bound last because its mark follows all the field marks.
            params.push_back(FieldValue(static_cast<long long>(rowId)));
            if (db_->RunSql("UPDATE " + table + " SET " + names + " WHERE rowid=?", params) == 0)
                ThrowBookError(JetError::RecordDeleted);
        }
        // This also runs when no field was changed, so the row is refreshed, or found deleted,
        // either way. The replaced row's memory stays in its block until the blocks are destroyed.
        rows_[static_cast<std::size_t>(position_)] = ReadRow(rowId);
        lastModified_ = rowId;
    }
    // Reached only on success; an error above leaves the edit mode and the buffer as they were.
    LeaveEdit();
}

void Recordset::CancelUpdate()
{
    RequireOpen();
    if (mode_ == EditMode::None)
        ThrowBookError(JetError::UpdateWithoutEdit);
    LeaveEdit();
}

void Recordset::Delete()
{
    RequireUpdatable();
    RequireCurrent();
    LeaveEdit();
    // The table is changed first, so if the statement throws, the rows in memory remain complete.
    db_->RunSql("DELETE FROM " + QuoteSqlName(table_) + " WHERE rowid=?",
                {FieldValue(static_cast<long long>(rowIds_[position_]))});
    rows_.erase(rows_.begin() + position_);
    rowIds_.erase(rowIds_.begin() + position_);
    // position_ stays put: deleting B from A, B, C at position 1 leaves C at 1. The next MoveNext
    // then lands on C, and MovePrevious would land on A.
    currentDeleted_ = true;
}

void Recordset::Close()
{
    open_ = false;
    mode_ = EditMode::None;
    // The row pointers are dropped before the blocks they point into. columns_ stays, so field
    // names and types can still be asked for.
    rows_.clear();
    DestroyBlocks();
    rowIds_.clear();
    buffer_.clear();
}
