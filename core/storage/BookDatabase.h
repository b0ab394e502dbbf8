#pragma once
// The connection to one book file. A book is an SQLite database (page size
// 4096, rollback journal, never WAL) whose header stays disguised on disk
// (DisguiseVfs.h). It is opened shared: other computers may have it open at
// the same time; their locks are waited for up to the busy timeout, then the
// operation fails with BookError (locked) — it never hangs.
//
// Statements are Jet SQL as the program writes them (JetSql.h); values are
// bound as parameters ("?"), names quoted with JetName. Every failure raises
// BookError with the old engine's error number and description.
//
// A book records a check value of its database password; opening it with
// another password fails as a wrong password did (no page encryption: the
// password is a fixed word and would protect nothing).
#include "core/storage/FieldValue.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/TableDef.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

// Told of the outermost transaction's end: BeforeCommit runs inside it just
// before it commits (a throw fails the commit, and the transaction then rolls
// back), Ended once it has committed or rolled back.
class TransactionListener {
public:
    virtual ~TransactionListener() = default;
    virtual void BeforeCommit() = 0;
    virtual void Ended(bool committed) noexcept = 0;
};

class BookDatabase {
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    BookDatabase() = default;
    ~BookDatabase();
    BookDatabase(const BookDatabase&) = delete;
    BookDatabase& operator=(const BookDatabase&) = delete;

    // How an open treats a book whose header is still plain on disk.
    enum class HeaderMode {
        Disguise, // disguise it at once (every open through the program)
        Keep,     // leave it until the next write of the header (compaction reads only)
    };

    // Opens an existing book for reading and writing, shared, always through
    // the disguise shim. Throws BookError: file not found, unrecognised format
    // (not a book of this program), cannot open (damaged), wrong password,
    // locked. A failed open changes nothing in the file.
    void Open(const std::string& path, const std::string& password, HeaderMode mode = HeaderMode::Disguise);
    // Opens an existing book for reading only (a template or a source book,
    // which may lie in a folder the user cannot write): nothing of the file
    // is ever written, a plain header stays plain. Fails as Open does.
    void OpenForReading(const std::string& path, const std::string& password);
    // Creates a new, empty book (its header disguised from the first write);
    // fails when a file of that name exists.
    void Create(const std::string& path, const std::string& password);
    // When the header on disk is still plain, disguises it now (one write of
    // the first page); a header already disguised is left as it is.
    void DisguiseHeaderIfPlain();
    // Closes the connection (rolling back an unfinished transaction); never fails.
    void Close() noexcept;

    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Runs one Jet SQL statement with bound values; returns the rows changed.
    // CREATE TABLE and ALTER TABLE .. ALTER/ADD/DROP COLUMN in Jet's words are
    // carried out as the table definitions below.
    int Execute(std::string_view jetSql, const SqlParams& params = {});
    // Opens a recordset over a Jet SQL query with bound values.
    Recordset OpenRecordset(std::string_view jetSql, const SqlParams& params = {});

    // Table definitions. Names are taken as they are (no brackets) and quoted here.
    std::vector<std::string> TableNames();
    bool TableExists(std::string_view table);
    TableDef GetTableDef(std::string_view table); // throws TableNotFound
    void CreateTable(const TableDef& table);
    void DropTable(std::string_view table);
    void AddField(std::string_view table, const FieldDef& field);
    void DropField(std::string_view table, std::string_view field);
    void RenameField(std::string_view table, std::string_view field, std::string_view newName);
    // Changes a field's type by rebuilding the table in one transaction:
    // values are converted as the old engine converted them (a value that
    // cannot be converted fails the whole change), IDs and the counter's
    // sequence are kept.
    void AlterFieldType(std::string_view table, std::string_view field, const JetType& type);

    // Writes a compacted copy of the book to a new file (which must not exist);
    // the file appears only once the copy is whole.
    void CompactInto(const std::string& target);

    // The engine's own SQL, prepared (cached per text) — for the layer's own
    // statements and for code that needs the engine directly.
    SqlStatement Prepare(std::string_view engineSql);
    int RunSql(std::string_view engineSql, const SqlParams& params = {});

