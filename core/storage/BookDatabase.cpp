#include "core/storage/BookDatabase.h"

#include "core/FileSafety.h"

#include "core/storage/BookError.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/storage/BookState.h"
#include "core/storage/ColumnRebuild.h"
#include "core/storage/DisguiseVfs.h"
#include "core/storage/EngineFile.h"
#include "core/storage/EnginePaths.h"
#include "core/FileRename.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <unistd.h>

namespace {

int& BusyTimeoutSetting()
{
    static int timeout = BookDatabase::DefaultBusyTimeoutMs;
    return timeout;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(path), ec);
}

// Read through the engine's own descriptor: a stream of its own, closed
// again, would drop the engine's locks on the book.
bool DiskHeaderIsPlain(sqlite3* db)
{
    std::uint8_t head[BookHeader::SignatureLength] = {};
    ReadDiskThroughEngine(db, head, sizeof head, 0);
    return BookHeader::HasPlainSignature(head);
}

constexpr std::size_t MaxCachedStatements = 64;

// Whether a statement that may write changes what the book holds: a pragma
// (the journal mode, the header's disguise), a compaction or the beginning
// of a transaction (BEGIN IMMEDIATE counts as a write) does not.
bool ChangesContent(const char* sql)
{
    const char* start = sql ? sql : "";
    while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n')
        ++start;
    // Only its first word is read: a statement's text may be long.
    const std::string_view text(start, strnlen(start, 9));
    static constexpr std::string_view words[] = {"PRAGMA", "VACUUM", "BEGIN",    "COMMIT",
                                                 "END",    "ROLLBACK", "SAVEPOINT", "RELEASE"};
    for (std::string_view word : words)
        if (text.size() >= word.size() && SameName(text.substr(0, word.size()), word))
            return false;
    return true;
}

// The field of that name in the table; a field the table lacks is an error.
const FieldDef& ExistingField(const TableDef& table, std::string_view name)
{
    const FieldDef* found = table.Find(name);
    if (!found)
        ThrowBookError(JetError::ItemNotFound, std::string(name));
    return *found;
}

} // namespace

BookDatabase& TheBookDatabase()
{
    static BookDatabase book;
    return book;
}

std::string JournalPath(const std::string& book) { return JournalBeside(book); }

std::int32_t BookPasswordCheck(const std::string& password)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : "jibu-book:" + password) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

BookDatabase::~BookDatabase() { Close(); }

void BookDatabase::SetBusyTimeout(int milliseconds) { BusyTimeoutSetting() = milliseconds; }
int BookDatabase::BusyTimeout() { return BusyTimeoutSetting(); }

void BookDatabase::Connect(const std::string& path, int flags)
{
    Close();
    sqlite3* db = nullptr;
    // One connection serves one thread, so the engine's own per-call locking is not needed.
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX,
                                   DisguiseVfsName());
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "";
        sqlite3_close_v2(db);
        if (!FileExists(path))
            ThrowBookError(JetError::FileNotFound, path);
        ThrowSqliteError(rc, message);
    }
    sqlite3_extended_result_codes(db, 1);
    // A double-quoted name that matches nothing is an error, never a text:
    // otherwise a misspelt field in a condition would compare with its own name.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, BusyTimeout());
    InstallJetFunctions(db);
    db_ = db;
    path_ = path;
    transactionDepth_ = 0;
    stateMark_ = flags & SQLITE_OPEN_READWRITE ? StateMark::Due : StateMark::None;
    session_.clear();
    changes_ = 0;
    // Whichever way a transaction ends, the next one that changes the book gives its own mark.
    sqlite3_commit_hook(
        db,
        [](void* self) {
            static_cast<BookDatabase*>(self)->MarkDueAgain();
            return 0;
        },
        this);
    sqlite3_rollback_hook(db, [](void* self) { static_cast<BookDatabase*>(self)->MarkDueAgain(); }, this);
}

