#pragma once
// One prepared statement of the engine's own SQL on a book connection, with
// values bound as parameters (never spliced into the text). Statements come
// from the connection's cache and return to it when they go out of scope.
#include "core/storage/FieldValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;
class BookDatabase;

using SqlParams = std::vector<FieldValue>;

class SqlStatement {
public:
    SqlStatement(BookDatabase& owner, sqlite3_stmt* stmt, std::string sql, std::uint64_t generation);
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    ~SqlStatement();

    // Binds one value at a 1-based position: money as its 1/10000 count, a
    // date-time as its stored text, a flag as -1/0.
    void Bind(int position, const FieldValue& value);
    // Binds as Bind, but a text value is not copied: the value must stay
    // unchanged until the statement has run and is bound anew or returned.
    // For rows written in bulk, whose values outlive their statement's step.
    // The stored text of a date-time held packed is written into the
    // statement's own memory for that position, which lasts as long as the
    // statement.
    void BindKept(int position, const FieldValue& value);
    // Binds every parameter; the count must match the statement's.
    void BindAll(const SqlParams& params);

    // Steps once: true when a row is ready. Throws BookError.
    bool Step();
    // Steps to the end, ignoring rows.
    void Run();
    // Makes the statement ready to run again (bindings stay).
    void Reset();

    int ColumnCount() const;
    // A column of the current row, read as a field of that DAO type (0: by
    // what is stored).
    FieldValue Column(int index, int daoType) const;
    std::int64_t ColumnInteger(int index) const;
    // A column of the current row read as text where the statement holds it:
    // valid until the statement steps or is reset.
    std::string_view ColumnText(int index) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    void BindValue(int position, const FieldValue& value, bool copyText);

    BookDatabase* owner_;
    sqlite3_stmt* stmt_;
    std::string sql_;
    std::uint64_t generation_;
    // The stored texts of date-times bound kept, by position (see BindKept).
    struct DateTimeText {
        char text[19];
    };
    std::vector<DateTimeText> keptDateTimes_;
};