    std::int64_t LastInsertRowId() const;
    int Changes() const;
    sqlite3* handle() const { return db_; }
    // Changes with every close: recordsets and transactions of an earlier
    // connection never act on a book opened later in the same object.
    std::uint64_t generation() const { return generation_; }

    // Wait for other computers' locks (default 5 s); tests shorten it.
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();

    // Transactions nest: the outermost is BEGIN IMMEDIATE, inner ones are
    // savepoints (see Transaction.h).
    int transactionDepth() const { return transactionDepth_; }
    void BeginLevel();
    void CommitLevel();
    void RollbackLevel() noexcept;
    // The one listener to the outermost transactions (nullptr: none).
    void SetTransactionListener(TransactionListener* listener) { listener_ = listener; }

    // The book's state mark (BookState.h): given in each transaction that
    // changes the book, before its first change there: the first of the
    // connection draws the connection's session, each later one counts a
    // change more. A change taken back (its transaction rolled back, or the
    // savepoint it was written in) leaves it due again. Statements call
    // BeforeStep before they run; RenewStateMark gives it now, when due.
    void BeforeStep(sqlite3_stmt* stmt)
    {
        if ((stateMark_ == StateMark::Due || stateMark_ == StateMark::Written) && bookkeeping_ == 0)
            WatchFirstChange(stmt);
    }
    void RenewStateMark();

    // While one lives, the connection writes the program's own bookkeeping
    // (login counts, the log, the last user, the places of the page and its
    // header): nothing the user keeps in the book, so no state mark is given
    // for it. A book only looked at stays in the state it was in, and so does
    // a copy opened only to look at it.
    class BookkeepingWrites {
    public:
        explicit BookkeepingWrites(BookDatabase& db) : db_(db) { ++db_.bookkeeping_; }
        ~BookkeepingWrites() { --db_.bookkeeping_; }
        BookkeepingWrites(const BookkeepingWrites&) = delete;
        BookkeepingWrites& operator=(const BookkeepingWrites&) = delete;

    private:
        BookDatabase& db_;
    };

    // Drops every prepared statement kept for reuse (after a change of the
    // tables, so that "select *" sees the new fields).
    void ForgetPreparedStatements() noexcept { ClearCache(); }

    // Used by SqlStatement to give a statement back to the cache.
    void ReturnStatement(std::string sql, sqlite3_stmt* stmt, std::uint64_t generation) noexcept;

private:
    void Connect(const std::string& path, int flags);
    void ValidateBook(const std::string& password);
    void RequireOpen() const;
    void ExecuteSchemaStatement(const struct JetSchemaStatement& statement);
    void ClearCache() noexcept;
    void WatchFirstChange(sqlite3_stmt* stmt);
    void GiveNextMark();
    void MarkDueAgain() noexcept;

    enum class StateMark {
        None,     // none to give: opened for reading, or a book being built (no settings table)
        Due,      // to be given before the next change
        Renewing, // being given now: its own statements are no first change
        Written,  // given inside the transaction still open
    };

    sqlite3* db_ = nullptr;
    std::string path_;
    int transactionDepth_ = 0;
    TransactionListener* listener_ = nullptr;
    std::uint64_t generation_ = 1;
    StateMark stateMark_ = StateMark::None;
    std::string writtenMark_;        // the mark given (Written)
    std::string session_;            // the session of this connection's marks; empty: none given yet
    std::uint64_t changes_ = 0;      // the count of the last mark it gave
    int markLevel_ = 0;               // the transaction level it was written at (Written)
    bool markMayBeTakenBack_ = false; // written in a transaction the layer did not begin
    int bookkeeping_ = 0;             // BookkeepingWrites alive
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// The one open book of the program, on which every window runs its recordsets
// and statements.
BookDatabase& TheBookDatabase();

// The rollback journal the engine writes beside a book while a write is under
// way: the book's path + "-journal". Its name is the engine's, not ours; a
// book whose journal name the folder cannot take cannot be written.
std::string JournalPath(const std::string& book);

// The check value a book records for its database password.
std::int32_t BookPasswordCheck(const std::string& password);
// The application mark every book carries in its header.
constexpr std::int32_t BookApplicationId = 0x4A42384B;