void BookDatabase::MarkDueAgain() noexcept
{
    if (stateMark_ == StateMark::Written)
        stateMark_ = StateMark::Due;
}

void BookDatabase::WatchFirstChange(sqlite3_stmt* stmt)
{
    // Given in the transaction still open, where no savepoint can take it
    // back: whatever the statement is, the mark stands (as below), and the
    // rows of a command ask nothing more.
    if (stateMark_ == StateMark::Written && !markMayBeTakenBack_ && !sqlite3_get_autocommit(db_))
        return;
    if (sqlite3_stmt_readonly(stmt) || !ChangesContent(sqlite3_sql(stmt)))
        return;
    if (stateMark_ == StateMark::Written) {
        // A rollback to a savepoint of a transaction the layer did not begin
        // is seen only by reading the mark.
        if (sqlite3_get_autocommit(db_) || (markMayBeTakenBack_ && BookMarkOf(*this).mark != writtenMark_))
            stateMark_ = StateMark::Due;
        else
            return;
    }
    const bool alone = sqlite3_get_autocommit(db_) != 0;
    // A statement without rows runs whole in one step: outside a transaction,
    // it and its mark are committed together, in one the mark begins and the
    // statement ends (SqlStatement::Step).
    if (!alone || sqlite3_column_count(stmt) != 0) {
        RenewStateMark();
        return;
    }
    stateMark_ = StateMark::Renewing;
    try {
        RunSql("BEGIN IMMEDIATE"); // the write lock before the marks are read
        GiveNextMark();
    } catch (...) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        stateMark_ = StateMark::Due;
        throw;
    }
    markMayBeTakenBack_ = false;
    stateMark_ = writtenMark_.empty() ? StateMark::None : StateMark::Written;
}

void BookDatabase::GiveNextMark()
{
    const bool sessionMarked = !session_.empty();
    const std::string session = sessionMarked ? session_ : NewStateSession();
    // A count is never given twice, even when its transaction rolls back.
    // None can be given while the book is being built (no settings table):
    // its states start with its identity.
    writtenMark_ = StoreStateMark(*this, session, changes_ + 1, sessionMarked);
    if (writtenMark_.empty())
        return;
    session_ = session;
    ++changes_;
}

