#include "core/storage/BookInspection.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/EngineFile.h"
#include "core/storage/BookSchema.h"
#include "core/storage/FileIdentity.h"
#include "core/storage/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr std::int64_t PageSize = 4096;

// What tells an unchanged file from a changed or replaced one. The engine's
// change counter catches a commit that the file system's coarse clock gives
// the same modification time as the one before.
struct FileStamp {
    std::string path;
    FileIdentity file;
    std::uint32_t commits = 0;

    bool operator==(const FileStamp&) const = default;
};

std::int64_t PragmaInteger(BookDatabase& db, const char* sql)
{
    SqlStatement st = db.Prepare(sql);
    return st.Step() ? st.ColumnInteger(0) : 0;
}

// The change counter in bytes 24..27 of the header, which every commit raises.
std::uint32_t ChangeCounter(BookDatabase& db)
{
    std::uint8_t counter[4] = {};
    ReadThroughEngine(db.handle(), counter, sizeof counter, 24);
    return std::uint32_t(counter[0]) << 24 | std::uint32_t(counter[1]) << 16 | std::uint32_t(counter[2]) << 8 | counter[3];
}

std::optional<FileStamp> StampOf(BookDatabase& db)
{
    const std::optional<FileIdentity> file = FileIdentity::Of(db.Path());
    if (!file)
        return std::nullopt;
    return FileStamp{db.Path(), *file, ChangeCounter(db)};
}

// Holds the book still while it is inspected: another computer may be in the
// middle of a commit, and a size, a page count and the pages read at
// different moments would not fit together. Inside the caller's own
// transaction the book already is still.
class ReadTransaction {
public:
    explicit ReadTransaction(BookDatabase& db) : db_(db)
    {
        if (!sqlite3_get_autocommit(db.handle()))
            return;
        db.RunSql("BEGIN");
        began_ = true;
        try {
            PragmaInteger(db, "SELECT count(*) FROM sqlite_master"); // takes the read lock
        } catch (...) {
            End();
            throw;
        }
    }
    ~ReadTransaction() { End(); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    void End() noexcept
    {
        if (began_ && !sqlite3_get_autocommit(db_.handle()))
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        began_ = false;
    }
    BookDatabase& db_;
    bool began_ = false;
};

// The last file whose pages were found whole, as it was then.
std::optional<FileStamp>& LastWholeFile()
{
    static std::optional<FileStamp> stamp;
    return stamp;
}

bool PagesAreWhole(BookDatabase& db)
{
    if (PragmaInteger(db, "PRAGMA page_count") * PageSize > EngineFileSize(db.handle()))
        return false; // cut off: the pages the header counts are not all there
    // The values' own rules (sizes, ranges, money) are the layer's and held by
    // every write; evaluating them for every row would triple the check.
    db.RunSql("PRAGMA ignore_check_constraints=ON");
    bool whole = false;
    try {
        SqlStatement st = db.Prepare("PRAGMA quick_check(1)");
        const auto* text = st.Step() ? reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)) : nullptr;
        whole = text && std::string(text) == "ok";
    } catch (...) {
        db.RunSql("PRAGMA ignore_check_constraints=OFF");
        throw;
    }
    db.RunSql("PRAGMA ignore_check_constraints=OFF");
    return whole;
}

// 提醒 is not among them: opening an older book creates it.
bool HasTheFixedTables(BookDatabase& db)
{
    const std::vector<std::string> names = db.TableNames();
    for (const BookSchema::FixedTable& table : BookSchema::FixedTables()) {
        if (std::string_view(table.name) == BookSchema::提醒)
            continue;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return SameName(name, table.name); }))
            return false;
    }
    return true;
}

BookFault InspectPages(BookDatabase& db)
{
    try {
        const ReadTransaction still(db);
        const std::optional<FileStamp> before = StampOf(db);
        if (before && LastWholeFile() == before)
            return BookFault::None;
        if (!PagesAreWhole(db))
            return BookFault::Damaged;
        LastWholeFile() = before;
        return BookFault::None;
    } catch (const BookError& error) {
        if (FaultOfOpenError(error) == BookFault::None)
            throw;
        return BookFault::Damaged;
    }
}

} // namespace

BookFault InspectBook(BookDatabase& db)
{
    const BookFault pages = InspectPages(db);
    if (pages != BookFault::None)
        return pages;
    return HasTheFixedTables(db) ? BookFault::None : BookFault::NotABook;
}

BookFault FaultOfOpenError(const BookError& error)
{
    switch (error.number()) {
    case JetError::CannotOpen: return BookFault::Damaged;
    case JetError::UnrecognizedFormat: return BookFault::NotABook;
    default: return BookFault::None;
    }
}
