#pragma once
// A recordset over a query on a book, as the program uses one: the rows are
// read when it opens (no lock is held on the book afterwards, so other
// computers can write meanwhile), then walked with MoveFirst/Last/Next/
// Previous, EOF and BOF; fields are found by name ignoring letter case; a
// Null field reads as a Null FieldValue (empty text).
//
// A recordset over one table ("select * from 7 where ID=?") is updatable:
// AddNew/Edit, SetField, Update and Delete write the book at once (inside the
// caller's Transaction when there is one). Differences from the old engine:
// RecordCount is exact from the start, and after Update of a new row the
// current row is the new row, so its counter ID is read right there — a new
// row's ID exists only once its insert succeeded.
#include "core/storage/FieldValue.h"
#include "core/storage/JetTypes.h"
#include "core/storage/SqlStatement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BookDatabase;

class Recordset {
public:
    enum class EditMode { None, Editing, Adding };

    Recordset() = default; // closed
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&& other) noexcept;
    ~Recordset();

    // Opens over a query in the engine's SQL (BookDatabase::OpenRecordset
    // takes Jet SQL).
    static Recordset Open(BookDatabase& db, const std::string& engineSql, const SqlParams& params);

    bool IsOpen() const { return open_; }
    bool Updatable() const { return !table_.empty(); }

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long RecordCount() const;
    long AbsolutePosition() const; // 0-based; -1 without a current row

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    const std::string& FieldName(int index) const;
    int FieldType(int index) const; // DAO type number; 0 for a computed column
    int FieldIndex(std::string_view name) const; // -1 when there is none

    // The current row's field (the edit buffer while editing or adding).
    // Throws BookError: no current record, no such field.
    const FieldValue& Field(std::string_view name) const;
    const FieldValue& Field(int index) const;
    const FieldValue& operator[](std::string_view name) const { return Field(name); }
    std::string Text(std::string_view name) const { return Field(name).ToText(); }

    void AddNew();
    void Edit();
    // Sets a field of the edit buffer, converted to the field's type
    // (JetConvert.h); a counter cannot be set.
    void SetField(std::string_view name, const FieldValue& value);
    void SetField(int index, const FieldValue& value);
    void Update();
    void CancelUpdate();
    void Delete();
    void Close();

    EditMode editMode() const { return mode_; }
    // The row ID of the row last added or edited through Update.
    std::int64_t LastModifiedRowId() const { return lastModified_; }

private:
    struct Column {
        std::string name;   // as the query names it
        std::string origin; // the table's field it comes from
        JetType type;
        bool known = false; // type read from the table's definition
    };

    // `retried`: the kept statements were already given up once for a
    // table another program changed.
    static Recordset Open(BookDatabase& db, const std::string& engineSql, const SqlParams& params, bool retried);
    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireUpdatable() const;
    void LeaveEdit() { mode_ = EditMode::None; }
    FieldValue* ReadRow(std::int64_t rowId);
    std::size_t RowCount() const { return rows_.size(); }
    // Room for one row's fields, taken from the current block of rows; the
    // caller constructs each field there with PlaceField, in order.
    FieldValue* NewRow();
    void PlaceField(FieldValue* slot, FieldValue&& value);
    void DestroyBlocks() noexcept;

    BookDatabase* db_ = nullptr;
    std::uint64_t generation_ = 0; // of the connection the rows came from
    bool open_ = false;
    std::string table_; // empty: read-only
    std::vector<Column> columns_;
    std::vector<std::int64_t> rowIds_;
    // Rows live in blocks of many rows, so arriving rows are neither copied nor
    // allocated one by one; rows_ points at each live row in order.
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        std::size_t constructed = 0; // fields built so far, from the start
        FieldValue* at(std::size_t i) const { return reinterpret_cast<FieldValue*>(memory.get()) + i; }
    };
    std::vector<Block> blocks_;
    std::size_t blockCapacity_ = 0; // fields per block
    std::vector<FieldValue*> rows_;
    long position_ = 0;
    bool currentDeleted_ = false;
    EditMode mode_ = EditMode::None;
    std::vector<FieldValue> buffer_;
    std::vector<bool> changed_;
    std::int64_t lastModified_ = 0;
};