void BookDatabase::RenewStateMark()
{
    if (stateMark_ != StateMark::Due)
        return;
    RequireOpen();
    const bool alone = sqlite3_get_autocommit(db_) != 0;
    stateMark_ = StateMark::Renewing;
    try {
        // Alone, it takes the write lock before it reads the marks: two
        // computers renewing at once each keep the other's among the past ones.
        if (alone)
            RunSql("BEGIN IMMEDIATE");
        GiveNextMark();
        if (alone)
            RunSql("COMMIT");
    } catch (...) {
        if (alone && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        stateMark_ = StateMark::Due;
        throw;
    }
    // A savepoint of the layer's that takes it back says so (RollbackLevel);
    // in a transaction the layer did not begin, one it does not see may.
    markLevel_ = transactionDepth_;
    markMayBeTakenBack_ = transactionDepth_ == 0;
    stateMark_ = writtenMark_.empty() ? StateMark::None : alone ? StateMark::Due : StateMark::Written;
}

void BookDatabase::Open(const std::string& path, const std::string& password, HeaderMode mode)
{
    if (!FileExists(path))
        ThrowBookError(JetError::FileNotFound, path);
    Connect(path, SQLITE_OPEN_READWRITE);
    try {
        ValidateBook(password);
        RunSql("PRAGMA journal_mode=DELETE");
        RunSql("PRAGMA synchronous=FULL");
        if (mode == HeaderMode::Disguise)
            DisguiseHeaderIfPlain();
    } catch (...) {
        Close();
        throw;
    }
}

void BookDatabase::OpenForReading(const std::string& path, const std::string& password)
{
    if (!FileExists(path))
        ThrowBookError(JetError::FileNotFound, path);
    Connect(path, SQLITE_OPEN_READONLY);
    try {
        ValidateBook(password);
    } catch (...) {
        Close();
        throw;
    }
}

void BookDatabase::ValidateBook(const std::string& password)
{
    // Reads only: a refused file stays exactly as it was.
    const auto pragma = [this](const char* sql) {
        SqlStatement st = Prepare(sql);
        return st.Step() ? st.ColumnInteger(0) : 0;
    };
    if (pragma("PRAGMA application_id") != BookApplicationId || pragma("PRAGMA page_size") != 4096)
        ThrowBookError(JetError::UnrecognizedFormat);
    pragma("SELECT count(*) FROM sqlite_master");
    if (pragma("PRAGMA user_version") != BookPasswordCheck(password))
        ThrowBookError(JetError::InvalidPassword);
}

void BookDatabase::DisguiseHeaderIfPlain()
{
    RequireOpen();
    if (!DiskHeaderIsPlain(db_))
        return;
    // Any committed write rewrites the first page, which the shim stores disguised.
    RunSql("BEGIN IMMEDIATE");
    try {
        SqlStatement st = Prepare("PRAGMA user_version");
        st.Step();
        const std::int64_t check = st.ColumnInteger(0);
        RunSql("PRAGMA user_version=" + std::to_string(check));
        RunSql("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void BookDatabase::Create(const std::string& path, const std::string& password)
{
    if (FileExists(path))
        ThrowBookError(JetError::DatabaseExists, path);
    Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        RunSql("PRAGMA page_size=4096");
        RunSql("PRAGMA journal_mode=DELETE");
        RunSql("PRAGMA synchronous=FULL");
        RunSql("PRAGMA application_id=" + std::to_string(BookApplicationId));
        RunSql("PRAGMA user_version=" + std::to_string(BookPasswordCheck(password)));
    } catch (...) {
        Close();
        std::error_code ec;
        std::filesystem::remove(std::filesystem::u8path(path), ec);
        throw;
    }
}

void BookDatabase::ClearCache() noexcept
{
    for (auto& [sql, stmt] : cache_)
        sqlite3_finalize(stmt);
    cache_.clear();
}

void BookDatabase::Close() noexcept
{
    if (!db_)
        return;
    ClearCache();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // A transaction left open ends with the connection, rolled back.
    const bool inTransaction = transactionDepth_ > 0;
    transactionDepth_ = 0;
    ++generation_;
    if (inTransaction && listener_)
        listener_->Ended(false);
}

void BookDatabase::RequireOpen() const
{
    if (!db_)
        ThrowBookError(JetError::ObjectInvalid);
}

SqlStatement BookDatabase::Prepare(std::string_view engineSql)
{
    RequireOpen();
    std::string sql(engineSql);
    if (auto it = cache_.find(sql); it != cache_.end()) {
        sqlite3_stmt* stmt = it->second;
        cache_.erase(it);
        return SqlStatement(*this, stmt, std::move(sql), generation_);
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK)
        ThrowSqliteError(rc, sqlite3_errmsg(db_));
    if (!stmt)
        ThrowBookError(JetError::SyntaxError, sql);
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != ';' && *tail != '\n' && *tail != '\r' && *tail != '\t') {
            sqlite3_finalize(stmt);
            ThrowBookError(JetError::SyntaxError, sql); // one statement at a time
        }
    }
    return SqlStatement(*this, stmt, std::move(sql), generation_);
}

void BookDatabase::ReturnStatement(std::string sql, sqlite3_stmt* stmt, std::uint64_t generation) noexcept
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (generation != generation_ || !db_ || cache_.size() >= MaxCachedStatements || cache_.count(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    cache_.emplace(std::move(sql), stmt);
}

int BookDatabase::RunSql(std::string_view engineSql, const SqlParams& params)
{
    SqlStatement st = Prepare(engineSql);
    st.BindAll(params);
    st.Run();
    return sqlite3_changes(db_);
}

namespace {

bool ChangesTables(std::string_view sql)
{
    const auto start = sql.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return false;
    for (const char* word : {"create", "drop", "alter"})
        if (sql.size() >= start + std::char_traits<char>::length(word)
            && SameName(sql.substr(start, std::char_traits<char>::length(word)), word))
            return true;
    return false;
}

} // namespace

int BookDatabase::Execute(std::string_view jetSql, const SqlParams& params)
{
    RequireOpen();
    // Only a statement that changes tables can be one the layer carries out
    // itself; every other statement is read once, by the translation.
    const bool changesTables = ChangesTables(jetSql);
    if (changesTables) {
        if (const auto schema = ParseJetSchemaStatement(jetSql)) {
            ExecuteSchemaStatement(*schema);
            return 0;
        }
    }
    const int changed = RunSql(TranslateJetSql(jetSql), params);
    if (changesTables)
        ClearCache();
    return changed;
}

void BookDatabase::ExecuteSchemaStatement(const JetSchemaStatement& statement)
{
    ClearCache();
    switch (statement.kind) {
    case JetSchemaStatement::Kind::CreateTable: CreateTable(statement.table); break;
    case JetSchemaStatement::Kind::AddColumn: AddField(statement.table.name, statement.field); break;
    case JetSchemaStatement::Kind::DropColumn: DropField(statement.table.name, statement.field.name); break;
    case JetSchemaStatement::Kind::AlterColumn:
        AlterFieldType(statement.table.name, statement.field.name, statement.field.type);
        break;
    }
}

Recordset BookDatabase::OpenRecordset(std::string_view jetSql, const SqlParams& params)
{
    RequireOpen();
    return Recordset::Open(*this, TranslateJetSql(jetSql), params);
}

std::vector<std::string> BookDatabase::TableNames()
{
    RequireOpen();
    return ReadTableNames(db_);
}

bool BookDatabase::TableExists(std::string_view table)
{
    for (const std::string& name : TableNames())
        if (SameName(name, table))
            return true;
    return false;
}

TableDef BookDatabase::GetTableDef(std::string_view table)
{
    RequireOpen();
    TableDef def = ReadTableDef(db_, table);
    if (def.fields.empty())
        ThrowBookError(JetError::TableNotFound, std::string(table));
    return def;
}

void BookDatabase::CreateTable(const TableDef& table)
{
    ClearCache();
    RequireOpen();
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (SameName(table.fields[i].name, table.fields[k].name))
                ThrowBookError(JetError::DuplicateField, table.fields[i].name);
    if (TableExists(table.name))
        ThrowBookError(JetError::TableExists, table.name);
    RunSql(CreateTableSql(table));
}

void BookDatabase::DropTable(std::string_view table)
{
    ClearCache();
    RequireOpen();
    if (!TableExists(table))
        ThrowBookError(JetError::TableNotFound, std::string(table));
    RunSql("DROP TABLE " + QuoteSqlName(table));
}

void BookDatabase::AddField(std::string_view table, const FieldDef& field)
{
    ClearCache();
    const TableDef def = GetTableDef(table);
    if (def.Find(field.name))
        ThrowBookError(JetError::DuplicateField, field.name);
    if (field.type.counter || field.primaryKey) {
        // The engine adds no key column in place: rebuild with the new field.
        TableDef wider = def;
        wider.fields.push_back(field);
        RebuildTable(*this, def, wider);
        return;
    }
    RunSql("ALTER TABLE " + QuoteSqlName(table) + " ADD COLUMN " + FieldSql(field, false));
}

void BookDatabase::DropField(std::string_view table, std::string_view field)
{
    ClearCache();
    const TableDef def = GetTableDef(table);
    const FieldDef& found = ExistingField(def, field);
    if (found.primaryKey || found.type.counter) {
        TableDef narrower = def;
        std::erase_if(narrower.fields, [&](const FieldDef& f) { return SameName(f.name, field); });
        RebuildTable(*this, def, narrower);
        return;
    }
    RunSql("ALTER TABLE " + QuoteSqlName(table) + " DROP COLUMN " + QuoteSqlName(found.name));
}

void BookDatabase::RenameField(std::string_view table, std::string_view field, std::string_view newName)
{
    ClearCache();
    const TableDef def = GetTableDef(table);
    const FieldDef& found = ExistingField(def, field);
    if (!SameName(field, newName) && def.Find(newName))
        ThrowBookError(JetError::DuplicateField, std::string(newName));
    Transaction transaction(*this);
    RunSql("ALTER TABLE " + QuoteSqlName(table) + " RENAME COLUMN " + QuoteSqlName(found.name) + " TO "
           + QuoteSqlName(newName));
    // A field's checks (size, range, money) carry its name, which an error
    // reports: the table is built again so that they carry the new one.
    ClearCache();
    const TableDef renamed = GetTableDef(table);
    RebuildTable(*this, renamed, renamed);
    transaction.Commit();
    ClearCache();
}

void BookDatabase::AlterFieldType(std::string_view table, std::string_view field, const JetType& type)
{
    ClearCache();
    const TableDef def = GetTableDef(table);
    ExistingField(def, field);
    TableDef changed = def;
    for (FieldDef& f : changed.fields)
        if (SameName(f.name, field))
            f.type = type;
    RebuildTable(*this, def, changed);
}

void BookDatabase::CompactInto(const std::string& target)
{
    RequireOpen();
    if (FileExists(target))
        ThrowBookError(JetError::DatabaseExists, target);
    // The copy is written under a temporary name beside the target and takes
    // the target's name only when whole: a failed compaction leaves no file.
    std::string temporary = CompactionTemporaryPattern(target);
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        ThrowBookError(JetError::CannotOpen, target);
    ::close(descriptor);
    try {
        RunSql("VACUUM INTO ?", {FieldValue(temporary)}); // an empty file is a valid target
        std::error_code error;
        if (!RenameWithoutReplacing(temporary, target, error))
            ThrowBookError(error == std::errc::file_exists ? JetError::DatabaseExists : JetError::DiskIo, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(temporary), ignored);
        throw;
    }
}

std::int64_t BookDatabase::LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int BookDatabase::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

void BookDatabase::BeginLevel()
{
    RequireOpen();
    if (transactionDepth_ == 0)
        RunSql("BEGIN IMMEDIATE");
    else
        RunSql("SAVEPOINT jibu_level_" + std::to_string(transactionDepth_));
    ++transactionDepth_;
}

void BookDatabase::CommitLevel()
{
    RequireOpen();
    if (transactionDepth_ == 0)
        ThrowBookError(JetError::ObjectInvalid);
    if (transactionDepth_ == 1) {
        if (listener_)
            listener_->BeforeCommit();
        RunSql("COMMIT");
        --transactionDepth_;
        if (listener_)
            listener_->Ended(true);
        return;
    }
    RunSql("RELEASE jibu_level_" + std::to_string(transactionDepth_ - 1));
    --transactionDepth_;
    markLevel_ = std::min(markLevel_, transactionDepth_); // the mark now stands with the enclosing level
}

void BookDatabase::RollbackLevel() noexcept
{
    if (!db_ || transactionDepth_ == 0)
        return;
    --transactionDepth_;
    if (transactionDepth_ == 0) {
        if (!sqlite3_get_autocommit(db_)) // else the engine already rolled everything back
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (listener_)
            listener_->Ended(false);
    } else if (!sqlite3_get_autocommit(db_)) {
        const std::string name = "jibu_level_" + std::to_string(transactionDepth_);
        sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
        if (markLevel_ > transactionDepth_)
            MarkDueAgain(); // the mark was given inside the level taken back
    }
}
