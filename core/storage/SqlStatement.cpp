/*
 * Wraps one prepared statement that belongs to a BookDatabase: values are bound, Step runs it row
 * by row, and columns are read as FieldValues. Column values may be read only after Step has
 * returned true and before the next Step or Reset. The owner takes part at both ends: Step lets it
 * prepare the first change outside a transaction, and the destructor hands the statement back to
 * it. The owner must therefore outlive the statement.
 */
#include "core/storage/SqlStatement.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/JetTypes.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(BookDatabase& owner, sqlite3_stmt* stmt, std::string sql, std::uint64_t generation)
    : owner_(&owner), stmt_(stmt), sql_(std::move(sql)), generation_(generation)
{
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : owner_(other.owner_), stmt_(other.stmt_), sql_(std::move(other.sql_)), generation_(other.generation_),
      keptDateTimes_(std::move(other.keptDateTimes_))
{
    // The emptied source returns nothing when destroyed, so the statement is handed back once. The
    // kept date-time texts move along because bindings may point into them.
    other.stmt_ = nullptr;
}

SqlStatement::~SqlStatement()
{
    if (stmt_)
        owner_->ReturnStatement(std::move(sql_), stmt_, generation_);
}

void SqlStatement::Bind(int position, const FieldValue& value) { BindValue(position, value, true); }

// A text bound this way is not copied: the caller's value must stay alive and unchanged until the
// position is bound again or the statement is no longer used.
void SqlStatement::BindKept(int position, const FieldValue& value) { BindValue(position, value, false); }

void SqlStatement::BindValue(int position, const FieldValue& value, bool copyText)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case FieldValue::Kind::Null: rc = sqlite3_bind_null(stmt_, position); break;
    case FieldValue::Kind::Integer:
    case FieldValue::Kind::Boolean: rc = sqlite3_bind_int64(stmt_, position, value.ToInteger()); break;
    // Money is bound as its raw integer, which Column turns back with Currency::fromRaw for a
    // Currency column; the two must stay in step.
    case FieldValue::Kind::Money: rc = sqlite3_bind_int64(stmt_, position, value.ToCurrency().raw()); break;
    case FieldValue::Kind::Double: rc = sqlite3_bind_double(stmt_, position, value.ToDouble()); break;
    case FieldValue::Kind::Text:
    case FieldValue::Kind::DateTime: {
        char buffer[19];
        // A date-time kept is written where the statement keeps it for this
        // position (replacing the text its binding before pointed to). That
        // memory is made once for every position, so it never moves.
        if (!copyText && value.kind() == FieldValue::Kind::DateTime && keptDateTimes_.empty())
            keptDateTimes_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_)));
        // Positions count from 1. One outside the statement's range uses the local buffer instead
        // of indexing past the kept texts, and the engine's bind call then reports the error.
        const bool keptDateTime = !copyText && value.kind() == FieldValue::Kind::DateTime && position > 0 &&
                                  static_cast<std::size_t>(position) <= keptDateTimes_.size();
        char(&out)[19] = keptDateTime ? keptDateTimes_[static_cast<std::size_t>(position) - 1].text : buffer;
        const std::string_view text = value.kind() == FieldValue::Kind::Text ? value.TextView() : value.StoredTextView(out);
        // An empty text is bound as text, never as Null. A date-time's text
        // in the buffer here lives only here, so it is copied.
        const bool copy = copyText || (value.kind() != FieldValue::Kind::Text && !keptDateTime);
        // The engine would bind a null pointer as Null, hence the "" for a text without data.
        rc = sqlite3_bind_text(stmt_, position, text.data() ? text.data() : "", static_cast<int>(text.size()),
                               copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        ThrowSqliteError(rc, sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

void SqlStatement::BindAll(const SqlParams& params)
{
    // The count must match exactly; the error carries the number the statement needs.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
        ThrowBookError(JetError::TooFewParameters, std::to_string(sqlite3_bind_parameter_count(stmt_)));
    for (std::size_t i = 0; i < params.size(); ++i)
        Bind(static_cast<int>(i) + 1, params[i]);
}

bool SqlStatement::Step()
{
    // Outside a transaction, the first change of the book on the connection
    // runs inside one its new state mark begins (BookDatabase::BeforeStep),
    // which ends with it.
    sqlite3* db = sqlite3_db_handle(stmt_);
    const bool alone = sqlite3_get_autocommit(db) != 0;
    owner_->BeforeStep(stmt_);
    // True only if BeforeStep opened a transaction just now; one the caller had begun is left for
    // the caller to end.
    const bool withMark = alone && !sqlite3_get_autocommit(db);
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        if (withMark) {
            // The statement is reset so that it is no longer active when COMMIT runs. COMMIT
            // passes through Step as well, but finds a transaction open, so it does not try to
            // commit again.
            sqlite3_reset(stmt_);
            try {
                owner_->RunSql("COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
        return false;
    }
    // The message is copied first because the reset and the rollback can replace the connection's
    // error text.
    const std::string message = sqlite3_errmsg(db);
    sqlite3_reset(stmt_);
    // The engine itself rolls back on some errors; the test avoids a second ROLLBACK with no
    // transaction open.
    if (withMark && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    ThrowSqliteError(rc, message);
}

void SqlStatement::Run()
{
    while (Step()) {
    }
}

// Bindings survive a reset, so memory given to BindKept is still in use afterwards.
void SqlStatement::Reset() { sqlite3_reset(stmt_); }

int SqlStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

std::int64_t SqlStatement::ColumnInteger(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string_view SqlStatement::ColumnText(int index) const
{
    // The text is fetched before its length, since fetching may convert the value and change its
    // byte count. The view lasts only until the statement moves on; Null gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : std::string_view();
}

FieldValue SqlStatement::Column(int index, int daoType) const
{
    const int stored = sqlite3_column_type(stmt_, index);
    if (stored == SQLITE_NULL)
        return {};
    const auto text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
    };
    // The field's type decides first, and the stored form settles the rest. A Currency field
    // stored as an integer is read as raw money, but one stored as a floating number leaves the
    // switch and becomes a plain Double.
    switch (daoType) {
    case DaoType::Currency:
        if (stored == SQLITE_INTEGER)
            return FieldValue(Currency::fromRaw(sqlite3_column_int64(stmt_, index)));
        break;
    case DaoType::Date:
        if (stored == SQLITE_TEXT)
            return FieldValue::StoredDateTime(std::string_view(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))));
        break;
    case DaoType::Boolean:
        // Any number other than 0 reads as True.
        return FieldValue(sqlite3_column_int64(stmt_, index) != 0);
    case DaoType::Text:
    case DaoType::Memo:
        return FieldValue(text());
    case DaoType::Binary:
    case DaoType::LongBinary: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        // The engine returns a null pointer for a blob of no bytes, which becomes an empty text
        // here, not Null.
        return FieldValue(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))));
    }
    default:
        break;
    }
    // Reached for numeric and computed columns, and for money or dates stored in another form.
    switch (stored) {
    case SQLITE_INTEGER: return FieldValue(static_cast<long long>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return FieldValue(sqlite3_column_double(stmt_, index));
    default: return FieldValue(text());
    }
}
